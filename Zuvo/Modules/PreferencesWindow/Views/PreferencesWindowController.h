#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowPresenter.h"
#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"
#include "Modules/PreferencesWindow/Views/GeneralTabViewControllerDelegate.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowView.h"
#include "UI/BaseWindowController.h"

#include <QList>
#include <QPointer>

#include <memory>

class AnimatedTabViewController;
class Preferenceable;
class Settings;

// The preferences window: a toolbar of four tabs (General, Shortcuts, Notifications,
// Advanced) over the shown tab. It turns the General tab's synchronisation and
// time-tracking switches into the notifications "Notification.Zuvo.autoSync" and
// "Notification.Zuvo.timeTracking", with its presenter as object and {"isEnabled": Bool}.
class PreferencesWindowController final : public BaseWindowController<PreferencesWindowView>,
                                          public PreferencesWindowControllerProtocol,
                                          public GeneralTabViewControllerDelegate
{
    Q_OBJECT

public:
    PreferencesWindowController(Settings &settings, QString cacheFolder = {}, QObject *parent = nullptr);
    ~PreferencesWindowController() override;

    std::shared_ptr<PreferencesWindowPresenterProtocol> presenter() const override { return m_presenter; }
    void setPresenter(std::shared_ptr<PreferencesWindowPresenter> presenter);

    void show() override;
    void close() override { AbstractWindowController::close(); }

    void generalTabDidToggleAutoSync(bool isEnabled) override;
    void generalTabDidToggleTimeTracking(bool isEnabled) override;

    AnimatedTabViewController *tabViewController();
    const QList<Preferenceable *> &preferenceableViewControllers();

protected:
    QMainWindow *makeWindow() override;
    void windowDidLoad() override;

private:
    void postSettingToggled(const QString &name, bool isEnabled);

    QPointer<Settings> m_settings;
    QString m_cacheFolder;
    std::shared_ptr<PreferencesWindowPresenter> m_presenter;
    AnimatedTabViewController *m_tabViewController = nullptr;
    QList<Preferenceable *> m_preferenceableViewControllers;
};
