// The main window's presenter: its set-up and tear-down, the sidebar's selections turned into
// what the central view shows, the issue selected in a child module shown in the detail pane
// (with the cache of its modules), and the values the child modules read from the window.
#include "Modules/MainWindow/MainWindowPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainWindow/MainWindowSidebarProtocol.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/UserNotificationCenter.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include <utility>

// Null accessors select the QSettings ones, so setting() can call its reader without a check from
// the start.
MainWindowPresenter::MainWindowPresenter()
{
    setSettings(nullptr, nullptr);
}

MainWindowPresenter::~MainWindowPresenter()
{
    UserNotificationCenter::defaultCenter().removeDelegate(this);
    // The senders outlive the presenter, so its connections would otherwise pile up with each
    // window opened and closed.
    for (const auto &connection : std::as_const(m_observations))
        QObject::disconnect(connection);
    traceDeinit("MainWindowPresenter");
}

void MainWindowPresenter::setSettings(SettingReader reader, SettingWriter writer)
{
    // Reader and writer are replaced separately: giving just one leaves the other on QSettings.
    m_readSetting = reader ? std::move(reader) : [](const QString &key) { return QSettings().value(key); };
    m_writeSetting = writer ? std::move(writer)
                            : [](const QString &key, const QVariant &value) { QSettings().setValue(key, value); };
}

// The two are kept as a pair: windowController() hands out the controller only while the object is
// still there, so callers check one pointer for null.
void MainWindowPresenter::setWindowController(MainWindowControllerProtocol *controller, QObject *object)
{
    m_windowController = controller;
    m_windowControllerObject = object;
}

MainWindowControllerProtocol *MainWindowPresenter::windowController() const
{
    return m_windowControllerObject ? m_windowController : nullptr;
}

void MainWindowPresenter::track(const QString &eventName) const
{
    if (m_track)
        m_track(eventName);
}

QVariant MainWindowPresenter::setting(const QString &key) const
{
    return m_readSetting(key);
}

SortByGroupByMenu *MainWindowPresenter::sortByGroupByMenu() const
{
    MainWindowControllerProtocol *controller = windowController();
    return controller ? controller->sortByGroupByMenu() : nullptr;
}

// Offline only when a monitor says there is no connection. A missing interactor, remote data
// manager or monitor counts as online, so nothing is held back for want of an answer.
bool MainWindowPresenter::isOffline() const
{
    if (!m_interactor)
        return false;
    const auto remote = m_interactor->remoteDataManager();
    const ReachabilityProvider *reachability = remote ? remote->reachability() : nullptr;
    return reachability && reachability->connection() == NetworkConnection::none;
}

// Set-up and tear-down

void MainWindowPresenter::viewDidLoad()
{
    MainWindowControllerProtocol *controller = windowController();
    if (controller) {
        //% "Zuvo"
        controller->setTitle(DataKitStrings::localized(QT_TRID_NOOP("MainWindowPresenter_title"), "Zuvo"));
    }

    // The callbacks below capture this weak pointer, so they neither keep the presenter alive nor
    // reach one that has gone. The presenter must already be owned by a shared_ptr here, as
    // shared_from_this() throws otherwise.
    const auto self = weak_from_this();
    // Delegates are set before any view controller goes into the window, so a callback raised
    // while the panes are being added already has a receiver.
    if (m_sidebar)
        m_sidebar->setDelegate(std::static_pointer_cast<SidebarPresenterDelegate>(shared_from_this()));
    if (m_quickFilter)
        m_quickFilter->setDelegate(std::static_pointer_cast<QuickFiltersTitlebarPresenterDelegate>(shared_from_this()));
    if (m_mainView)
        m_mainView->setDelegate(std::static_pointer_cast<MainViewPresenterDelegate>(shared_from_this()));
    if (m_events)
        m_events->setDelegate(std::static_pointer_cast<EventsPresenterDelegate>(shared_from_this()));

    // The order of these calls is the order of the panes: sidebar, central view, issue detail,
    // events. The quick-filter bar is no pane and its place among them does not matter.
    if (controller) {
        if (m_sidebar)
            controller->addPane(MainWindowControllerProtocol::Pane::sidebar, m_sidebar->viewController());
        if (m_quickFilter)
            controller->addTitlebarAccessory(m_quickFilter->viewController());
        if (m_mainView)
            controller->addPane(MainWindowControllerProtocol::Pane::mainView, m_mainViewController);
        controller->addIssueDetailContainer();
        if (m_events)
            controller->addPane(MainWindowControllerProtocol::Pane::events, m_events->viewController());
    }

    // The stored account is made current before configure() sends its requests, because the answer
    // about the signed-in user is saved to whichever account is current.
    if (m_interactor && m_interactor->localDataManager() && m_interactor->remoteDataManager()) {
        const auto client = m_interactor->remoteDataManager()->jiraAPIClient();
        const auto accounts = client ? client->accountManager() : nullptr;
        ManagedObjectContext *context = m_interactor->mainManagedObjectContext();
        if (Account *account = context ? Accounts::findFirst(*context) : nullptr) {
            if (accounts)
                accounts->setCurrentAccount(account);
            configure(account);
        } else if (accounts && accounts->currentAccountHostname()) {
            // A connection without a stored account (the demo site's) is signed in too.
            configure(nullptr);
        }
    }

    // Asked later, on the main loop, and only while the presenter and its delegate live.
    QTimer::singleShot(0, [self] {
        const auto presenter = self.lock();
        if (presenter && presenter->m_delegate)
            presenter->m_delegate->checkForUpdatesInBackground();
    });

    UserNotificationCenter::defaultCenter().addDelegate(
        std::static_pointer_cast<UserNotificationCenterDelegate>(shared_from_this()));

    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_observations.append(QObject::connect(&center, &NotificationCenter::autoSync, [self](QObject *, bool) {
        if (const auto presenter = self.lock())
            presenter->hasToggledAutoSync();
    }));
    m_observations.append(QObject::connect(&center, &NotificationCenter::timeTracking, [self](QObject *, bool) {
        if (const auto presenter = self.lock())
            presenter->hasToggledTimeTracking();
    }));
    // Follows changes in the main context, so that a shown issue list that is renamed or deleted
    // elsewhere is noticed.
    if (ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr) {
        m_observations.append(QObject::connect(
            context, &ManagedObjectContext::objectsDidChange, [self](const ObjectsDidChangeNotification &note) {
                if (const auto presenter = self.lock())
                    presenter->shownIssueListDidChange(note);
            }));
    }

    // Comes after the quick-filter bar has been added, since there is nothing to collapse before
    // that. A setting that was never written reads as false and leaves the controller's own state
    // alone.
    if (controller) {
        if (setting(toolbarIsMinimizedKey).toBool())
            controller->setToolbarMinimised(true);
        if (setting(quickFiltersIsHiddenKey).toBool())
            controller->collapseTitlebarAccessory();
    }
}

// Starts the work of a signed-in window. The account is null for a connection without a stored
// one, and the account type is then taken from the account manager.
void MainWindowPresenter::configure(Account *account)
{
    if (m_setProfile)
        m_setProfile(QStringLiteral("$last_login"), QDateTime::currentDateTime());
    if (m_events) {
        std::optional<AccountType> type;
        if (account) {
            type = accountTypeFromRawValue(account->type());
        } else if (m_interactor && m_interactor->remoteDataManager()) {
            const auto client = m_interactor->remoteDataManager()->jiraAPIClient();
            if (const auto accounts = client ? client->accountManager() : nullptr)
                type = accounts->currentAccountType();
        }
        m_events->setAccountType(type);
    }
    if (m_interactor) {
        m_interactor->fetchStatuses();
        m_interactor->fetchEpics();
        m_interactor->fetchServerInfo();
        // Asked only for a stored account that has no user yet; with a null account there is
        // nothing to attach the answer to.
        if (account && !account->user())
            m_interactor->fetchCurrentUser();
    }
    // The searching state is put up before the sidebar starts to synchronize, so that it cannot
    // overwrite a state that follows from the synchronization.
    if (m_mainView)
        m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::searchingBoards()));
    if (m_sidebar)
        m_sidebar->synchronize();
    if (m_events)
        m_events->updateUnreadCount();
}

// Stops the automatic sync while the main view is still held, then lets go of everything. Details
// with unsaved edits go as well, so a question about them has to be put with unsavedIssueDetails()
// before this call. Afterwards the null checks in the other methods turn late callbacks into
// no-ops.
void MainWindowPresenter::windowWillClose()
{
    if (m_mainView)
        m_mainView->stopAutoSync();
    clearIssueDetails(false);
    m_debounceSelectIssue.reset();
    m_dragUnderWay = false;
    m_detailAfterDrag.reset();
    m_windowController = nullptr;
    m_windowControllerObject = nullptr;
    m_interactor.reset();
    m_sidebar.reset();
    m_quickFilter.reset();
    m_mainView.reset();
    m_events.reset();
}

// Sidebar

void MainWindowPresenter::sidebarDidLoad()
{
    // A view the user has already asked for is kept; the no-selection state is put up only when
    // there has been no request.
    if (m_mainView && !m_mainView->lastUserRequestViewMode())
        m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::noSelection()));
}

// Switches the window to a board. The order matters: the menus get the board's own choices before
// showBoard(), which reads them, and their state is set after it, from the view mode it has
// requested.
void MainWindowPresenter::sidebarDidSelectBoard(Board *board, bool isFavorite)
{
    if (!board)
        return;
    MainWindowControllerProtocol *controller = windowController();
    if (controller)
        controller->setTitle(board->name());
    track(QStringLiteral("Select board"));
    if (controller) {
        controller->setFavouriteEnabled(true);
        controller->setFavouriteSelected(isFavorite);
        controller->setViewTypeEnabled(true);
        // Until the first full sync the board view is selected and the backlog switched off.
        // viewModeDidUpdate() later sets the backlog segment from the board itself.
        if (!board->hasBeenFullySyncedOnce()) {
            controller->selectViewTypeSegments(true, false);
            controller->setBacklogSegmentEnabled(false);
        }
        controller->setSortEnabled(true);
    }
    m_selectionIsFavorite = isFavorite;
    // Out of a search the menus give the board's own choices back before its columns and
    // backlog read them.
    if (SortByGroupByMenu *menu = sortByGroupByMenu(); menu && menu->state() == SortByGroupByMenu::State::search)
        menu->setState(SortByGroupByMenu::State::kanban);
    takeChoicesOf(QStringLiteral("board %1").arg(board->id()));
    if (m_mainView)
        m_mainView->showBoard(board);
    if (SortByGroupByMenu *menu = sortByGroupByMenu(); menu && m_mainView) {
        // The board may have opened as board or as backlog, so the menu's state follows the
        // request that showBoard() has left.
        const auto request = m_mainView->lastUserRequestViewMode();
        const bool backlog = request
            && (request->kind() == MainViewViewMode::Kind::backlogProject
                || request->kind() == MainViewViewMode::Kind::backlogBoard);
        menu->setState(backlog ? SortByGroupByMenu::State::backlog : SortByGroupByMenu::State::kanban);
    }
    clearIssueDetails();
    if (controller)
        controller->clearSearchField();
    // A board without sprints cannot be grouped by sprint.
    SortByGroupByMenu *menu = sortByGroupByMenu();
    // Only a sprint grouping is replaced; another one the user has chosen stands. Before the first
    // full sync the grouping is left as it is.
    if (menu && board->hasBeenFullySyncedOnce() && !board->isSprintEnabled()) {
        GroupByMenu &groupBy = menu->groupByMenu();
        const auto selected = groupBy.selectedItem();
        if (selected && selected->value() == GroupByMenuItem::Case::sprint)
            groupBy.setSelectedItem(GroupByMenuItem(GroupByMenuItem::Case::status, false));
    }
}

// Keeps sort and group choices per content. Going from board 12 to project 12 and back stores the
// menu under "board 12", gives the project the defaults, then stores "project 12" and brings back
// what the board had. The kind in the key keeps equal ids apart.
void MainWindowPresenter::takeChoicesOf(const QString &content)
{
    SortByGroupByMenu *menu = sortByGroupByMenu();
    // Selecting the same content again must not reload its stored choices, which are older than
    // what the menu shows now.
    if (!menu || content == m_choicesContent)
        return;
    // Before the first selection the menu belongs to no content, so there is nothing to store it
    // under.
    if (!m_choicesContent.isEmpty())
        m_contentChoices.insert(m_choicesContent, menu->choices());
    menu->setChoices(m_contentChoices.value(content, SortByGroupByMenu::defaultChoices()));
    m_choicesContent = content;
}

void MainWindowPresenter::sidebarDidSelectProject(Project *project, bool isFavorite)
{
    if (!project)
        return;
    MainWindowControllerProtocol *controller = windowController();
    track(QStringLiteral("Select project"));
    m_selectionIsFavorite = isFavorite;
    if (controller) {
        controller->setTitle(project->name());
        controller->setFavouriteEnabled(true);
        controller->setFavouriteSelected(isFavorite);
        // A project is shown as a backlog only, so the control is disabled with the backlog
        // segment selected. The segments are set last because setViewTypeEnabled() can select the
        // board segment by itself.
        controller->setViewTypeEnabled(false);
        controller->selectViewTypeSegments(false, true);
        if (SortByGroupByMenu *menu = sortByGroupByMenu())
            menu->setState(SortByGroupByMenu::State::backlog);
        controller->setSortEnabled(true);
    }
    // The choices are put back before showProject(), so the view is built with the project's own
    // sorting and grouping.
    takeChoicesOf(QStringLiteral("project %1").arg(project->id()));
    if (m_mainView)
        m_mainView->showProject(project);
    clearIssueDetails();
    if (controller)
        controller->clearSearchField();
}

void MainWindowPresenter::sidebarDidSelectIssueList(IssueList *issueList)
{
    if (!issueList)
        return;
    MainWindowControllerProtocol *controller = windowController();
    track(QStringLiteral("Select issue list"));
    if (controller) {
        controller->setTitle(issueList->name());
        controller->setFavouriteEnabled(false);
        controller->setFavouriteSelected(false);
        // An issue list is neither board nor backlog. Clearing both segments has to follow
        // setViewTypeEnabled(), which can select the board segment when none is selected.
        controller->setViewTypeEnabled(false);
        controller->selectViewTypeSegments(false, false);
        if (SortByGroupByMenu *menu = sortByGroupByMenu())
            menu->setState(SortByGroupByMenu::State::backlog);
        controller->setSortEnabled(true);
    }
    // Lists are told apart by uuid, so renaming one keeps its choices.
    takeChoicesOf(QStringLiteral("list ") + issueList->uuid());
    if (m_mainView)
        m_mainView->showIssueList(issueList);
    clearIssueDetails();
    if (controller)
        controller->clearSearchField();
}

// The central view

void MainWindowPresenter::hideIssueDetail()
{
    // During a drag the panes must not move, so the wish is only noted. The null issue stored here
    // means "hide", unlike the empty optional, which means that nothing was asked.
    if (m_dragUnderWay) {
        m_detailAfterDrag = nullptr;
        return;
    }
    if (MainWindowControllerProtocol *controller = windowController())
        controller->hideIssueDetail();
}

// Brings the sidebar, the view-type control and the quick-filter bar into line with the view the
// user last requested, not with what is on screen at the moment.
void MainWindowPresenter::viewModeDidUpdate(bool keepSidebar)
{
    if (!keepSidebar && m_sidebar)
        m_sidebar->reloadKeepingSelection();
    if (!m_mainView)
        return;
    const auto request = m_mainView->lastUserRequestViewMode();
    if (!request)
        return;
    MainWindowControllerProtocol *controller = windowController();
    using Kind = MainViewViewMode::Kind;
    // An optional left unset leaves its control untouched: a search changes neither the backlog
    // segment nor the selected segments, and the none mode leaves the sprints alone too.
    std::optional<bool> backlogEnabled;
    std::optional<QList<Sprint *>> sprints;
    bool offerSprints = true;
    std::optional<std::pair<bool, bool>> segments;
    switch (request->kind()) {
    case Kind::kanban:
        backlogEnabled = request->board()->isBacklogEnabled();
        sprints = request->board()->activeAndFutureSprints();
        segments = std::pair { true, false };
        break;
    case Kind::backlogProject:
        backlogEnabled = true;
        sprints = request->project()->activeSprints();
        segments = std::pair { false, true };
        break;
    case Kind::backlogBoard:
        backlogEnabled = request->board()->isBacklogEnabled();
        sprints = request->board()->activeAndFutureSprints();
        segments = std::pair { false, true };
        break;
    case Kind::issueList:
        backlogEnabled = true;
        // A list has no sprints of its own; they are gathered from the stored issues that match
        // its query.
        if (m_interactor)
            sprints = m_interactor->activeSprints(request->issueList());
        segments = std::pair { false, false };
        break;
    case Kind::search:
        sprints = m_mainView->searchSprints();
        break;
    case Kind::none:
        offerSprints = false;
        break;
    }
    if (controller && backlogEnabled)
        controller->setBacklogSegmentEnabled(*backlogEnabled);
    // Runs even when sprints is unset, so the bar does not go on offering those of the previous
    // content.
    if (offerSprints && m_quickFilter)
        m_quickFilter->update(sprints);
    if (controller && segments)
        controller->selectViewTypeSegments(segments->first, segments->second);
}

void MainWindowPresenter::openIssueWindow(Issue *issue, bool reload)
{
    if (wireframe() && issue)
        wireframe()->openIssueWindow(issue, reload);
}

std::optional<QString> MainWindowPresenter::filterText() const
{
    return m_quickFilter ? m_quickFilter->filterText() : std::nullopt;
}

std::optional<SortByMenuItem> MainWindowPresenter::sortBy() const
{
    SortByGroupByMenu *menu = sortByGroupByMenu();
    return menu ? menu->sortByMenu().selectedItem() : std::nullopt;
}

// None means that no sort entry is checked, as after the menu has entered search, or that the
// window has no menu.
std::optional<SortDescriptor> MainWindowPresenter::sortDescriptor() const
{
    const std::optional<SortByMenuItem> item = sortBy();
    return item ? std::optional<SortDescriptor>(item->sortDescriptor()) : std::nullopt;
}

std::optional<GroupByMenuItem> MainWindowPresenter::groupBy() const
{
    SortByGroupByMenu *menu = sortByGroupByMenu();
    return menu ? menu->groupByMenu().selectedItem() : std::nullopt;
}

// Issue selection and the detail cache

void MainWindowPresenter::selectIssue(Issue *issue)
{
    // Made on first use, because weak_from_this() gives an empty pointer in the constructor,
    // before a shared_ptr owns the presenter.
    if (!m_debounceSelectIssue) {
        const auto self = weak_from_this();
        m_debounceSelectIssue = std::make_unique<Debouncer<Issue *>>(
            std::chrono::milliseconds(selectionDelayMilliseconds), nullptr, [self](Issue *const &selected) {
                if (const auto presenter = self.lock())
                    presenter->showSelectedIssue(selected);
            });
    }
    m_debounceSelectIssue->call(issue);
}

// Shows the issue's detail, from the cache when it is there. During a drag it is only noted, and
// the last wish wins: selecting A and then hiding the pane leaves a hide for dragDidEnd().
void MainWindowPresenter::showSelectedIssue(Issue *issue)
{
    if (!issue)
        return;
    if (m_dragUnderWay) {
        m_detailAfterDrag = issue;
        return;
    }
    MainWindowControllerProtocol *controller = windowController();
    // The detail already in the pane is kept as it is, with its edits and position; the pane is
    // merely opened again if it was collapsed.
    if (m_currentIssueDetailPresenter && m_currentIssueDetailPresenter->issue() == issue) {
        if (controller)
            controller->expandIssueDetail();
        return;
    }
    m_currentIssueDetailPresenter = issueDetailPresenter(issue, nullptr);
    if (controller && m_currentIssueDetailPresenter)
        controller->showIssueDetail(m_currentIssueDetailPresenter->viewController());
    if (controller)
        controller->expandIssueDetail();
    // The detail no longer comes from the events pane, so no event there should look like its
    // source.
    if (m_events)
        m_events->clearSelection();
}

void MainWindowPresenter::dragDidEnd()
{
    // Cleared before anything is replayed: hideIssueDetail() and showSelectedIssue() test this
    // flag and would otherwise just note the wish again.
    m_dragUnderWay = false;
    const std::optional<Issue *> after = std::exchange(m_detailAfterDrag, std::nullopt);
    if (!after)
        return;
    // A null issue is a hide asked for during the drag. An issue deleted in the meantime is passed
    // over.
    if (!*after)
        hideIssueDetail();
    else if (!(*after)->isDeleted())
        showSelectedIssue(*after);
}

// Builds a detail module outside the cache; issueDetailPresenter() is what stores it. Null without
// a wireframe or when the wireframe makes none.
std::shared_ptr<IssueDetailPresenterProtocol> MainWindowPresenter::makeIssueDetailPresenter(Issue *issue, Event *event)
{
    if (!wireframe())
        return nullptr;
    auto presenter = wireframe()->makeIssueDetailPresenter();
    if (!presenter)
        return nullptr;
    presenter->setDelegate(this);
    if (issue)
        presenter->setIssue(issue);
    if (event)
        presenter->debounceSelectEvent(event);
    return presenter;
}

// Stores a detail as the most recently shown. m_cacheOrder lists the keys from oldest to newest
// and must hold the same keys as m_issueDetailPresenters, so the two are changed together.
void MainWindowPresenter::remember(const QString &key, std::shared_ptr<IssueDetailPresenterProtocol> presenter)
{
    m_cacheOrder.removeAll(key);
    m_cacheOrder.append(key);
    m_issueDetailPresenters.insert(key, std::move(presenter));
    // The least recently shown go first; the one on screen always stays, and so does one
    // that holds edits not yet saved (going, it would lose them without a word).
    while (m_cacheOrder.size() > cacheLimit) {
        // Looks for the oldest detail that may go. With a limit of 3, order A, B, C, D, A on
        // screen and B unsaved, C is dropped and A, B, D remain.
        qsizetype victim = -1;
        for (qsizetype i = 0; i < m_cacheOrder.size(); ++i) {
            const QString &candidate = m_cacheOrder.at(i);
            const auto detail = m_issueDetailPresenters.value(candidate);
            if (candidate != key && detail != m_currentIssueDetailPresenter
                && !(detail && detail->hasUnsavedChanges())) {
                victim = i;
                break;
            }
        }
        // When nothing may go, the cache stays above its limit; without this break the loop would
        // not end.
        if (victim < 0)
            break;
        m_issueDetailPresenters.remove(m_cacheOrder.takeAt(victim));
    }
}

// Lists the detail on screen first, then the cached ones from oldest to newest.
QList<std::shared_ptr<IssueDetailPresenterProtocol>> MainWindowPresenter::unsavedIssueDetails() const
{
    QList<std::shared_ptr<IssueDetailPresenterProtocol>> unsaved;
    const auto add = [&unsaved](const std::shared_ptr<IssueDetailPresenterProtocol> &detail) {
        // The detail on screen is usually in the cache as well, so duplicates are left out.
        if (detail && detail->hasUnsavedChanges() && !unsaved.contains(detail))
            unsaved.append(detail);
    };
    add(m_currentIssueDetailPresenter);
    for (const QString &key : m_cacheOrder)
        add(m_issueDetailPresenters.value(key));
    return unsaved;
}

// Covers the issue being typed into the backlog, which has no detail yet. A summary of spaces
// alone counts as nothing to lose.
QStringList MainWindowPresenter::unsavedNewIssues() const
{
    BacklogPresenterProtocol *backlog = m_mainView ? m_mainView->backlogModule() : nullptr;
    const Issue *row = backlog ? backlog->newPendingIssue() : nullptr;
    if (!row || !row->isBeingCreated() || row->summary().trimmed().isEmpty())
        return {};
    return { row->summary() };
}

// Removes the key from both the order and the map, which keeps the two in step.
void MainWindowPresenter::forget(const QString &key)
{
    m_cacheOrder.removeAll(key);
    m_issueDetailPresenters.remove(key);
}

void MainWindowPresenter::clearIssueDetails(bool keepUnsaved)
{
    // With no current detail, selecting the same issue again puts its view into the pane afresh
    // instead of merely expanding the pane.
    m_currentIssueDetailPresenter.reset();
    if (!keepUnsaved) {
        m_issueDetailPresenters.clear();
        m_cacheOrder.clear();
        return;
    }
    // A detail with edits not yet saved stays: shown again, it still has them, and a quit
    // or the window's close asks about them.
    for (qsizetype i = m_cacheOrder.size() - 1; i >= 0; --i) {
        const auto detail = m_issueDetailPresenters.value(m_cacheOrder.at(i));
        if (!detail || !detail->hasUnsavedChanges())
            m_issueDetailPresenters.remove(m_cacheOrder.takeAt(i));
    }
}

// Finds or builds the detail for an issue or an event, cached under the issue key. The issue's own
// key comes first and the event's is used when that is missing; without either there is no detail.
std::shared_ptr<IssueDetailPresenterProtocol> MainWindowPresenter::issueDetailPresenter(Issue *issue, Event *event)
{
    QString key;
    if (issue && !issue->key().isEmpty())
        key = issue->key();
    else if (event && !event->issueKey().isEmpty())
        key = event->issueKey();
    if (key.isEmpty())
        return nullptr;
    if (const auto cached = m_issueDetailPresenters.value(key)) {
        // Moving the key to the end marks the detail as just shown, so it is the last in line to
        // be dropped.
        m_cacheOrder.removeAll(key);
        m_cacheOrder.append(key);
        return cached;
    }
    auto presenter = makeIssueDetailPresenter(issue, event);
    if (!presenter) {
        forget(key);
        return nullptr;
    }
    remember(key, presenter);
    return presenter;
}

void MainWindowPresenter::refreshCachedDetails(const QList<Issue *> &issues)
{
    // Only the details already built are brought up to date: a burst of changed issues
    // builds no module for issues that are not on screen.
    for (Issue *issue : issues) {
        if (!issue || issue->key().isEmpty())
            continue;
        // value() gives null for an unknown key without adding an entry, so the map stays in step
        // with the order.
        const auto presenter = m_issueDetailPresenters.value(issue->key());
        // A detail that shows a reduced set of fields is left so; rebuilding it here would open
        // fields the user has not asked for.
        if (presenter && presenter->allCustomFieldsAreVisible())
            presenter->showAllFields();
    }
}

void MainWindowPresenter::refreshIssueDetails(const QList<Issue *> &issues)
{
    refreshCachedDetails(issues);
}

void MainWindowPresenter::refreshListIssueDetails(const QList<Issue *> &issues)
{
    refreshCachedDetails(issues);
}

// Returns the window to its state before a selection: board menus, the application's title and an
// empty central view.
void MainWindowPresenter::showNoSelection()
{
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::kanban);
    if (MainWindowControllerProtocol *controller = windowController())
        controller->setTitle(DataKitStrings::localized(QT_TRID_NOOP("MainWindowPresenter_title"), "Zuvo"));
    if (m_mainView)
        m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::noSelection()));
}

void MainWindowPresenter::shownIssueListDidChange(const ObjectsDidChangeNotification &note)
{
    // Changes matter only while an issue list is on screen, and this leaves early for the many
    // notifications that come in other modes.
    if (!m_mainView || m_mainView->viewMode().kind() != MainViewViewMode::Kind::issueList)
        return;
    IssueList *list = m_mainView->viewMode().issueList();
    if (!list)
        return;
    // Deletion is tested before updates, so the name of a deleted list is not read for the title.
    if (list->isDeleted() || note.deleted.contains(list)) {
        clearIssueDetails();
        showNoSelection();
        return;
    }
    // A rename can arrive as an update or as a refresh, so both sets are searched.
    if (note.updated.contains(list) || note.refreshed.contains(list)) {
        if (MainWindowControllerProtocol *controller = windowController())
            controller->setTitle(list->name());
    }
}
