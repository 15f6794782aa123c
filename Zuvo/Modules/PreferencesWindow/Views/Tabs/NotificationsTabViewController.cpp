/*
 * Links one checkbox to one setting: the value is read when the tab loads and written on each
 * click, with no delegate involved.
 */
#include "Modules/PreferencesWindow/Views/Tabs/NotificationsTabViewController.h"

#include "Modules/PreferencesWindow/Views/PreferencesIcons.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLayout>

NotificationsTabViewController::NotificationsTabViewController(Settings &settings, QObject *parent)
    : BaseViewController(parent), m_settings(&settings),
      //% "Notifications"
      m_title(qtTrId("NotificationsTabViewController_title")), m_icon(PreferencesIcons::notifications())
{
    setTitle(m_title);
}

void NotificationsTabViewController::viewDidLoad()
{
    NotificationsTabView *root = rootView();
    root->layout()->activate();
    QCheckBox *checkbox = root->enableNotificationsButton();
    // Programmatic setChecked does not emit clicked, so filling in the box after connecting stores
    // nothing.
    connect(checkbox, &QCheckBox::clicked, this, [this, checkbox] { notificationsAction(checkbox); });
    // Unlike the General tab, anything but a stored false shows as on.
    checkbox->setChecked(!m_settings || m_settings->boolValue(UserDefaultKeys::notificationsEnabled).value_or(true));
}

void NotificationsTabViewController::notificationsAction(QAbstractButton *sender)
{
    // A partly checked box is stored as off, although its isChecked would be true; a sender of
    // another button class is judged by isChecked.
    const auto *checkbox = qobject_cast<const QCheckBox *>(sender);
    const bool enabled = checkbox ? checkbox->checkState() == Qt::Checked : sender->isChecked();
    if (m_settings)
        m_settings->setBool(UserDefaultKeys::notificationsEnabled, enabled);
}
