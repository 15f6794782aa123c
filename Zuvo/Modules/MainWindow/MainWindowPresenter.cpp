#include "Modules/MainWindow/MainWindowPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainWindow/MainWindowSidebarProtocol.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"
#include "Services/UserNotificationCenter.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"
#include "Support/ZuvoLog.h"

#include <QDateTime>
#include <QSettings>
#include <QTimer>

#include <utility>

MainWindowPresenter::MainWindowPresenter()
{
    setSettings(nullptr, nullptr);
}

MainWindowPresenter::~MainWindowPresenter()
{
    UserNotificationCenter::defaultCenter().removeDelegate(this);
    for (const auto &connection : std::as_const(m_observations))
        QObject::disconnect(connection);
    traceDeinit("MainWindowPresenter");
}

void MainWindowPresenter::setSettings(SettingReader reader, SettingWriter writer)
{
    m_readSetting = reader ? std::move(reader) : [](const QString &key) { return QSettings().value(key); };
    m_writeSetting = writer ? std::move(writer)
                            : [](const QString &key, const QVariant &value) { QSettings().setValue(key, value); };
}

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

    const auto self = weak_from_this();
    if (m_sidebar)
        m_sidebar->setDelegate(std::static_pointer_cast<SidebarPresenterDelegate>(shared_from_this()));
    if (m_quickFilter)
        m_quickFilter->setDelegate(std::static_pointer_cast<QuickFiltersTitlebarPresenterDelegate>(shared_from_this()));
    if (m_mainView)
        m_mainView->setDelegate(std::static_pointer_cast<MainViewPresenterDelegate>(shared_from_this()));
    if (m_events)
        m_events->setDelegate(std::static_pointer_cast<EventsPresenterDelegate>(shared_from_this()));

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

    if (controller) {
        if (setting(toolbarIsMinimizedKey).toBool())
            controller->setToolbarMinimised(true);
        if (setting(quickFiltersIsHiddenKey).toBool())
            controller->collapseTitlebarAccessory();
    }
}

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
        if (account && !account->user())
            m_interactor->fetchCurrentUser();
    }
    if (m_mainView)
        m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::searchingBoards()));
    if (m_sidebar)
        m_sidebar->synchronize();
    if (m_events)
        m_events->updateUnreadCount();
}

void MainWindowPresenter::windowWillClose()
{
    if (m_mainView)
        m_mainView->stopAutoSync();
    clearIssueDetails();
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
    if (m_mainView && !m_mainView->lastUserRequestViewMode())
        m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::noSelection()));
}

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
    if (m_mainView)
        m_mainView->showBoard(board);
    if (SortByGroupByMenu *menu = sortByGroupByMenu(); menu && m_mainView) {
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
    if (menu && board->hasBeenFullySyncedOnce() && !board->isSprintEnabled()) {
        GroupByMenu &groupBy = menu->groupByMenu();
        const auto selected = groupBy.selectedItem();
        if (selected && selected->value() == GroupByMenuItem::Case::sprint)
            groupBy.setSelectedItem(GroupByMenuItem(GroupByMenuItem::Case::status, false));
    }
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
        controller->setViewTypeEnabled(false);
        controller->selectViewTypeSegments(false, true);
        if (SortByGroupByMenu *menu = sortByGroupByMenu())
            menu->setState(SortByGroupByMenu::State::backlog);
        controller->setSortEnabled(true);
    }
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
        controller->setViewTypeEnabled(false);
        controller->selectViewTypeSegments(false, false);
        if (SortByGroupByMenu *menu = sortByGroupByMenu())
            menu->setState(SortByGroupByMenu::State::backlog);
        controller->setSortEnabled(true);
    }
    if (m_mainView)
        m_mainView->showIssueList(issueList);
    clearIssueDetails();
    if (controller)
        controller->clearSearchField();
}

void MainWindowPresenter::sidebarDidRequestNewIssueList()
{
    presentQueryBuilder(false);
}

// The central view

void MainWindowPresenter::hideIssueDetail()
{
    if (m_dragUnderWay) {
        m_detailAfterDrag = nullptr;
        return;
    }
    if (MainWindowControllerProtocol *controller = windowController())
        controller->hideIssueDetail();
}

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

void MainWindowPresenter::showSelectedIssue(Issue *issue)
{
    if (!issue)
        return;
    if (m_dragUnderWay) {
        m_detailAfterDrag = issue;
        return;
    }
    MainWindowControllerProtocol *controller = windowController();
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
    if (m_events)
        m_events->clearSelection();
}

void MainWindowPresenter::dragDidEnd()
{
    m_dragUnderWay = false;
    const std::optional<Issue *> after = std::exchange(m_detailAfterDrag, std::nullopt);
    if (!after)
        return;
    if (!*after)
        hideIssueDetail();
    else if (!(*after)->isDeleted())
        showSelectedIssue(*after);
}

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

void MainWindowPresenter::remember(const QString &key, std::shared_ptr<IssueDetailPresenterProtocol> presenter)
{
    m_cacheOrder.removeAll(key);
    m_cacheOrder.append(key);
    m_issueDetailPresenters.insert(key, std::move(presenter));
    // The least recently shown go first; the one on screen always stays.
    while (m_cacheOrder.size() > cacheLimit) {
        qsizetype victim = -1;
        for (qsizetype i = 0; i < m_cacheOrder.size(); ++i) {
            const QString &candidate = m_cacheOrder.at(i);
            if (candidate != key && m_issueDetailPresenters.value(candidate) != m_currentIssueDetailPresenter) {
                victim = i;
                break;
            }
        }
        if (victim < 0)
            break;
        m_issueDetailPresenters.remove(m_cacheOrder.takeAt(victim));
    }
}

void MainWindowPresenter::forget(const QString &key)
{
    m_cacheOrder.removeAll(key);
    m_issueDetailPresenters.remove(key);
}

void MainWindowPresenter::clearIssueDetails()
{
    m_currentIssueDetailPresenter.reset();
    m_issueDetailPresenters.clear();
    m_cacheOrder.clear();
}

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
        const auto presenter = m_issueDetailPresenters.value(issue->key());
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

// Toolbar and menu actions

void MainWindowPresenter::refresh()
{
    if (m_interactor)
        m_interactor->fetchEpics();
    if (m_mainView)
        m_mainView->synchronize();
    if (m_currentIssueDetailPresenter)
        m_currentIssueDetailPresenter->refresh(false);
    if (m_delegate)
        m_delegate->fetchLatestEvents();
}

void MainWindowPresenter::synchronizeBoardsAndProjects()
{
    if (m_sidebar)
        m_sidebar->synchronize();
}

void MainWindowPresenter::search(const std::optional<QString> &text)
{
    track(QStringLiteral("Search"));
    MainWindowControllerProtocol *controller = windowController();
    // What the search covers, to come back to when it ends; a search replacing a search
    // covers the same.
    if (m_mainView && m_mainView->viewMode().kind() != MainViewViewMode::Kind::search) {
        m_beforeSearch = m_mainView->lastUserRequestViewMode();
        m_beforeSearchIsFavorite = m_selectionIsFavorite;
    }
    if (controller) {
        const QString searched = text.value_or(QString()).trimmed();
        //% "Search"
        const QString title = DataKitStrings::localized(QT_TRID_NOOP("SearchPresenter_default_list_name"), "Search");
        //% "Search: %1"
        controller->setTitle(searched.isEmpty()
                ? title
                : DataKitStrings::localized(QT_TRID_NOOP("MainWindowPresenter_search_title"), "Search: %1").arg(searched));
    }
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::search);
    if (controller) {
        controller->setSortEnabled(true);
        controller->deselectViewTypeSegments();
        controller->setViewTypeEnabled(false);
    }
    if (m_mainView)
        m_mainView->search(text.value_or(QString()));
    if (SortByGroupByMenu *menu = sortByGroupByMenu()) {
        menu->sortByMenu().setSelectedItem(SortByMenuItem(SortByMenuItem::Case::searchOrder, true));
        menu->groupByMenu().setSelectedItem(GroupByMenuItem(GroupByMenuItem::Case::isLocalSearchResult, true));
    }
}

void MainWindowPresenter::endSearch()
{
    if (!m_mainView || m_mainView->viewMode().kind() != MainViewViewMode::Kind::search)
        return;
    const std::optional<MainViewViewMode> before = std::exchange(m_beforeSearch, std::nullopt);
    using Kind = MainViewViewMode::Kind;
    const Kind kind = before ? before->kind() : Kind::none;
    // Shown again as the sidebar shows it: title, toolbar, menus and content.
    if ((kind == Kind::kanban || kind == Kind::backlogBoard) && !before->board()->isDeleted()) {
        sidebarDidSelectBoard(before->board(), m_beforeSearchIsFavorite);
        if (kind == Kind::backlogBoard)
            showBacklogView();
        return;
    }
    if (kind == Kind::backlogProject && !before->project()->isDeleted())
        return sidebarDidSelectProject(before->project(), m_beforeSearchIsFavorite);
    if (kind == Kind::issueList && !before->issueList()->isDeleted())
        return sidebarDidSelectIssueList(before->issueList());
    // Nothing was shown before: the window says so again.
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::kanban);
    if (MainWindowControllerProtocol *controller = windowController())
        controller->setTitle(DataKitStrings::localized(QT_TRID_NOOP("MainWindowPresenter_title"), "Zuvo"));
    m_mainView->setViewMode(MainViewViewMode::none(MainViewViewState::noSelection()));
}

void MainWindowPresenter::showBoardView()
{
    MainWindowControllerProtocol *controller = windowController();
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::kanban);
    if (controller)
        controller->clearSearchField();
    if (m_mainView)
        m_mainView->showKanban();
    if (controller && m_mainView)
        controller->setIssueDetailWidth(issueDetailWidth(m_mainView->viewMode()).value_or(defaultIssueDetailWidth));
    const auto self = weak_from_this();
    QTimer::singleShot(0, [self] {
        const auto presenter = self.lock();
        if (!presenter)
            return;
        MainWindowControllerProtocol *later = presenter->windowController();
        const auto &current = presenter->m_currentIssueDetailPresenter;
        if (later && (!current || !current->issue()))
            later->hideIssueDetail();
    });
}

void MainWindowPresenter::showBacklogView()
{
    MainWindowControllerProtocol *controller = windowController();
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::backlog);
    if (controller)
        controller->clearSearchField();
    if (m_mainView)
        m_mainView->showBacklog();
    if (controller && m_mainView)
        controller->setIssueDetailWidth(issueDetailWidth(m_mainView->viewMode()).value_or(defaultIssueDetailWidth));
}

void MainWindowPresenter::storeIssueDetailWidth(double width)
{
    if (!m_mainView)
        return;
    switch (m_mainView->viewMode().kind()) {
    case MainViewViewMode::Kind::kanban:
        m_writeSetting(kanbanIssueDetailWidthKey, width);
        break;
    case MainViewViewMode::Kind::backlogProject:
    case MainViewViewMode::Kind::backlogBoard:
        m_writeSetting(backlogIssueDetailWidthKey, width);
        break;
    default:
        break;
    }
}

std::optional<double> MainWindowPresenter::issueDetailWidth(const MainViewViewMode &mode) const
{
    QString key;
    switch (mode.kind()) {
    case MainViewViewMode::Kind::kanban:
    case MainViewViewMode::Kind::search:
        key = kanbanIssueDetailWidthKey;
        break;
    case MainViewViewMode::Kind::backlogProject:
    case MainViewViewMode::Kind::backlogBoard:
    case MainViewViewMode::Kind::issueList:
        key = backlogIssueDetailWidthKey;
        break;
    case MainViewViewMode::Kind::none:
        return std::nullopt;
    }
    bool ok = false;
    const float width = setting(key).toFloat(&ok);
    if (!ok || width == 0)
        return std::nullopt;
    return static_cast<double>(width);
}

void MainWindowPresenter::setFavourite(bool favourite)
{
    if (favourite) {
        track(QStringLiteral("Favourite a board"));
        if (m_sidebar)
            m_sidebar->addSelectedNodeToFavorites();
    } else if (m_sidebar) {
        m_sidebar->removeSelectedNodeFromFavorites();
    }
}

void MainWindowPresenter::setColumnHidden(const QString &name, bool hidden)
{
    if (!m_mainView)
        return;
    const MainViewViewMode mode = m_mainView->viewMode();
    if (mode.kind() != MainViewViewMode::Kind::kanban || !mode.board())
        return;
    Column *found = nullptr;
    for (Column *column : mode.board()->columns()) {
        if (column->name() == name) {
            found = column;
            break;
        }
    }
    if (!found)
        return;
    found->setIsCollapsed(hidden);
    if (KanbanPresenterProtocol *kanban = m_mainView->kanbanModule())
        kanban->setColumnCollapsed(found, hidden);
    if (hidden)
        track(QStringLiteral("Hide a column"));
}

void MainWindowPresenter::showCreateSprint()
{
    MainWindowControllerProtocol *controller = windowController();
    if (!controller || !m_mainView || !wireframe())
        return;
    const MainViewViewMode mode = m_mainView->viewMode();
    if ((mode.kind() == MainViewViewMode::Kind::kanban || mode.kind() == MainViewViewMode::Kind::backlogBoard)
        && mode.board())
        wireframe()->presentCreateSprint(controller, mode.board(), this);
}

void MainWindowPresenter::presentQueryBuilder(bool quickFilter)
{
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->presentJQLBuilder(controller, quickFilter, this);
}

void MainWindowPresenter::createIssueInNewWindow()
{
    track(QStringLiteral("Create new issue with new window"));
    if (wireframe())
        wireframe()->openCreateIssueWindow(nullptr, {}, this);
}

QList<QString> MainWindowPresenter::toolbarDefaultItemIdentifiers() const
{
    return MainWindowToolbarItems::defaultItemIdentifiers();
}

QList<QString> MainWindowPresenter::toolbarAllowedItemIdentifiers() const
{
    return MainWindowToolbarItems::allowedItemIdentifiers();
}

void MainWindowPresenter::sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    track(QStringLiteral("Sort by"));
    if (m_mainView)
        m_mainView->sortDidChange(sortBy, groupBy);
}

// The loader

void MainWindowPresenter::showLoader(bool resetCounter)
{
    if (isOffline())
        return;
    if (MainWindowControllerProtocol *controller = windowController())
        controller->showLoader(resetCounter);
}

void MainWindowPresenter::hideLoader()
{
    if (MainWindowControllerProtocol *controller = windowController())
        controller->hideLoader();
}

// The issue details of the pane

void MainWindowPresenter::openIssue(Issue *issue)
{
    if (!wireframe() || !issue)
        return;
    // A detail that stands in its own window opens the clicked issue in a window too.
    Issue *asking = m_currentIssueDetailPresenter ? m_currentIssueDetailPresenter->issue() : nullptr;
    if (asking && wireframe()->isIssueWindowOpen(asking)) {
        wireframe()->openIssueWindow(issue, false);
        return;
    }
    if (m_mainView) {
        if (KanbanPresenterProtocol *kanban = m_mainView->kanbanModule())
            kanban->select(issue);
    }
    MainWindowControllerProtocol *controller = windowController();
    if (!controller)
        return;
    const auto self = weak_from_this();
    controller->hideIssueDetail([self, issue] {
        const auto presenter = self.lock();
        if (!presenter)
            return;
        presenter->m_currentIssueDetailPresenter = presenter->issueDetailPresenter(issue, nullptr);
        MainWindowControllerProtocol *window = presenter->windowController();
        if (!window)
            return;
        if (presenter->m_currentIssueDetailPresenter)
            window->showIssueDetail(presenter->m_currentIssueDetailPresenter->viewController());
        window->expandIssueDetail();
    });
}

void MainWindowPresenter::openIssueInNewWindow(Issue *issue)
{
    track(QStringLiteral("Open issue in a new window"));
    if (wireframe() && issue)
        wireframe()->openIssueWindow(issue, false);
}

void MainWindowPresenter::issueDidUpdate(Issue *issue)
{
    if (!m_mainView || !issue)
        return;
    if (KanbanPresenterProtocol *kanban = m_mainView->kanbanModule())
        kanban->reassignColumns(issue);
}

void MainWindowPresenter::createSubtask(Issue *draft)
{
    if (wireframe())
        wireframe()->openCreateIssueWindow(draft, {}, this);
}

void MainWindowPresenter::cloneIssue(Issue *draft)
{
    if (wireframe())
        wireframe()->openCreateIssueWindow(draft, {}, this);
}

void MainWindowPresenter::issueDidDelete(Issue *issue)
{
    if (issue)
        issueDidDelete(issue->id(), issue->key());
}

void MainWindowPresenter::issueDidDelete(qint64 issueId, const QString &issueKey)
{
    // Whichever window the deletion came from, every one that shows the issue lets it go.
    if (m_delegate)
        m_delegate->issueDidDelete(issueId, issueKey);
    else
        issueWasDeleted(issueId, issueKey);
}

void MainWindowPresenter::issueWasDeleted(qint64 issueId, const QString &issueKey)
{
    if (wireframe())
        wireframe()->closeIssueWindow(issueKey);
    const auto isTheIssue = [issueId, &issueKey](const Issue *issue) {
        return issue && ((issueId > 0 && issue->id() == issueId) || (!issueKey.isEmpty() && issue->key() == issueKey));
    };
    if (m_currentIssueDetailPresenter && isTheIssue(m_currentIssueDetailPresenter->issue())) {
        if (MainWindowControllerProtocol *controller = windowController())
            controller->removeIssueDetailContent();
    }
    if (m_mainView)
        m_mainView->reloadData();
}

// Issue creation, the query builder and the create-sprint sheet

void MainWindowPresenter::didCreateIssue(Issue *issue)
{
    if (!issue)
        return;
    if (wireframe())
        wireframe()->openIssueWindow(issue, false);
    if (m_mainView)
        m_mainView->synchronize();
    if (Issue *parent = issue->parent()) {
        // The parent's detail shows the new sub-task.
        if (const auto detail = issueDetailPresenter(parent, nullptr))
            detail->reloadAllCells();
    }
}

void MainWindowPresenter::saveIssueList(const QString &name, const Query &query)
{
    if (!m_sidebar)
        return;
    const auto result = m_sidebar->createIssueList(name, query);
    MainWindowControllerProtocol *controller = windowController();
    if (!result.ok()) {
        // The sheet stays open with what the user typed; the failure is said on top of it.
        if (controller)
            controller->handle(result.error());
        return;
    }
    if (controller && wireframe())
        wireframe()->endContainerSheet(controller);
}

void MainWindowPresenter::saveQuickFilter(const QString &name, const Query &query)
{
    if (m_quickFilter)
        m_quickFilter->createQuickFilter(name, query);
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->endContainerSheet(controller);
}

void MainWindowPresenter::createQueryDidClose()
{
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->endContainerSheet(controller);
}

void MainWindowPresenter::createSprintDidCreate()
{
    createQueryDidClose();
}

void MainWindowPresenter::createSprintDidCancel()
{
    createQueryDidClose();
}

// The quick-filter bar and the activity list

void MainWindowPresenter::quickFiltersDidChange(const QList<QuickFilter *> &quickFilters,
    const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees,
    const std::optional<QString> &filterText)
{
    if (m_mainView)
        m_mainView->applyQuickFilters(quickFilters, sprints, assignees, filterText);
}

void MainWindowPresenter::quickFiltersDidRequestNewQuickFilter()
{
    presentQueryBuilder(true);
}

void MainWindowPresenter::eventsDidSelectIssue(Event *event)
{
    const auto previous = m_currentIssueDetailPresenter;
    m_currentIssueDetailPresenter = issueDetailPresenter(nullptr, event);
    // Of a quick run of events selected, only the last one's issue is fetched and shown: a
    // detail left before its event came to be shown drops it, and goes.
    if (previous && previous != m_currentIssueDetailPresenter && previous->cancelPendingEvent() && !previous->issue()) {
        for (auto it = m_issueDetailPresenters.cbegin(); it != m_issueDetailPresenters.cend(); ++it) {
            if (it.value() == previous) {
                forget(it.key());
                break;
            }
        }
    }
    if (m_currentIssueDetailPresenter)
        m_currentIssueDetailPresenter->refresh(false);
    if (MainWindowControllerProtocol *controller = windowController()) {
        if (m_currentIssueDetailPresenter)
            controller->showIssueDetail(m_currentIssueDetailPresenter->viewController());
        controller->expandIssueDetail();
    }
    if (m_mainView) {
        if (KanbanPresenterProtocol *kanban = m_mainView->kanbanModule())
            kanban->deselectAllIssues();
    }
}

void MainWindowPresenter::eventsUnreadCountDidChange(qint64 count)
{
    if (MainWindowControllerProtocol *controller = windowController())
        controller->setEventsBadge(count);
}

void MainWindowPresenter::userNotificationCenterDidActivate(const QString &notificationId, const QVariantMap &userInfo)
{
    if (MainWindowControllerProtocol *controller = windowController())
        controller->showEventsPanel();
    UserNotificationCenter::defaultCenter().removeDeliveredNotification(notificationId);
    const QVariant id = userInfo.value(QStringLiteral("id"));
    const QVariant idURN = userInfo.value(QStringLiteral("idURN"));
    // A cloud event by its number, a server event by its feed id.
    if (id.typeId() == QMetaType::LongLong && m_events)
        m_events->selectEvent(id.toLongLong());
    else if (idURN.typeId() == QMetaType::QString && m_events)
        m_events->selectEvent(idURN.toString());
}

void MainWindowPresenter::hasToggledAutoSync()
{
    if (m_mainView)
        m_mainView->synchronize();
}

void MainWindowPresenter::hasToggledTimeTracking()
{
    if (m_currentIssueDetailPresenter)
        m_currentIssueDetailPresenter->reloadAllCells();
    if (wireframe()) {
        for (IssueDetailPresenterProtocol *presenter : wireframe()->issueWindowPresenters())
            presenter->reloadAllCells();
    }
}

void MainWindowPresenter::signInWindowDidSignIn(Account *account)
{
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->endSignInSheet(controller);
    configure(account);
}

// The interactor's reports

void MainWindowPresenter::showError(const ZuvoDataKitError &error)
{
    if (MainWindowControllerProtocol *controller = windowController())
        controller->handle(error);
}

void MainWindowPresenter::didFetchServerVersion(const QString &version)
{
    if (m_setProfile)
        m_setProfile(QStringLiteral("Jira Version"), version);
}

void MainWindowPresenter::connectionDidChange(NetworkConnection connection)
{
    MainWindowControllerProtocol *controller = windowController();
    if (!controller)
        return;
    const bool offline = connection == NetworkConnection::none;
    controller->setNoConnectivityVisible(offline);
    if (offline)
        controller->hideLoader();
}

void MainWindowPresenter::presentSignInSheet()
{
    MainWindowControllerProtocol *controller = windowController();
    if (!controller || !wireframe())
        return;
    const auto self = weak_from_this();
    wireframe()->presentSignInSheet(controller, [self](Account *account) {
        if (const auto presenter = self.lock())
            presenter->signInWindowDidSignIn(account);
    });
}
