#pragma once

#include "App/IssueWindowDelegate.h"
#include "Modules/CreateIssue/CreateIssuePresenterDelegate.h"
#include "Modules/MainWindow/MainWindowProtocols.h"
#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"
#include "Services/AppLifecycle.h"
#include "Services/ApplicationWindows.h"
#include "Services/LaunchArguments.h"
#include "Services/LazyOptional.h"
#include "Services/MainMenuControllerDelegate.h"
#include "Services/MenuContext.h"

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class DesktopNotificationPoster;
class LauncherEntry;
class MainMenuController;
class MainWindowWireframe;
class PreferencesWindowController;
class SignInWindowController;
class SmartbarWindowController;
class Settings;
class TrayIcon;

// The root of the running program: it runs the life cycle with its windows, owns the
// long-lived services (through the life cycle) and the preferences window, answers the main
// menu's commands and judges which of them can run, and hands a later launch's arguments
// on. One instance per process (shared()).
class AppDelegate final : public QObject,
                          public ApplicationWindows,
                          public MainMenuControllerDelegate,
                          public SignInWindowWireframeDelegate,
                          public MainWindowPresenterDelegate,
                          public CreateIssuePresenterDelegate,
                          public SmartbarWindowPresenterDelegate
{
    Q_OBJECT

public:
    explicit AppDelegate(AppLifecycle::Dependencies dependencies, QObject *parent = nullptr);
    ~AppDelegate() override;

    static AppDelegate *shared();
    // The state the menu is judged in: the key window (for any delegate), and the signed-in
    // account when the delegate is the application delegate.
    static MenuContext menuContextOf(MainMenuControllerDelegate *delegate);

    // The main menu controller, connected by the program's entry before launching.
    void setMainMenuController(MainMenuController *controller);
    MainMenuController *mainMenuController() const { return m_mainMenuController; }

    AppLifecycle &lifecycle() { return m_lifecycle; }
    Settings &settings() const { return *m_settings; }

    // Launching has finished; also follows the application's activation, files handed to
    // it, and the ways it is asked to quit.
    void applicationDidFinishLaunching();
    // A launch's wishes: files, a new issue, the Smartbar; nothing is "show yourself"
    // (reopen) when it comes from a later launch.
    void handleLaunchArguments(const LaunchArguments &arguments, bool fromLaterLaunch);
    // The process's exit code once the event loop ends (1 when the store could not open).
    int exitCode() const { return m_exitCode; }

    // The preferences window, built on first use and kept; shown and brought forward.
    void preferencesAction();
    PreferencesWindowController *preferencesWindowController();
    // What a main window asks of the delegate.
    void fetchLatestEvents() override { m_lifecycle.fetchLatestEvents(); }
    void checkForUpdatesInBackground() override;
    // Every window lets the issue go, as when an issue window deleted it.
    void issueDidDelete(qint64 issueId, const QString &issueKey) override { m_issueWindowDelegate.issueDidDelete(issueId, issueKey); }
    // The one wireframe of the main windows, made on first use with the REST client.
    MainWindowWireframe *mainWindowWireframe();
    // SignInWindowWireframeDelegate: an account was made current in the sign-in window.
    void signInWindowDidSignIn(Account *account) override;

    MenuContext menuContext();
    // The windows shown for the store's boards and projects, and the sign-in window.
    QList<QMainWindow *> mainWindows() const;
    QWidget *signInWindow() const;

    // ApplicationWindows
    void connectMainMenu() override;
    void showSignInWindow() override;
    bool hasSignInWindow() const override { return m_signInWindowController != nullptr; }
    void closeSignInWindow() override;
    void showMainWindow() override;
    bool bringFirstMainOrContainerWindowToFront() override;
    void openCreateIssueWindow(const QList<QUrl> &files) override;
    // CreateIssuePresenterDelegate: the created issue opens in a window of its own.
    void didCreateIssue(Issue *issue) override;
    void showSaveError(const PersistenceError &error) override;
    bool confirmQuitAfterSaveFailure(const QList<PersistenceError> &errors) override;
    bool setAsideRefusedStore(const QString &storePath, const PersistenceError &error) override;
    void terminate() override;
    // The user's quit (Quit in the menu, Ctrl+Q, the desktop's quit): edits of issue details
    // not yet saved and new issues typed and not created are asked about first, then it
    // quits as terminate() does. A signal that ends the session asks nothing.
    void quit();
    // Log Out and Quit, Reset and Quit: they quit too and wipe the store on the way, so
    // they ask the same question first; Cancel leaves everything as it was.
    void logoutAndQuit();
    void resetAndQuit();

    // The Smartbar, built on the first showSmartbar() and kept; null before.
    SmartbarWindowController *smartbarWindowController() const { return m_smartbarWindowController.peek().get(); }
    // SmartbarWindowPresenterDelegate: the chosen issue in a window of its own, fetched anew.
    void openIssue(Issue *issue) override;

    // MainMenuControllerDelegate
    // The Smartbar comes to the front on the screen under the mouse, a tenth of a second
    // after the program was made active.
    void showSmartbar() override;
    void createIssueInNewWindow() override;
    void newWindow() override;
    void newTab() override;
    bool isMenuActionEnabled(MenuActionKind kind) override;
    IssueDetailPresenterProtocol *keyWindowIssueDetailPresenter() override;
    void minimiseToolbar() override;
    void expandToolbar() override;
    void showQuickFilters() override;
    void hideQuickFilters() override;
    void synchronizeBoardsAndProjects() override;
    void deepSynchronizeCurrentView() override;
    void synchronizeCurrentView() override;
    void collapseAllBacklog() override;
    void expandAllBacklog() override;
    void deleteIssue() override;
    void viewOnWebsite() override;
    void copyMetadata() override;
    void copyURL() override;
    void copyIdentifier() override;
    void boardView() override;
    void backlogView() override;
    void newSprint() override;
    void newList() override;
    void newQuickFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow *makeMainWindow();
    // The unread badge on the tray icon and the launcher entry, and the desktop
    // notifications, whose clicks reach the main windows.
    void startBadgeAndNotifications();
    void setToolbarMinimised(bool minimised);
    void setQuickFiltersShown(bool shown);

    Settings *m_settings;
    AppLifecycle m_lifecycle;
    QPointer<MainMenuController> m_mainMenuController;
    std::unique_ptr<PreferencesWindowController> m_preferencesWindowController;
    std::shared_ptr<SignInWindowController> m_signInWindowController;
    // How the sign-in module reaches this delegate (which it holds weakly).
    std::shared_ptr<SignInWindowWireframeDelegate> m_asSignInDelegate;
    // How the Smartbar reaches this delegate (which it holds weakly).
    std::shared_ptr<SmartbarWindowPresenterDelegate> m_asSmartbarDelegate;
    LazyOptional<std::shared_ptr<SmartbarWindowController>> m_smartbarWindowController;
    QList<QPointer<QMainWindow>> m_mainWindows;
    // Answers the issue details of issue windows.
    IssueWindowDelegate m_issueWindowDelegate { [this] { return mainWindowWireframe(); } };
    std::shared_ptr<MainWindowWireframe> m_mainWindowWireframe;
    QPointer<TrayIcon> m_trayIcon;
    QPointer<LauncherEntry> m_launcherEntry;
    std::shared_ptr<DesktopNotificationPoster> m_notificationPoster;
    int m_exitCode = 0;
    bool m_terminating = false;
    // The question about unsaved edits is up.
    bool m_askingToQuit = false;

    // Asks about unsaved work, if any, then goes on as the answer says: proceed runs with
    // nothing unsaved, on Don't Save, or once Save's edits are all on the site.
    void askAboutUnsavedWorkThen(std::function<void()> proceed);
};
