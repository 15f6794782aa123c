#pragma once

#include "Services/LazyOptional.h"
#include "Store/CoreDataStackController.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class ApplicationWindows;
class EventsNotifierPresenterProtocol;
class JiraAPIClientProtocol;
class ManagedObjectContext;
class Settings;

// The program's life without its widgets: the launch in its fixed order, the choice of the
// first window, reopening, files handed to the program, saving the store when the program
// goes to the background and when it quits, and the two ways out that wipe the store
// (log out, reset). It owns the long-lived services, each built on first use and kept.
// Main thread only.
class AppLifecycle final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Settings *settings = nullptr;
        // The Markdown setting's value the first time (when nothing is stored yet).
        bool markdownDefault = false;
        std::function<std::unique_ptr<CoreDataStackController>()> makeStore = defaultStore;
        std::function<std::shared_ptr<JiraAPIClientProtocol>()> makeJiraAPIClient = defaultJiraAPIClient;
        // Null while the program has no events notifier.
        std::function<std::shared_ptr<EventsNotifierPresenterProtocol>(std::shared_ptr<JiraAPIClientProtocol>)>
            makeEventsNotifier;
    };

    AppLifecycle(ApplicationWindows &windows, Dependencies dependencies, QObject *parent = nullptr);
    ~AppLifecycle() override;

    // The store at the application's folders, with the platform keychain for the wipe.
    static std::unique_ptr<CoreDataStackController> defaultStore();
    // The REST client: on the demo site or the URL-session test double that the
    // environment names (see DemoSession), with its signed-in demo account; otherwise the
    // real session and the stored accounts.
    static std::shared_ptr<JiraAPIClientProtocol> defaultJiraAPIClient();

    // Launching has finished: the main menu's delegate, the default settings, the reporting
    // and analytics clients with "Application start", the store (one that cannot be opened
    // set aside for a new one when the user so chooses) and the framework's context, the
    // first window, then the events notifier.
    void applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    // Both contexts are saved on their own threads, worker first; a failure is shown.
    void applicationDidResignActive();
    // Saves both contexts and waits, worker first, unless a logout switched saving off.
    // True to quit now; false when a save failed and the user chose to stay.
    bool applicationShouldTerminate();
    void applicationShouldHandleReopen();
    // Files opened with the program: a create-issue window to attach them, when an account
    // is signed in and there are files.
    void openFiles(const QList<QUrl> &files);

    // The sign-in window, or a main window when the store holds an account (or the client
    // is already signed in).
    void showFirstWindow();
    // An account was made current in the sign-in window.
    void signInWindowDidSignIn();
    // A main window refreshed: one fetch of the latest events.
    void fetchLatestEvents();

    // Log out: saving on quit is switched off, the analytics are flushed and reset, the
    // client signs out (cookies and the account's keychain items), the store is wiped with
    // the accounts (and their keychain items), and the program quits.
    void logoutAndQuit();
    // Reset: everything synchronised is wiped, the accounts, servers, quick filters and
    // issue lists stay, and the program quits, saving on the way.
    void resetAndQuit();

    bool shouldSaveContextOnExit() const { return m_shouldSaveContextOnExit; }
    bool hasCurrentAccount();

    // The long-lived services, built on first use.
    CoreDataStackController *coreDataController();
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient();
    EventsNotifierPresenterProtocol *eventsNotifierPresenter();

private:
    // A main window is shown, and the sign-in window, if there is one, closed.
    void showMainWindowInPlaceOfSignIn();
    void signOutAndTerminate();
    void saveAsynchronously(ManagedObjectContext *context);

    ApplicationWindows &m_windows;
    Dependencies m_dependencies;
    bool m_shouldSaveContextOnExit = true;
    LazyOptional<std::unique_ptr<CoreDataStackController>> m_store;
    LazyOptional<std::shared_ptr<JiraAPIClientProtocol>> m_jiraAPIClient;
    LazyOptional<std::shared_ptr<EventsNotifierPresenterProtocol>> m_eventsNotifier;
};
