/*
 * Drives the program from launch to quit, calling the widgets only through ApplicationWindows. The
 * store, the client and the events notifier are built by the injected factories when their
 * accessor is first called, and the notifier's accessor builds the client on the way. Code that
 * must not create a store, such as saving and the destructor, peeks at the holder instead. Launch
 * loads the store before it chooses a window, and both ways of wiping the store end in
 * terminate(), where m_shouldSaveContextOnExit decides whether the contexts are saved.
 */
#include "Services/AppLifecycle.h"

#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Accounts/QtKeychainStore.h"
#include "Model/Account.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/AttachmentFiles.h"
#include "Services/ApplicationWindows.h"
#include "Services/DefaultSettings.h"
#include "Services/DemoSession.h"
#include "Services/EventsNotifierPresenterProtocol.h"
#include "Services/Settings.h"
#include "Store/CoreDataStackController.h"
#include "Support/ZuvoLog.h"
#include "Testing/InMemoryKeychainStore.h"
#include "ZuvoDataKit.h"

#include <QPointer>

AppLifecycle::AppLifecycle(ApplicationWindows &windows, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_windows(windows), m_dependencies(std::move(dependencies))
{
    // Launch dereferences the settings without a further check, and the assertion is active only
    // in builds that keep assertions.
    Q_ASSERT(m_dependencies.settings);
}

AppLifecycle::~AppLifecycle()
{
    // Runs before the members are destroyed, so the global pointer never outlives this store.
    // Another controller that has become current in the meantime is left alone.
    if (CoreDataStackController *store = m_store.peek().get(); store && CoreDataStackController::current() == store)
        CoreDataStackController::setCurrent(nullptr);
}

std::unique_ptr<CoreDataStackController> AppLifecycle::defaultStore()
{
    auto store = std::make_unique<CoreDataStackController>();
    // A wipe with the accounts also removes their secrets from the platform keychain.
    store->setKeychain(std::make_shared<QtKeychainStore>());
    return store;
}

std::shared_ptr<JiraAPIClientProtocol> AppLifecycle::defaultJiraAPIClient()
{
    if (std::optional<DemoSession> demo = DemoSession::fromEnvironment()) {
        // The demo site: its one account is signed in for the whole run and keeps its
        // secret in memory; nothing of it reaches the store or the keychain.
        auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
        accounts->setCurrentAccountValues(demo->account);
        return std::make_shared<JiraAPIClient>(accounts, demo->session);
    }
    return std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(), std::make_shared<URLSession>());
}

void AppLifecycle::applicationDidFinishLaunching()
{
    m_windows.connectMainMenu();
    // The defaults are registered before the analytics start, which reads its secret and token
    // from these settings.
    registerDefaultSettings(*m_dependencies.settings, m_dependencies.markdownDefault);
    Analytics::start(*m_dependencies.settings);
    Analytics::track(AnalyticsEvent::applicationStart);

    CoreDataStackController *store = coreDataController();
    // A store that cannot be opened is set aside for a new one, or the program quits.
    while (!store || !store->isLoaded()) {
        // On false the launch stops here, with no window shown and no notifier started. The path
        // and the error are read before the reset below destroys the store they come from.
        if (!m_windows.setAsideRefusedStore(store ? store->storePath() : QString(),
                                            store ? store->loadError() : PersistenceError{}))
            return;
        // The holder keeps what it built, so without the reset the next call would return the same
        // refused store.
        m_store.reset();
        store = coreDataController();
    }
    ZuvoDataKit::configure(store->mainManagedObjectContext());
    // The modules' data managers reach the store's contexts through this one controller.
    CoreDataStackController::setCurrent(store);

    showFirstWindow();

    if (EventsNotifierPresenterProtocol *notifier = eventsNotifierPresenter())
        notifier->start();
}

void AppLifecycle::applicationDidBecomeActive()
{
    Analytics::track(AnalyticsEvent::applicationDidBecomeActive);
}

void AppLifecycle::saveAsynchronously(ManagedObjectContext *context)
{
    if (!context)
        return;
    // The block may run after the context or this object has been destroyed, so both are held by
    // guarded pointers.
    QPointer<ManagedObjectContext> weakContext(context);
    QPointer<AppLifecycle> self(this);
    context->perform([weakContext, self] {
        if (!weakContext || !weakContext->hasChanges())
            return;
        const PersistenceResult<void> saved = weakContext->save();
        if (saved)
            return;
        const PersistenceError error = saved.error();
        qCWarning(lcStore) << "Saving the store failed:" << error.message;
        // Told on the main thread, whichever thread the context saves on.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, error] {
                    if (self)
                        self->m_windows.showSaveError(error);
                },
                Qt::QueuedConnection);
    });
}

void AppLifecycle::applicationDidResignActive()
{
    // Peeks, so that going to the background does not open a store that nobody has used yet.
    CoreDataStackController *store = m_store.peek().get();
    if (!store || !store->isLoaded())
        return;
    saveAsynchronously(store->workerManagedObjectContext());
    saveAsynchronously(store->mainManagedObjectContext());
}

bool AppLifecycle::applicationShouldTerminate()
{
    CoreDataStackController *store = m_store.peek().get();
    // After a logout the wiped contexts must not be written back; without a loaded store there is
    // nothing to save.
    if (!m_shouldSaveContextOnExit || !store || !store->isLoaded())
        return true;
    QList<PersistenceError> failures;
    for (ManagedObjectContext *context : {store->workerManagedObjectContext(), store->mainManagedObjectContext()}) {
        // Keeps its default value when the context has no changes, and that value has to count as
        // success. The block may write to it by reference because performAndWait returns only
        // after the block has run.
        PersistenceResult<void> saved;
        context->performAndWait([context, &saved] {
            if (context->hasChanges())
                saved = context->save();
        });
        if (!saved) {
            qCWarning(lcStore) << "Saving the store before quitting failed:" << saved.error().message;
            // A failure does not end the loop: the main context is still saved after a failed
            // worker, and the user is asked once, with one or two errors.
            failures.append(saved.error());
        }
    }
    if (failures.isEmpty())
        return true;
    return m_windows.confirmQuitAfterSaveFailure(failures);
}

void AppLifecycle::applicationShouldHandleReopen()
{
    // The choice goes from the least to the most disruptive: an open window is raised, a signed-in
    // user gets a new main window, and without an account the sign-in window is raised, or the
    // first window is chosen afresh when there is none.
    if (m_windows.bringFirstMainOrContainerWindowToFront())
        return;
    if (hasCurrentAccount()) {
        m_windows.showMainWindow();
        return;
    }
    if (!m_windows.hasSignInWindow()) {
        showFirstWindow();
        return;
    }
    m_windows.showSignInWindow();
}

void AppLifecycle::openFiles(const QList<QUrl> &files)
{
    // Files that arrive while nobody is signed in are dropped, not kept for later.
    if (!hasCurrentAccount() || files.isEmpty())
        return;
    m_windows.openCreateIssueWindow(files);
}

void AppLifecycle::showFirstWindow()
{
    const std::shared_ptr<JiraAPIClientProtocol> &client = jiraAPIClient();
    CoreDataStackController *store = coreDataController();
    Account *account = nullptr;
    if (store && store->isLoaded())
        account = Accounts::findFirst(*store->mainManagedObjectContext());
    const std::shared_ptr<AccountManagerService> accounts = client ? client->accountManager() : nullptr;
    // The demo site signs in by itself, the first time into the demo's own store.
    if (!account && store && store->isLoaded() && DemoSession::isSiteActive()) {
        if (auto *manager = dynamic_cast<AccountManager *>(accounts.get()))
            account = DemoSession::signIn(*manager, client->urlSession().get(), *store->mainManagedObjectContext());
    }
    // Makes the stored account current only when the manager has none, so an account already in
    // use is not replaced by the first one found.
    if (account && accounts && !accounts->currentAccount())
        accounts->setCurrentAccount(account);
    // The second test covers a client that is signed in without an account in the store.
    if (account || hasCurrentAccount()) {
        showMainWindowInPlaceOfSignIn();
        return;
    }
    m_windows.showSignInWindow();
}

void AppLifecycle::signInWindowDidSignIn()
{
    showMainWindowInPlaceOfSignIn();
}

void AppLifecycle::showMainWindowInPlaceOfSignIn()
{
    // The main window first: the sign-in window closed while it is the only window is the
    // last window closed, which quits the program.
    m_windows.showMainWindow();
    m_windows.closeSignInWindow();
}

void AppLifecycle::fetchLatestEvents()
{
    if (EventsNotifierPresenterProtocol *notifier = eventsNotifierPresenter())
        notifier->fetchLatestEvents();
}

void AppLifecycle::logoutAndQuit()
{
    // Switched off before the wait for the analytics, so that quitting by another route in the
    // meantime does not save either.
    m_shouldSaveContextOnExit = false;
    QPointer<AppLifecycle> self(this);
    // Flushing comes first, so that waiting events leave before reset changes the identity. The
    // flush has a time limit, five seconds by default, so a client that never answers cannot block
    // the logout.
    Analytics::flush([self] {
        Analytics::reset([self] {
            if (self)
                self->signOutAndTerminate();
        });
    });
}

void AppLifecycle::signOutAndTerminate()
{
    // Signs out while the store still holds the accounts, which the next step deletes.
    if (const std::shared_ptr<JiraAPIClientProtocol> &client = jiraAPIClient())
        client->signOut();
    // Uses the building accessor and not a peek, so a store that was not opened in this run is
    // opened and wiped too.
    if (CoreDataStackController *store = coreDataController())
        store->deleteAll(true);
    // Downloaded attachments are the account's files: they go with it.
    AttachmentFiles::removeAll();
    m_windows.terminate();
}

void AppLifecycle::resetAndQuit()
{
    // False keeps the accounts. Saving on exit stays on here, so terminate() goes through the
    // usual save.
    if (CoreDataStackController *store = coreDataController())
        store->deleteAll(false);
    m_windows.terminate();
}

bool AppLifecycle::hasCurrentAccount()
{
    const std::shared_ptr<JiraAPIClientProtocol> &client = jiraAPIClient();
    const std::shared_ptr<AccountManagerService> accounts = client ? client->accountManager() : nullptr;
    if (!accounts)
        return false;
    // A connection without a stored account counts as well (the demo site's).
    return accounts->currentAccount() || accounts->currentAccountHostname().has_value();
}

CoreDataStackController *AppLifecycle::coreDataController()
{
    return m_store
        .get([this] {
            auto store = m_dependencies.makeStore ? m_dependencies.makeStore() : std::unique_ptr<CoreDataStackController>();
            // The screens' data managers reach the store through it.
            if (store && store->isLoaded())
                CoreDataStackController::setCurrent(store.get());
            return store;
        })
        .get();
}

const std::shared_ptr<JiraAPIClientProtocol> &AppLifecycle::jiraAPIClient()
{
    return m_jiraAPIClient.get([this] {
        return m_dependencies.makeJiraAPIClient ? m_dependencies.makeJiraAPIClient()
                                                : std::shared_ptr<JiraAPIClientProtocol>();
    });
}

EventsNotifierPresenterProtocol *AppLifecycle::eventsNotifierPresenter()
{
    return m_eventsNotifier
        .get([this]() -> std::shared_ptr<EventsNotifierPresenterProtocol> {
            const std::shared_ptr<JiraAPIClientProtocol> &client = jiraAPIClient();
            // Without a factory or a client there is no notifier, and callers have to test for
            // null.
            if (!m_dependencies.makeEventsNotifier || !client)
                return nullptr;
            return m_dependencies.makeEventsNotifier(client);
        })
        .get();
}
