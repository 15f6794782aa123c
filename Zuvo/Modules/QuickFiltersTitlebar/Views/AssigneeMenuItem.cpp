#include "Modules/QuickFiltersTitlebar/Views/AssigneeMenuItem.h"

AssigneeMenuItem::AssigneeMenuItem(const QString &assigneeDisplayName, const QString &title, QObject *parent)
    : QAction(QString(title).replace(u'&', QStringLiteral("&&")), parent), m_title(title), m_assigneeDisplayName(assigneeDisplayName)
{
    setCheckable(true);
}
