#pragma once

#include "Modules/PreferencesWindow/Views/Preferenceable.h"
#include "Modules/PreferencesWindow/Views/Tabs/NotificationsTabView.h"
#include "UI/BaseViewController.h"

#include <QPointer>

class QAbstractButton;
class Settings;

// The Notifications tab's controller: the checkbox shows and writes its setting; nothing is
// announced (the events notifier reads the setting each time it would notify).
class NotificationsTabViewController final : public BaseViewController<NotificationsTabView>, public Preferenceable
{
    Q_OBJECT

public:
    explicit NotificationsTabViewController(Settings &settings, QObject *parent = nullptr);

    QString toolbarItemTitle() const override { return m_title; }
    QIcon toolbarItemIcon() const override { return m_icon; }

    void notificationsAction(QAbstractButton *sender);

protected:
    void viewDidLoad() override;

private:
    QPointer<Settings> m_settings;
    const QString m_title;
    const QIcon m_icon;
};
