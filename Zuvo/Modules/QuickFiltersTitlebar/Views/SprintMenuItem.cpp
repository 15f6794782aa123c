#include "Modules/QuickFiltersTitlebar/Views/SprintMenuItem.h"

SprintMenuItem::SprintMenuItem(qint64 sprintId, const QString &title, QObject *parent)
    : QAction(QString(title).replace(u'&', QStringLiteral("&&")), parent), m_title(title), m_sprintId(sprintId)
{
    setCheckable(true);
}
