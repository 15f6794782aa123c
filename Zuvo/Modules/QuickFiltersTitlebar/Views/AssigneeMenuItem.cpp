/*
 * Makes a checkable menu entry that carries a display name apart from its shown text.
 */
#include "Modules/QuickFiltersTitlebar/Views/AssigneeMenuItem.h"
#include "UI/SiteText.h"

AssigneeMenuItem::AssigneeMenuItem(const QString &assigneeDisplayName, const QString &title, QObject *parent)
    : QAction(SiteText::title(title), parent), m_title(title), m_assigneeDisplayName(assigneeDisplayName)
{
    setCheckable(true);
}
