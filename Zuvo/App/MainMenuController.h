#pragma once

#include "Services/MainMenuDescription.h"
#include "Services/SoftwareUpdaterDelegate.h"
#include "Services/UpdateCheckResult.h"

#include <QHash>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <memory>

class GlobalShortcutBinder;
class MainMenuControllerDelegate;
class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;
class Settings;
class SoftwareUpdater;
class URLSessionProtocol;

// The target of every item of the main menu and of the two global shortcuts. Most
// commands go to the delegate (the application delegate); the pane toggles and find act
// on the key main window, the issue commands on the key window's issue detail, and the
// application-wide commands (log out, reset, preferences, updates, feedback, support) are
// carried out here. Items are validated by their tags before a menu opens and before a
// key press is matched to a shortcut. The menus are shared by the menu bars of all
// windows.
class MainMenuController final : public QObject, public SoftwareUpdaterDelegate
{
    Q_OBJECT

public:
    explicit MainMenuController(Settings &settings, QObject *parent = nullptr);
    ~MainMenuController() override;

    MainMenuControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(MainMenuControllerDelegate *delegate) { m_delegate = delegate; }

    // A menu bar of the shared menus, set on the window.
    QMenuBar *installMenuBar(QMainWindow *window);
    const QList<QMenu *> &menus() const { return m_menus; }
    QAction *action(MainMenuDescription::Command command) const { return m_actions.value(command); }
    QMenu *boardColumnsMenu() const { return m_boardColumnsMenu; }

    // Sets the titles and enabled states of a menu's items (all menus without one).
    void validateMenu(QMenu *menu);
    void validateAllMenus();
    // Fills the board columns submenu from the key main window.
    void menuNeedsUpdate();

    // Runs a command as its menu item does.
    void perform(MainMenuDescription::Command command);

    // The global shortcuts, bound to the settings of the Shortcuts tab.
    void bindGlobalShortcuts();
    GlobalShortcutBinder *globalShortcuts() const { return m_shortcuts; }

    // Updates: the updater is made on the first check, with automatic checks off.
    SoftwareUpdater *updaterController();
    bool checkForTestingBuild() const { return m_checkForTestingBuild; }
    void checkForUpdates(bool optionKeyHeld);
    void checkForUpdatesInBackground();
    std::optional<QString> feedURLString() override;
    // The session the updater reads its feed with (by default a real one).
    void setUpdateSession(std::shared_ptr<URLSessionProtocol> session) { m_updateSession = std::move(session); }
    // The message of the last update check that was shown.
    QMessageBox *updateMessage() const { return m_updateMessage; }

    // The prefilled support mail and the feedback page.
    QUrl contactSupportURL() const;
    QUrl feedbackURL() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    // Gives a shown window that has no menu bar the shortcuts of the menu's items.
    void addApplicationShortcuts(QWidget *window);
    void toggleOnKeyMainWindow(MainMenuDescription::Command command);
    void performIssueCommand(MainMenuDescription::Command command);
    void showUpdateResult(const UpdateCheckResult &result);

    QPointer<Settings> m_settings;
    MainMenuControllerDelegate *m_delegate = nullptr; // the application delegate, which outlives the menu
    QList<QMenu *> m_menus;
    QHash<MainMenuDescription::Command, QAction *> m_actions;
    QMenu *m_boardColumnsMenu = nullptr;
    GlobalShortcutBinder *m_shortcuts = nullptr;
    bool m_checkForTestingBuild = false;
    SoftwareUpdater *m_updaterController = nullptr;
    std::shared_ptr<URLSessionProtocol> m_updateSession;
    QPointer<QMessageBox> m_updateMessage;
};
