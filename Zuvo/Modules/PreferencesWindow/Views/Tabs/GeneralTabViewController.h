#pragma once

#include "Modules/PreferencesWindow/Views/Preferenceable.h"
#include "Modules/PreferencesWindow/Views/Tabs/GeneralTabView.h"
#include "UI/BaseViewController.h"

#include <QPointer>

class GeneralTabViewControllerDelegate;
class QAbstractButton;
class Settings;

// The General tab's controller: each checkbox shows its setting when the tab loads and
// writes it the moment it is switched; the synchronisation and time-tracking switches are
// then told to the delegate.
class GeneralTabViewController final : public BaseViewController<GeneralTabView>, public Preferenceable
{
    Q_OBJECT

public:
    GeneralTabViewController(Settings &settings, GeneralTabViewControllerDelegate *delegate,
                             QObject *parent = nullptr);

    QString toolbarItemTitle() const override { return m_title; }
    QIcon toolbarItemIcon() const override { return m_icon; }

    void toggledTimeTrackingAction(QAbstractButton *sender);
    void toggleMarkdownAction(QAbstractButton *sender);
    void toggledAutoSyncAction(QAbstractButton *sender);

protected:
    void viewDidLoad() override;

private:
    QPointer<Settings> m_settings;
    GeneralTabViewControllerDelegate *m_delegate; // the window controller, which owns this tab
    const QString m_title;
    const QIcon m_icon;
};
