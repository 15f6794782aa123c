/*
 * Makes a checkable sprint entry that shows an escaped title but keeps the given one.
 */
#include "Modules/QuickFiltersTitlebar/Views/SprintMenuItem.h"
#include "UI/SiteText.h"

SprintMenuItem::SprintMenuItem(qint64 sprintId, const QString &title, QObject *parent)
    : QAction(SiteText::title(title), parent), m_title(title), m_sprintId(sprintId)
{
    setCheckable(true);
}
