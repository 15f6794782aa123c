/*
 * Assembles the main window module and opens the windows and sheets that belong to it. The
 * sub-modules come from m_factories, so a factory left unset just leaves its part out. Controllers
 * of main windows, issue and create-issue windows and container sheets go into m_windowControllers
 * by track() and leave by untrack(), which also deletes them; the destructor deletes those that
 * remain. Sign-in sheets are kept apart, in a map that owns them by shared pointer. A container
 * window goes through a fixed order: it is created, given its child, titled or named, then tracked
 * and shown.
 */
#include "Modules/MainWindow/Views/MainWindowWireframe.h"

#include "Accounts/AccountManager.h"
#include "Accounts/QtKeychainStore.h"
#include "Model/Issue.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/CreateIssue/Views/CreateIssueWireframe.h"
#include "Modules/CreateQuery/Views/CreateQueryWireframe.h"
#include "Modules/CreateSprint/CreateSprintPresenter.h"
#include "Modules/CreateSprint/Views/CreateSprintWireframe.h"
#include "Modules/Events/EventsPresenter.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/Events/Views/EventsWireframe.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "Modules/MainWindow/MainWindowInteractor.h"
#include "Modules/MainWindow/MainWindowLocalDataManager.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/MainWindowRemoteDataManager.h"
#include "Modules/MainWindow/MainWindowSidebarProtocol.h"
#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowSidebar.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarWireframe.h"
#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "Modules/SignInWindow/Views/SignInWindowWireframe.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/AnalyticsClient.h"
#include "Services/Containerable.h"
#include "Services/LogCategories.h"
#include "Services/NetworkReachabilityMonitor.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/WindowPlacement.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// Gives null for a null controller or another implementation of the protocol, so callers test the
// result before using it.
MainWindowController *mainWindowOf(MainWindowControllerProtocol *controller)
{
    return dynamic_cast<MainWindowController *>(controller);
}

// Hands the sign-in module's new account on; kept alive by the sheet's controller.
class SignInSheetDelegate final : public SignInWindowWireframeDelegate
{
public:
    explicit SignInSheetDelegate(std::function<void(Account *)> didSignIn)
        : m_didSignIn(std::move(didSignIn))
    { }
    void signInWindowDidSignIn(Account *account) override
    {
        if (m_didSignIn)
            m_didSignIn(account);
    }

private:
    std::function<void(Account *)> m_didSignIn;
};

// Starts from the window's own palette, so the other colour roles stay as they were.
void styleIssueWindow(QMainWindow *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Appearance::color(Appearance::Color::appWhite, palette));
    window->setPalette(palette);
}

} // namespace

MainWindowWireframe::MainWindowWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
    IssueDetailPresenterDelegate *delegateForIssueWindow, Factories factories)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_delegateForIssueWindow(delegateForIssueWindow)
    , m_factories(std::move(factories))
{
    // The create-sprint sheet sends through this wireframe's client.
    if (!m_factories.createSprint) {
        m_factories.createSprint = [client = m_jiraAPIClient](Board *board, CreateSprintPresenterDelegate *delegate) {
            std::shared_ptr<CreateSprintPresenter> presenter = CreateSprintWireframe::createModule(board, client);
            presenter->setDelegate(delegate);
            return std::optional<ContainerWindowPresenter::Child>(
                ContainerWindowPresenter::Child { presenter, presenter->viewControllerObject(), true });
        };
    }
}

MainWindowWireframe::~MainWindowWireframe()
{
    // Entries whose controller is already gone are null, and deleting null does nothing.
    for (const QPointer<QObject> &controller : std::as_const(m_windowControllers))
        delete controller.data();
    traceDeinit("MainWindowWireframe");
}

// The factories an ordinary run uses. Two are not set here: createSprint, which the constructor
// supplies, and stack, without which createMainWindow() leaves the interactor and the local data
// manager with what they start with.
MainWindowWireframe::Factories MainWindowWireframe::defaultFactories()
{
    Factories factories;
    factories.sidebar = [](std::shared_ptr<JiraAPIClientProtocol> client) {
        return std::make_shared<MainWindowSidebar>(SidebarWireframe::createModule(std::move(client)));
    };
    factories.quickFilters = []() -> std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> {
        return QuickFiltersTitlebarWireframe::createModule();
    };
    factories.queryBuilder = [](bool quickFilter, CreateQueryPresenterDelegate *delegate) {
        std::shared_ptr<CreateQueryPresenter> presenter = CreateQueryWireframe::createModule(
            quickFilter ? CreateQueryPresenter::Mode::quickFilter : CreateQueryPresenter::Mode::issueList);
        presenter->setDelegate(delegate);
        return std::optional<ContainerWindowPresenter::Child>(
            ContainerWindowPresenter::Child { presenter, presenter->viewControllerObject(), true });
    };
    factories.mainView = [](std::shared_ptr<JiraAPIClientProtocol> client) {
        std::shared_ptr<MainViewPresenter> presenter = MainViewWireframe::createModule(std::move(client));
        QObject *viewController = dynamic_cast<QObject *>(presenter->viewController());
        return std::pair<std::shared_ptr<MainViewPresenterProtocol>, QObject *>(presenter, viewController);
    };
    factories.events = [](std::shared_ptr<JiraAPIClientProtocol> client) -> std::shared_ptr<EventsPresenterProtocol> {
        return EventsWireframe::createModule(std::move(client));
    };
    factories.issueDetail = [](std::shared_ptr<JiraAPIClientProtocol> client, bool isIssueWindowable) {
        return std::shared_ptr<IssueDetailPresenterProtocol>(
            IssueDetailWireframe::createModule(std::move(client), isIssueWindowable));
    };
    factories.createIssue = [](std::shared_ptr<JiraAPIClientProtocol> client, Issue *draft, const QList<QUrl> &files,
                                CreateIssuePresenterDelegate *delegate) -> std::optional<ContainerWindowPresenter::Child> {
        std::shared_ptr<CreateIssuePresenter> presenter = CreateIssueWireframe::createModule(draft, std::move(client));
        // No presenter means no form; openCreateIssueWindow() then returns before it has made a
        // window.
        if (!presenter)
            return std::nullopt;
        // A main window may close before the create-issue window it opened: it is told only
        // while it is there.
        std::weak_ptr<void> lifetime;
        // For a delegate of another kind the lifetime stays empty.
        if (auto *mainWindow = dynamic_cast<MainWindowPresenter *>(delegate))
            lifetime = mainWindow->weak_from_this();
        presenter->setDelegate(delegate, lifetime);
        if (!files.isEmpty())
            presenter->addPendingFiles(files);
        return ContainerWindowPresenter::Child { presenter, CreateIssueWireframe::viewControllerOf(*presenter), true };
    };
    factories.signInSheet = [](std::shared_ptr<JiraAPIClientProtocol> client, std::function<void(Account *)> didSignIn)
        -> std::shared_ptr<AbstractWindowController> {
        // The keychain the client's accounts read their secrets from.
        std::shared_ptr<KeychainStore> keychain;
        if (auto accounts = std::dynamic_pointer_cast<AccountManager>(client ? client->accountManager() : nullptr))
            keychain = std::shared_ptr<KeychainStore>(accounts, &accounts->keychain());
        // Reached when there is no client, or when its account manager is of another class.
        if (!keychain)
            keychain = std::make_shared<QtKeychainStore>();
        auto delegate = std::make_shared<SignInSheetDelegate>(std::move(didSignIn));
        std::shared_ptr<SignInWindowController> controller = SignInWindowWireframe::createModule(delegate, client, keychain);
        // The delegate lives as long as the sign-in module.
        auto *holder = new QObject(controller.get());
        QObject::connect(holder, &QObject::destroyed, [delegate] { });
        return controller;
    };
    // Usage events and the profile go to the analytics client, while there is one.
    factories.track = [](const QString &eventName) {
        // Looked up for each event, so a client that appears or goes away later is taken into
        // account.
        if (AnalyticsClient *client = AnalyticsClient::shared())
            client->track(eventName);
    };
    factories.setProfile = [](const QString &property, const QVariant &value) {
        if (AnalyticsClient *client = AnalyticsClient::shared())
            client->peopleSet({ { property, value } });
    };
    factories.reachability = []() -> std::shared_ptr<ReachabilityProvider> { return NetworkReachabilityMonitor::create(); };
    return factories;
}

QList<QObject *> MainWindowWireframe::windowControllers() const
{
    QList<QObject *> controllers;
    for (const QPointer<QObject> &controller : m_windowControllers) {
        if (controller)
            controllers.append(controller);
    }
    return controllers;
}

void MainWindowWireframe::track(QObject *controller)
{
    // Drops the entries of deleted controllers first. New ones go at the end, so the list stays in
    // the order of opening, which openIssueWindow() relies on to find the latest issue window.
    m_windowControllers.removeAll(nullptr);
    m_windowControllers.append(controller);
}

// Ends the wireframe's hold on a controller and schedules its deletion. A controller that is not
// in the list is ignored, so being told twice about the same one does not schedule it again.
void MainWindowWireframe::untrack(QObject *controller)
{
    m_windowControllers.removeAll(nullptr);
    const qsizetype index = m_windowControllers.indexOf(controller);
    if (index < 0)
        return;
    m_windowControllers.removeAt(index);
    // Not at once: the controller may be in the middle of closing its window.
    controller->deleteLater();
}

// Main windows

MainWindowController *MainWindowWireframe::createMainWindow(MainWindowPresenterDelegate *delegate)
{
    // Owned through m_windowControllers from track() on: it is deleted after its window closes, or
    // together with the wireframe.
    auto *controller = new MainWindowController;
    auto presenter = std::make_shared<MainWindowPresenter>();
    auto interactor = std::make_shared<MainWindowInteractor>();
    auto local = std::make_shared<MainWindowLocalDataManager>();
    if (m_factories.stack) {
        interactor->setStack(m_factories.stack);
        local->setStack(m_factories.stack);
    }
    auto remote = std::make_shared<MainWindowRemoteDataManager>(
        m_jiraAPIClient, m_factories.reachability ? m_factories.reachability() : nullptr);

    controller->setPresenter(presenter);
    presenter->setDelegate(delegate);
    presenter->setWindowController(controller, controller);
    // Needs this wireframe to be held by a shared pointer already; shared_from_this() throws
    // otherwise.
    presenter->setWireframe(shared_from_this());
    presenter->setInteractor(interactor);
    if (m_factories.track)
        presenter->setEventTracker(m_factories.track);
    if (m_factories.setProfile)
        presenter->setProfileSetter(m_factories.setProfile);

    if (m_factories.sidebar)
        presenter->setSidebarPresenter(m_factories.sidebar(m_jiraAPIClient));
    if (m_factories.quickFilters)
        presenter->setQuickFilterPresenter(m_factories.quickFilters());
    if (m_factories.mainView) {
        auto [mainView, viewController] = m_factories.mainView(m_jiraAPIClient);
        presenter->setMainViewPresenter(std::move(mainView), viewController);
    }
    if (m_factories.events)
        presenter->setEventsPresenter(m_factories.events(m_jiraAPIClient));

    interactor->setPresenter(std::static_pointer_cast<MainWindowInteractorOutputProtocol>(presenter));
    interactor->setLocalDataManager(local);
    interactor->setRemoteDataManager(remote);
    remote->setRemoteRequestHandler(std::static_pointer_cast<MainWindowRemoteDataManagerOutputProtocol>(interactor));
    local->setLocalRequestHandler(std::static_pointer_cast<MainWindowLocalDataManagerOutputProtocol>(interactor));

    // The main window in front, which a new one opens over.
    QWidget *front = nullptr;
    // The first visible main window is taken, and the active one replaces it if it comes up later
    // in the list. With A and B visible and B active, A is picked and then B; with A active, B
    // fails the last test and A stays. window()->window() gives the outer frame when the main
    // window is a tab. The new controller is not tracked yet, so it can't be picked itself.
    for (const QPointer<QObject> &tracked : m_windowControllers) {
        auto *other = qobject_cast<MainWindowController *>(tracked.data());
        QWidget *shown = other && other->isWindowLoaded() ? other->window()->window() : nullptr;
        if (shown && shown->isVisible() && (!front || shown == QApplication::activeWindow()))
            front = shown;
    }
    // Tracked before its window is made, so it is already in the list for whatever the set-up
    // below asks of this wireframe.
    track(controller);
    // Everything is wired: making the window sets the window and the presenter up.
    if (QMainWindow *window = controller->window()) {
        if (m_prepareWindow)
            m_prepareWindow(window);
        // With no other main window on screen there is nothing to open over, and the window keeps
        // its own place, adjusted by keepOnScreen().
        if (front)
            WindowPlacement::placeOver(window, front);
        else
            WindowPlacement::keepOnScreen(window);
    }
    connect(controller, &MainWindowController::windowClosed, this, [this, controller] {
        // A close reported by a controller that was dropped from the list before is logged and
        // otherwise ignored.
        if (m_windowControllers.contains(controller))
            untrack(controller);
        else
            qCWarning(lcScreens) << "Invalid notification";
    });
    return controller;
}

QObject *MainWindowWireframe::createModule(MainWindowPresenterDelegate *delegate)
{
    return createMainWindow(delegate);
}

std::shared_ptr<IssueDetailPresenterProtocol> MainWindowWireframe::makeIssueDetailPresenter()
{
    // Passes true for isIssueWindowable, while openIssueWindow() passes false for a detail that
    // already sits in a window of its own.
    return m_factories.issueDetail ? m_factories.issueDetail(m_jiraAPIClient, true) : nullptr;
}

// Issue windows

ContainerWindowController *MainWindowWireframe::issueWindowController(const QString &key) const
{
    // An issue without a key never matches, so openIssueWindow() makes a new window for it each
    // time.
    if (key.isEmpty())
        return nullptr;
    // Only issue windows are looked at: a main window whose title happens to be the key is
    // not an issue window.
    for (const QPointer<QObject> &tracked : m_windowControllers) {
        auto *container = qobject_cast<ContainerWindowController *>(tracked.data());
        if (!container || !container->presenter() || container->presenter()->mode() != ContainerWindowMode::issueDetail)
            continue;
        // The window title serves as the lookup key. openIssueWindow() sets it to the issue's key,
        // and it has to stay exactly that: with another title the window would no longer be found,
        // and the same issue would open twice.
        if (container->window()->windowTitle() == key)
            return container;
    }
    return nullptr;
}

// One window per issue key: a window already open for the key is shown again, and refreshed first
// if asked. Otherwise a container and a detail module are made, joined, placed and shown.
void MainWindowWireframe::openIssueWindow(Issue *issue, bool reload)
{
    if (!issue)
        return;
    if (ContainerWindowController *open = issueWindowController(issue->key())) {
        if (reload) {
            if (auto detail = std::dynamic_pointer_cast<IssueDetailPresenterProtocol>(open->presenter()->childPresenter()))
                detail->refresh(false);
        }
        open->showWindow();
        return;
    }
    ContainerWindowController *container
        = ContainerWindowWireframe::createModule(ContainerWindowMode::issueDetail, m_jiraAPIClient, this);
    std::shared_ptr<IssueDetailPresenterProtocol> detail
        = m_factories.issueDetail ? m_factories.issueDetail(m_jiraAPIClient, false) : nullptr;
    if (!detail) {
        // Deleted directly, since it is not tracked yet and has never been shown.
        delete container;
        return;
    }
    detail->setDelegate(m_delegateForIssueWindow);
    // The delegate and the issue are set before the refresh, and before the container takes the
    // detail over.
    detail->setIssue(issue);
    if (reload)
        detail->refresh(false);
    container->presenter()->embed({ detail, detail->viewController(), true });

    // The last issue window opened before this one.
    ContainerWindowController *previous = nullptr;
    // Runs to the end of the list so that the last match wins, which is the latest one opened.
    // This window is tracked further down, so it can't be its own predecessor.
    for (const QPointer<QObject> &tracked : m_windowControllers) {
        auto *other = qobject_cast<ContainerWindowController *>(tracked.data());
        if (other && other->presenter() && other->presenter()->mode() == ContainerWindowMode::issueDetail)
            previous = other;
    }
    QMainWindow *window = container->window();
    window->setWindowTitle(issue->key());
    window->setObjectName(QStringLiteral("Windows.issueDetail") + issue->key());
    window->setAccessibleName(issue->key());
    styleIssueWindow(window);
    track(container);
    // 10 down and right of the last issue window; else where the last one was closed, or
    // over the window it is opened from.
    if (previous && previous->window()) {
        const QRect last = previous->window()->geometry();
        // With the last window at (200, 150), this one asks for (210, 160) and keeps its own size;
        // fittedGeometry() has the last word on the rectangle.
        window->setGeometry(WindowPlacement::fittedGeometry(window, QRect(last.topLeft() + QPoint(10, 10), window->size())));
    } else if (container->hasSavedFrame()) {
        WindowPlacement::keepOnScreen(window);
    } else {
        WindowPlacement::placeOver(window, nullptr);
    }
    container->showWindow();
}

void MainWindowWireframe::openCreateIssueWindow(
    Issue *draft, const QList<QUrl> &files, CreateIssuePresenterDelegate *delegate)
{
    if (!m_factories.createIssue)
        return;
    const auto child = m_factories.createIssue(m_jiraAPIClient, draft, files, delegate);
    if (!child)
        return;
    // Made after its main window closed, the issue opens in a window of its own, as one made
    // from an issue window does.
    if (auto form = std::dynamic_pointer_cast<CreateIssuePresenter>(child->presenter)) {
        // The handler belongs to the form and may outlive this wireframe; the QPointer is then
        // null and no window is opened. The issue's window is opened with a reload.
        form->setDelegateGoneHandler([wireframe = QPointer<MainWindowWireframe>(this)](Issue *issue) {
            if (wireframe && issue)
                wireframe->openIssueWindow(issue, true);
        });
    }
    ContainerWindowController *container
        = ContainerWindowWireframe::createModule(ContainerWindowMode::createIssue, m_jiraAPIClient, this);
    container->presenter()->embed(*child);
    QMainWindow *window = container->window();
    //% "New Issue"
    window->setWindowTitle(
        DataKitStrings::localized(QT_TRID_NOOP("MainWindowWireframe_create_issue_title"), "New Issue"));
    window->setObjectName(QStringLiteral("Windows.createIssue"));
    styleIssueWindow(window);
    WindowPlacement::placeOver(window, nullptr);
    track(container);
    container->showWindow();
    QPointer<QMainWindow> later(window);
    // Brought to the front a second time on the next turn of the event loop, after whatever the
    // present event still does to the order of windows. By then the window may be gone, hence the
    // guarded pointer.
    QMetaObject::invokeMethod(this, [later] {
        if (later) {
            later->raise();
            later->activateWindow();
        }
    }, Qt::QueuedConnection);
}

bool MainWindowWireframe::isIssueWindowOpen(Issue *issue) const
{
    return issue && issueWindowController(issue->key());
}

void MainWindowWireframe::closeIssueWindow(const QString &issueKey)
{
    if (issueKey.isEmpty())
        return;
    // Just asks the controller to close. The entry in the list is not touched here;
    // containerWindowWillClose() is where it goes.
    if (ContainerWindowController *open = issueWindowController(issueKey))
        open->close();
}

QList<IssueDetailPresenterProtocol *> MainWindowWireframe::issueWindowPresenters() const
{
    QList<IssueDetailPresenterProtocol *> presenters;
    for (const QPointer<QObject> &tracked : m_windowControllers) {
        auto *container = qobject_cast<ContainerWindowController *>(tracked.data());
        if (!container || !container->presenter())
            continue;
        // Goes by the type of the child and not by the container's mode. The pointers returned own
        // nothing: each is good only as long as its window keeps the presenter, so they should be
        // used at once and not stored.
        if (auto *detail = dynamic_cast<IssueDetailPresenterProtocol *>(container->presenter()->childPresenter().get()))
            presenters.append(detail);
    }
    return presenters;
}

// Collects what would be lost if the windows closed now. Main windows answer for themselves
// through their presenter; for container windows the embedded child is asked.
UnsavedEdits::Unsaved MainWindowWireframe::unsavedWork() const
{
    UnsavedEdits::Unsaved unsaved;
    for (const QPointer<QObject> &tracked : m_windowControllers) {
        if (auto *main = qobject_cast<MainWindowController *>(tracked.data())) {
            if (main->presenter()) {
                unsaved.details.append(main->presenter()->unsavedIssueDetails());
                unsaved.newIssues.append(main->presenter()->unsavedNewIssues());
            }
            continue;
        }
        auto *container = qobject_cast<ContainerWindowController *>(tracked.data());
        if (!container || !container->presenter())
            continue;
        const std::shared_ptr<Containerable> child = container->presenter()->childPresenter();
        // A container counts only if its child reports changes, unlike a main window, whose
        // presenter returns lists that may simply be empty.
        if (!child || !child->hasUnsavedChanges())
            continue;
        // A detail is added as its presenter, a new-issue form as its typed summary. Children of
        // other kinds are not listed.
        if (const auto detail = std::dynamic_pointer_cast<IssueDetailPresenterProtocol>(child))
            unsaved.details.append(detail);
        else if (const auto form = std::dynamic_pointer_cast<CreateIssuePresenter>(child))
            unsaved.newIssues.append(form->typedSummary());
    }
    return unsaved;
}

void MainWindowWireframe::containerWindowWillClose(QObject *windowController)
{
    untrack(windowController);
}

// Sheets

QWidget *MainWindowWireframe::signInSheet(MainWindowControllerProtocol *windowController) const
{
    const auto controller = m_signInSheets.value(mainWindowOf(windowController));
    // Asks isWindowLoaded() first, so that a mere question doesn't go through window() on a
    // controller that has none yet. A sheet that exists but is hidden counts as no sheet.
    QWidget *sheet = controller && controller->isWindowLoaded() ? controller->window() : nullptr;
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

QWidget *MainWindowWireframe::containerSheet(MainWindowControllerProtocol *windowController) const
{
    ContainerWindowController *container = m_containerSheets.value(mainWindowOf(windowController));
    return container && container->window()->isVisible() ? container->window() : nullptr;
}

// Puts a sign-in sheet on the main window. Nothing happens, and didSignIn is never called, if the
// window or the factory is missing or a sheet is already up.
void MainWindowWireframe::presentSignInSheet(
    MainWindowControllerProtocol *windowController, std::function<void(Account *)> didSignIn)
{
    MainWindowController *main = mainWindowOf(windowController);
    if (!main || !main->window() || !m_factories.signInSheet)
        return;
    // One sign-in sheet per window while it is up.
    if (signInSheet(windowController))
        return;
    std::shared_ptr<AbstractWindowController> controller = m_factories.signInSheet(m_jiraAPIClient, std::move(didSignIn));
    QWidget *sheet = controller ? controller->window() : nullptr;
    if (!sheet)
        return;
    // The flags keep the sheet a window of its own although it is now a child of the main window.
    // Changing the parent hides a widget, so show() has to come after this.
    sheet->setParent(main->window(), Qt::Sheet | Qt::Dialog);
    // Blocks this main window but leaves the other main windows usable.
    sheet->setWindowModality(Qt::WindowModal);
    // The map holds a shared reference that keeps the controller, and with it the sheet, alive. An
    // entry left from a hidden sheet is replaced.
    m_signInSheets.insert(main, controller);
    WindowPlacement::placeOver(sheet, main->window());
    sheet->show();
}

void MainWindowWireframe::endSignInSheet(MainWindowControllerProtocol *windowController)
{
    MainWindowController *main = mainWindowOf(windowController);
    // The sign-in sheet is ended by what it is, never as "the first sheet" of the window.
    const std::shared_ptr<AbstractWindowController> controller = m_signInSheets.take(main);
    if (!controller)
        return;
    if (QWidget *sheet = controller->isWindowLoaded() ? controller->window() : nullptr)
        sheet->hide();
    // Released on the next turn: the module may be reporting from inside its own call.
    QMetaObject::invokeMethod(this, [controller] { }, Qt::QueuedConnection);
}

// The common last step for container sheets. Callers have already checked that the main window and
// its QMainWindow exist and have embedded the child; neither is checked again here.
void MainWindowWireframe::beginSheet(MainWindowControllerProtocol *windowController, ContainerWindowController *container)
{
    MainWindowController *main = mainWindowOf(windowController);
    QMainWindow *sheet = container->window();
    sheet->setParent(main->window(), Qt::Sheet | Qt::Dialog);
    sheet->setWindowModality(Qt::WindowModal);
    track(container);
    // One entry per main window. Both callers return early while containerSheet() finds a visible
    // one, so a sheet on screen is not pushed out of the map.
    m_containerSheets.insert(main, container);
    WindowPlacement::placeOver(sheet, main->window());
    sheet->show();
}

// Shows the query builder as a sheet, for a quick filter or for an issue list depending on
// quickFilter. A sign-in sheet on the same window does not stop it; another visible container
// sheet does.
void MainWindowWireframe::presentJQLBuilder(
    MainWindowControllerProtocol *windowController, bool quickFilter, CreateQueryPresenterDelegate *delegate)
{
    MainWindowController *main = mainWindowOf(windowController);
    if (!main || !main->window() || !m_factories.queryBuilder || containerSheet(windowController))
        return;
    // Made before the container, so that when the factory gives no child there is no container to
    // clean up.
    const auto child = m_factories.queryBuilder(quickFilter, delegate);
    if (!child)
        return;
    ContainerWindowController *container
        = ContainerWindowWireframe::createModule(ContainerWindowMode::jqlBuilder, m_jiraAPIClient, this);
    container->presenter()->embed(*child);
    container->window()->setObjectName(QStringLiteral("Windows.jqlBuilder"));
    beginSheet(windowController, container);
}

// Follows the same steps as presentJQLBuilder() and shares its map entry, so a window shows either
// the builder or this sheet, not both at once.
void MainWindowWireframe::presentCreateSprint(
    MainWindowControllerProtocol *windowController, Board *board, CreateSprintPresenterDelegate *delegate)
{
    MainWindowController *main = mainWindowOf(windowController);
    if (!main || !main->window() || !m_factories.createSprint || containerSheet(windowController))
        return;
    const auto child = m_factories.createSprint(board, delegate);
    if (!child)
        return;
    ContainerWindowController *container
        = ContainerWindowWireframe::createModule(ContainerWindowMode::createSprint, m_jiraAPIClient, this);
    container->presenter()->embed(*child);
    container->window()->setObjectName(QStringLiteral("Windows.createSprint"));
    beginSheet(windowController, container);
}

void MainWindowWireframe::endContainerSheet(MainWindowControllerProtocol *windowController)
{
    MainWindowController *main = mainWindowOf(windowController);
    // The container sheet this wireframe began on the window, by identity: a sign-in sheet
    // or an alert on the same window is left alone.
    QPointer<ContainerWindowController> container = m_containerSheets.take(main);
    if (!container)
        return;
    // Hidden at once, while untrack() leaves the deletion for later: the call may come from the
    // sheet's own child, which must still be there when it returns.
    container->window()->hide();
    untrack(container);
}
