// The main window's toolbar and menu actions, its loader, and what it answers as the delegate
// of the issue detail, issue creation, the query builder, the create-sprint sheet, the
// quick-filter bar, the activity list, notifications, preferences, sign-in and the interactor.
#include "Modules/MainWindow/MainWindowPresenter.h"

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
#include "Services/UserNotificationCenter.h"
#include "Support/DataKitStrings.h"

#include <QTimer>

#include <utility>

// Toolbar and menu actions

void MainWindowPresenter::refresh()
{
    // Each of the four parts is asked on its own and skipped when it is missing, so a window
    // without an interactor or an open detail still refreshes the rest.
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
        // Saved before m_mainView->search() below, while the main view still reports the mode the
        // user came from. The favourite flag is saved with it, because endSearch() passes both
        // back to the sidebar handlers.
        m_beforeSearch = m_mainView->lastUserRequestViewMode();
        m_beforeSearchIsFavorite = m_selectionIsFavorite;
    }
    if (controller) {
        // Only the title uses the trimmed text; the main view gets it as typed. For "  bug " the
        // title reads "Search: bug" while the view searches "  bug ". Missing or blank text gives
        // the plain "Search" title.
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
    // Outside a search this does nothing, so a call that comes when no search is shown leaves the
    // present view alone.
    if (!m_mainView || m_mainView->viewMode().kind() != MainViewViewMode::Kind::search)
        return;
    // Taken out as it is read, so a saved mode is restored at most once and cannot return after a
    // later search.
    const std::optional<MainViewViewMode> before = std::exchange(m_beforeSearch, std::nullopt);
    using Kind = MainViewViewMode::Kind;
    // A missing saved mode counts as none. The branches below use before-> only for other kinds,
    // so the empty optional is not dereferenced.
    const Kind kind = before ? before->kind() : Kind::none;
    // Shown again as the sidebar shows it: title, toolbar, menus and content.
    if ((kind == Kind::kanban || kind == Kind::backlogBoard) && !before->board()->isDeleted()) {
        // The board is selected first even for a backlog: showBacklogView() takes no board and
        // works on what the main view already has. A board deleted during the search fails the
        // test above and ends at showNoSelection().
        sidebarDidSelectBoard(before->board(), m_beforeSearchIsFavorite);
        if (kind == Kind::backlogBoard)
            showBacklogView();
        return;
    }
    // The project and the issue list follow the board's rule: one that was deleted while the
    // search was shown is not reopened.
    if (kind == Kind::backlogProject && !before->project()->isDeleted())
        return sidebarDidSelectProject(before->project(), m_beforeSearchIsFavorite);
    if (kind == Kind::issueList && !before->issueList()->isDeleted())
        return sidebarDidSelectIssueList(before->issueList());
    // Nothing was shown before: the window says so again.
    showNoSelection();
}

void MainWindowPresenter::showBoardView()
{
    MainWindowControllerProtocol *controller = windowController();
    // The steps here run in order: menu state, search field, content, then the detail width, which
    // depends on the mode the content has just taken.
    if (SortByGroupByMenu *menu = sortByGroupByMenu())
        menu->setState(SortByGroupByMenu::State::kanban);
    if (controller)
        controller->clearSearchField();
    if (m_mainView)
        m_mainView->showKanban();
    // Read after showKanban(), since the view mode decides which stored width applies. With
    // nothing stored, or a stored 0, the default width is used.
    if (controller && m_mainView)
        controller->setIssueDetailWidth(issueDetailWidth(m_mainView->viewMode()).value_or(defaultIssueDetailWidth));
    const auto self = weak_from_this();
    // Put off until control returns to the event loop, so the pane is judged by the detail that is
    // current then, not now. The weak pointer lets the presenter go in the meantime, and the
    // controller is asked for afresh.
    QTimer::singleShot(0, [self] {
        const auto presenter = self.lock();
        if (!presenter)
            return;
        MainWindowControllerProtocol *later = presenter->windowController();
        const auto &current = presenter->m_currentIssueDetailPresenter;
        // A detail presenter that holds no issue counts as no detail, so an empty pane is hidden
        // while one showing an issue stays open.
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
    // As in showBoardView(), the width is looked up only after the content has changed; a backlog
    // has its own setting, apart from the board's.
    if (controller && m_mainView)
        controller->setIssueDetailWidth(issueDetailWidth(m_mainView->viewMode()).value_or(defaultIssueDetailWidth));
}

void MainWindowPresenter::storeIssueDetailWidth(double width)
{
    if (!m_mainView)
        return;
    // One width is kept for boards and one for both kinds of backlog, so resizing the pane on a
    // board does not change it on a backlog.
    switch (m_mainView->viewMode().kind()) {
    case MainViewViewMode::Kind::kanban:
        m_writeSetting(kanbanIssueDetailWidthKey, width);
        break;
    case MainViewViewMode::Kind::backlogProject:
    case MainViewViewMode::Kind::backlogBoard:
        m_writeSetting(backlogIssueDetailWidthKey, width);
        break;
    // A search, an issue list and an empty window store nothing. The first two open with a width
    // read from the board's or the backlog's setting, as issueDetailWidth() chooses.
    default:
        break;
    }
}

std::optional<double> MainWindowPresenter::issueDetailWidth(const MainViewViewMode &mode) const
{
    QString key;
    // A search borrows the board's width and an issue list the backlog's; an empty window has
    // none, and the caller falls back to its default.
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
    // A setting that is missing or not a number leaves ok false, and 0 is treated as not set. A
    // stored 412.5 comes back as 412.5, a stored 0 as no value.
    const float width = setting(key).toFloat(&ok);
    if (!ok || width == 0)
        return std::nullopt;
    return static_cast<double>(width);
}

void MainWindowPresenter::setFavourite(bool favourite)
{
    if (favourite) {
        // Only adding is tracked, and it is tracked even when there is no sidebar. The node that
        // changes is the one selected in the sidebar, not one passed in.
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
    // Columns can be hidden only while a board is shown as kanban; in a backlog or a search the
    // call has no effect.
    if (mode.kind() != MainViewViewMode::Kind::kanban || !mode.board())
        return;
    Column *found = nullptr;
    for (Column *column : mode.board()->columns()) {
        // The match is exact and case-sensitive, and the first column of that name wins, so of two
        // columns both called "Done" only the earlier one is changed.
        if (column->name() == name) {
            found = column;
            break;
        }
    }
    if (!found)
        return;
    // The model is changed first and the view told after. The column therefore keeps its new state
    // even when there is no kanban module to redraw it.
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
    // A sprint needs a board, so a project's backlog, an issue list and a search open no sheet.
    // The sheet reports back through createSprintDidCreate() or createSprintDidCancel(), which
    // both end it.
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
    // No draft and no files are passed, unlike createSubtask() and cloneIssue(), which hand over a
    // draft. This presenter is the delegate in all three cases.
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
    // Goes with connectionDidChange(), which hides the loader when the network is lost: without
    // this check a later request would bring it back while offline. hideLoader() has no such
    // check, so hiding works in either state.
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
    // This route returns before the board selection and the pane are touched, so the main window
    // keeps showing what it did.
    if (asking && wireframe()->isIssueWindowOpen(asking)) {
        wireframe()->openIssueWindow(issue, false);
        return;
    }
    if (m_mainView) {
        // Marks the issue on the board as well, so that the selection agrees with the detail about
        // to appear, also when the issue was opened from elsewhere.
        if (KanbanPresenterProtocol *kanban = m_mainView->kanbanModule())
            kanban->select(issue);
    }
    MainWindowControllerProtocol *controller = windowController();
    if (!controller)
        return;
    const auto self = weak_from_this();
    // The old detail is hidden first and replaced only in the completion, so the content does not
    // change in a pane still on view. The presenter is held weakly, as the window may close before
    // the completion runs.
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
    // Only the board sorts issues into columns, so an update matters here just when a kanban
    // module exists; it then places the issue anew.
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
    // The id and key are read here and passed on as values, so the steps that follow do not need
    // the issue object.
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
    // Either the id or the key is enough, and an unset one is ignored. Id 0 with key "ABC-7"
    // matches by key alone; id 10042 with an empty key matches by id alone. Without the guards,
    // two issues lacking a key would be taken for the same one.
    const auto isTheIssue = [issueId, &issueKey](const Issue *issue) {
        return issue && ((issueId > 0 && issue->id() == issueId) || (!issueKey.isEmpty() && issue->key() == issueKey));
    };
    if (m_currentIssueDetailPresenter && isTheIssue(m_currentIssueDetailPresenter->issue())) {
        if (MainWindowControllerProtocol *controller = windowController())
            controller->removeIssueDetailContent();
    }
    // Reloaded whether or not the pane showed the issue, since the content may list it anyway.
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
    // The sheet ends only once the sidebar has made the list, so the result must be checked before
    // endContainerSheet().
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
    // No result is read here, unlike in saveIssueList(), so the sheet ends straight after the
    // filter is handed over.
    if (m_quickFilter)
        m_quickFilter->createQuickFilter(name, query);
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->endContainerSheet(controller);
}

void MainWindowPresenter::createQueryDidClose()
{
    // Shared by the query builder and the create-sprint sheet: both are container sheets on this
    // window, so one call ends either.
    if (MainWindowControllerProtocol *controller = windowController(); controller && wireframe())
        wireframe()->endContainerSheet(controller);
}

void MainWindowPresenter::sidebarDidRequestNewIssueList()
{
    presentQueryBuilder(false);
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
    // The detail is asked for by event, with no issue, because the issue may still have to be
    // fetched.
    m_currentIssueDetailPresenter = issueDetailPresenter(nullptr, event);
    // Of a quick run of events selected, only the last one's issue is fetched and shown: a
    // detail left before its event came to be shown drops it, and goes.
    if (previous && previous != m_currentIssueDetailPresenter && previous->cancelPendingEvent() && !previous->issue()) {
        // The presenters are stored under a key that is not at hand here, so the entry is searched
        // for by value. The loop stops right after forget(), which may change the container being
        // walked. A previous detail that already has an issue is kept.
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
        // The pane now follows the activity list, so a card left selected on the board would point
        // to a different issue than the one shown.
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
    // The stored type decides, not whether the value could be converted: only a 64-bit integer id
    // selects by number. A missing key gives an invalid value that matches neither test, so just
    // the panel is shown.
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
    // The pane's detail and those of the separate issue windows are held in different places, so
    // both must be told for the change to show everywhere.
    if (m_currentIssueDetailPresenter)
        m_currentIssueDetailPresenter->reloadAllCells();
    if (wireframe()) {
        for (IssueDetailPresenterProtocol *presenter : wireframe()->issueWindowPresenters())
            presenter->reloadAllCells();
    }
}

void MainWindowPresenter::signInWindowDidSignIn(Account *account)
{
    // Ended before configure() runs, because the wireframe does not present a second sign-in sheet
    // on a window that still shows one.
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
    // Losing the network also clears a loader already running. Getting it back only removes the
    // notice; the loader returns with the next showLoader().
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
    // The user may take any time to sign in, so the callback holds the presenter weakly and does
    // nothing if the window has gone.
    wireframe()->presentSignInSheet(controller, [self](Account *account) {
        if (const auto presenter = self.lock())
            presenter->signInWindowDidSignIn(account);
    });
}
