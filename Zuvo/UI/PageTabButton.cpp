/*
 * Sets up a tool button that takes focus by Tab and reports selection changes to accessibility.
 */
#include "UI/PageTabButton.h"

#include "UI/PageTabButtonAccessible.h"

PageTabButton::PageTabButton(QWidget *parent)
    : QToolButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    PageTabButtonAccessible::install();
}

void PageTabButton::noteSelectionChanged()
{
    // The set bit says which state changed, not its new value.
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}
