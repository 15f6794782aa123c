/*
 * Builds the Notifications tab's one row, a title beside a checkbox, with the helpers shared by
 * the preferences tabs. The box stays unchecked until the tab's controller fills it.
 */
#include "Modules/PreferencesWindow/Views/Tabs/NotificationsTabView.h"

#include "Modules/PreferencesWindow/Views/Tabs/PreferencesTabLayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

using namespace PreferencesTabLayout;

NotificationsTabView::NotificationsTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationsTabView"));
    m_gridView = makeGrid(this);
    //% "Notifications:"
    m_notificationsEnabledTitle = makeTitle(qtTrId("NotificationsTabView_title"), this);
    //% "Notify me of new activity on the site"
    m_enableNotificationsButton = makeCheckbox(qtTrId("NotificationsTabView_enable_notifications"),
                                               QStringLiteral("NotificationsTabView.enableNotificationsButton"), this);
    addRow(m_gridView, m_notificationsEnabledTitle, m_enableNotificationsButton);
}

// Relies on the row already being in the grid, as the size is taken from the layout's hint.
void NotificationsTabView::setupConstraints(QObject *)
{
    fitView(this);
}
