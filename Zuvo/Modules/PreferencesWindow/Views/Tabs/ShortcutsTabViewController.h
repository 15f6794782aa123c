/*
 * Declares the controller that joins the tab's view to the settings and supplies the title and
 * icon of its toolbar item.
 */
#pragma once

#include "Modules/PreferencesWindow/Views/Preferenceable.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutsTabView.h"
#include "UI/BaseViewController.h"

#include <QPointer>

class Settings;

// The Shortcuts tab's controller: the recorders store their shortcuts themselves.
class ShortcutsTabViewController final : public BaseViewController<ShortcutsTabView>, public Preferenceable
{
    Q_OBJECT

public:
    explicit ShortcutsTabViewController(Settings &settings, QObject *parent = nullptr);

    QString toolbarItemTitle() const override { return m_title; }
    QIcon toolbarItemIcon() const override { return m_icon; }

protected:
    void viewDidLoad() override;

private:
    // Not owned: it turns null by itself when the settings object is destroyed.
    QPointer<Settings> m_settings;
    // Translated once at construction and constant from then on.
    const QString m_title;
    const QIcon m_icon;
};
