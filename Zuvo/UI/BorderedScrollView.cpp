/*
 * Draws its border through a style sheet, which each setBorder() call replaces whole.
 */
#include "UI/BorderedScrollView.h"

using namespace Qt::StringLiterals;

BorderedScrollView::BorderedScrollView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(u"BorderedScrollView"_s);
}

void BorderedScrollView::setBorder(const QColor &color, int width, int cornerRadius)
{
    // The type selector spares other kinds of widget inside; HexArgb keeps the colour's
    // transparency.
    setStyleSheet(u"BorderedScrollView { border: %1px solid %2; border-radius: %3px; }"_s.arg(width).arg(
        color.name(QColor::HexArgb), QString::number(cornerRadius)));
}
