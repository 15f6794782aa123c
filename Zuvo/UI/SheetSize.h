#pragma once

#include <QSize>

class QWidget;

// The size bounds of the window a view fills (a sheet or a container window): the
// view's usual least and greatest size, each grown as far as the view's own least size
// needs with the font in use, so that no control of it is cut. A window smaller than that
// grows, its top-left corner kept. Nothing happens while the view is a window of its own.
namespace SheetSize {

void fit(QWidget *view, QSize minimum, QSize maximum);

} // namespace SheetSize
