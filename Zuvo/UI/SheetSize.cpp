/*
 * Works out size limits from a view's own needs and the caller's bounds, then applies them to the
 * window around it.
 */
#include "UI/SheetSize.h"

#include <QWidget>

namespace SheetSize {

void fit(QWidget *view, QSize minimum, QSize maximum)
{
    QWidget *window = view ? view->window() : nullptr;
    if (!window || window == view)
        return;
    // Width and height are compared separately: a minimum of 400 by 300 and a view needing 450 by
    // 200 give 450 by 300. The maximum is raised to at least that, so the limits never cross.
    const QSize least = view->minimumSizeHint().expandedTo(minimum);
    window->setMinimumSize(least);
    window->setMaximumSize(maximum.expandedTo(least));
    if (window->width() < least.width() || window->height() < least.height())
        window->resize(window->size().expandedTo(least));
}

} // namespace SheetSize
