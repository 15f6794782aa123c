/*
 * Replaces the collaborators of the main window's presenter with fakes and declares the fixture
 * that holds them together. A call from the presenter reaches a fake, which appends a short line
 * to the common log, and a test compares the lines added since a mark. Some fakes also keep state
 * that the presenter reads back, such as the central view's mode, and public fields let a test
 * choose the answers or fire a kept callback. The wording of a log line is therefore part of what
 * tests can compare, so changing it affects them.
 */
#pragma once

#include "../MainView/MainViewTestSupport.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/MainWindowProtocols.h"
#include "Modules/MainWindow/MainWindowSidebarProtocol.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/SortByGroupByMenuDelegate.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Modules/Sidebar/SidebarPresenterDelegate.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Every fake writes what it was asked into one shared log, so that tests read the order of
// the presenter's calls across its collaborators.
using CallLog = std::shared_ptr<QStringList>;

// Logs the presenter's orders to the window and does no layout. It owns a SortByGroupByMenu and is
// that menu's delegate, so a choice made in the menu comes back here and goes on to onSort. The
// queries at the end give fixed answers that don't follow the logged calls: after
// showEventsPanel(), isEventsPanelVisible() is still false.
class FakeWindowController final : public QObject, public MainWindowControllerProtocol, public SortByGroupByMenuDelegate
{
public:
    // The delegate is set in the body, when the menu member has already been constructed.
    explicit FakeWindowController(CallLog log) : m_log(std::move(log)) { menu.setDelegate(this); }

    // The menu's choices, as the window controller passes them on.
    void sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override
    {
        // A choice is dropped while no handler is set; calling an empty std::function would throw.
        if (onSort)
            onSort(sortBy, groupBy);
    }
    // Set by whoever wants the menu's choices, for instance to pass them to the presenter under
    // test.
    std::function<void(const SortByMenuItem &, const GroupByMenuItem &)> onSort;

    // No title and an empty title both log "title " with the trailing space, so the log can't tell
    // them apart.
    void setTitle(const std::optional<QString> &title) override { m_log->append(QStringLiteral("title ") + title.value_or(QString())); }
    SortByGroupByMenu *sortByGroupByMenu() override { return &menu; }
    void addPane(Pane pane, QObject *viewController) override
    {
        // The pane is logged as its enum number, so reordering the enum changes the log. The
        // sidebar fake's view in a pane numbered 0 gives "addPane 0 sidebar"; a null view
        // controller leaves the name empty.
        m_log->append(QStringLiteral("addPane %1 %2").arg(int(pane)).arg(viewController ? viewController->objectName() : QString()));
    }
    void addIssueDetailContainer() override { m_log->append(QStringLiteral("addIssueDetailContainer")); }
    void addTitlebarAccessory(QObject *viewController) override
    {
        m_log->append(QStringLiteral("addTitlebarAccessory ") + (viewController ? viewController->objectName() : QString()));
    }
    // A bool is formatted as a number in these lines, so true gives "setToolbarMinimised 1" and
    // false gives "setToolbarMinimised 0".
    void setToolbarMinimised(bool minimised) override { m_log->append(QStringLiteral("setToolbarMinimised %1").arg(minimised)); }
    void collapseTitlebarAccessory() override { m_log->append(QStringLiteral("collapseTitlebarAccessory")); }
    void setFavouriteEnabled(bool enabled) override { m_log->append(QStringLiteral("favouriteEnabled %1").arg(enabled)); }
    void setFavouriteSelected(bool selected) override { m_log->append(QStringLiteral("favouriteSelected %1").arg(selected)); }
    void setSortEnabled(bool enabled) override { m_log->append(QStringLiteral("sortEnabled %1").arg(enabled)); }
    void setViewTypeEnabled(bool enabled) override { m_log->append(QStringLiteral("viewTypeEnabled %1").arg(enabled)); }
    void setBacklogSegmentEnabled(bool enabled) override { m_log->append(QStringLiteral("backlogSegmentEnabled %1").arg(enabled)); }
    void selectViewTypeSegments(bool board, bool backlog) override
    {
        m_log->append(QStringLiteral("segments %1 %2").arg(board).arg(backlog));
    }
    void deselectViewTypeSegments() override { m_log->append(QStringLiteral("deselectSegments")); }
    void clearSearchField() override { m_log->append(QStringLiteral("clearSearchField")); }
    void setNoConnectivityVisible(bool visible) override { m_log->append(QStringLiteral("noConnectivity %1").arg(visible)); }
    void setEventsBadge(qint64 count) override { m_log->append(QStringLiteral("eventsBadge %1").arg(count)); }
    // The completion runs before this call returns, with no animation in between. The line is
    // logged first, so whatever the completion logs follows "hideIssueDetail". An empty completion
    // is allowed.
    void hideIssueDetail(std::function<void()> completion) override
    {
        m_log->append(QStringLiteral("hideIssueDetail"));
        if (completion)
            completion();
    }
    // Logs and completes in the same order as hideIssueDetail(), so a test needs no event loop to
    // reach the steps that follow.
    void expandIssueDetail(std::function<void()> completion) override
    {
        m_log->append(QStringLiteral("expandIssueDetail"));
        if (completion)
            completion();
    }
    void showIssueDetail(QObject *viewController) override
    {
        m_log->append(QStringLiteral("showIssueDetail ") + (viewController ? viewController->objectName() : QString()));
    }
    void removeIssueDetailContent() override { m_log->append(QStringLiteral("removeIssueDetailContent")); }
    // A whole number is written without decimals: 350.0 gives "issueDetailWidth 350".
    void setIssueDetailWidth(double width) override { m_log->append(QStringLiteral("issueDetailWidth %1").arg(width)); }
    void showEventsPanel() override { m_log->append(QStringLiteral("showEventsPanel")); }
    void showLoader(bool resetCounter) override { m_log->append(QStringLiteral("showLoader %1").arg(resetCounter)); }
    void hideLoader() override { m_log->append(QStringLiteral("hideLoader")); }
    // Only the title is kept. The message is ignored and the callback is not called, so nothing
    // that depends on the alert being answered happens.
    void showAlert(const QString &title, const QString &, std::function<void()>) override { m_log->append(QStringLiteral("alert ") + title); }
    void handle(const ZuvoDataKitError &error) override { m_log->append(QStringLiteral("error ") + error.description()); }

    // What the menu asks: not used by the presenter.
    bool isSidebarVisible() const override { return false; }
    bool isEventsPanelVisible() const override { return false; }
    bool isIssueDetailVisible() const override { return false; }
    bool isQuickFiltersBarVisible() const override { return false; }
    void toggleEventsPane() override { }
    void toggleIssueDetailPane() override { }
    void toggleSidebar() override { }
    void setQuickFiltersBarShown(bool) override { }
    bool isToolbarIconOnly() const override { return false; }
    void focusSearchField() override { }
    bool isBoardSegmentEnabled() const override { return false; }
    bool isBacklogSegmentEnabled() const override { return false; }
    std::optional<QList<QAction *>> columnMenuItems() override { return std::nullopt; }
    void addTabbedWindow(QWidget *) override { }
    // The one query in this group that answers true; the other bool queries answer false.
    bool hasPresenter() const override { return true; }
    std::optional<MenuContext::ViewMode> viewMode() const override { return std::nullopt; }
    bool boardHasSprintsEnabled() const override { return false; }
    IssueDetailPresenterProtocol *currentIssueDetailPresenter() const override { return nullptr; }
    void refresh() override { }
    void synchronizeBoardsAndProjects() override { }
    void resetAndResync() override { }
    bool hasBacklog() const override { return false; }
    void collapseAllBacklog() override { }
    void expandAllBacklog() override { }
    void showBoardView() override { }
    void showBacklogView() override { }
    void showCreateSprint() override { }
    void presentQueryBuilder(bool) override { }

    // Public so that a test can make choices in it. The presenter gets a pointer to this member,
    // which is valid only as long as the fake lives.
    SortByGroupByMenu menu;

private:
    CallLog m_log;
};

// Stands for one issue detail pane. Its lines start with the name of its view, so a log with
// several panes shows which of them was called. The delegate and the issue are plain pointers that
// it doesn't own.
class FakeIssueDetail final : public IssueDetailPresenterProtocol
{
public:
    FakeIssueDetail(CallLog log, int serial) : m_log(std::move(log))
    {
        // The serial makes the name unique per wireframe: serial 2 logs lines such as "detail2
        // setIssue".
        view.setObjectName(QStringLiteral("detail%1").arg(serial));
    }

    // The interface's const method hands out a mutable QObject, hence the cast. The object is a
    // member, so the caller must neither delete it nor keep it longer than the fake. The other
    // fakes' views follow the same rule.
    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    Issue *issue() const override { return shown; }
    IssueDetailPresenterDelegate *delegate() const override { return m_delegate; }
    void setDelegate(IssueDetailPresenterDelegate *delegate) override { m_delegate = delegate; }
    // Null is accepted and logged like any other issue; a test that needs to know which one was
    // set reads shown.
    void setIssue(Issue *issue) override
    {
        shown = issue;
        m_log->append(view.objectName() + QStringLiteral(" setIssue"));
    }
    void showEvent(Event *) override { m_log->append(view.objectName() + QStringLiteral(" showEvent")); }
    // An event waits until the test says it is shown (or it is cancelled).
    void debounceSelectEvent(Event *) override
    {
        // Only marks the event as waiting. No timer is started, so the state doesn't change until
        // cancelPendingEvent() or the test changes it.
        pendingEvent = true;
        m_log->append(view.objectName() + QStringLiteral(" debounceSelectEvent"));
    }
    bool cancelPendingEvent() override
    {
        m_log->append(view.objectName() + QStringLiteral(" cancelPendingEvent"));
        // Returns the old flag and clears it in one step. After one debounceSelectEvent() the
        // first cancel answers true and a second one answers false.
        return std::exchange(pendingEvent, false);
    }
    // Answered from a field the test sets; showAllFields() logs the call but leaves the field as
    // it is.
    bool allCustomFieldsAreVisible() const override { return allFields; }
    void showAllFields() override { m_log->append(view.objectName() + QStringLiteral(" showAllFields")); }
    void reloadAllCells() override { m_log->append(view.objectName() + QStringLiteral(" reloadAllCells")); }
    void assignToMe() override { }
    void toggleFlag() override { }
    void toggleWatch() override { }
    void createSubtask() override { }
    void cloneIssue() override { }
    void refresh(bool showLoader) override { m_log->append(view.objectName() + QStringLiteral(" refresh %1").arg(showLoader)); }
    std::optional<QString> clipboardText() const override { return std::nullopt; }
    std::optional<QUrl> issueWebURL() const override { return std::nullopt; }
    void showAssigneePickerFromMenu() override { }
    void showAddWorklogFromMenu() override { }
    void focusCommentField() override { }
    void showAddAttachmentPanel() override { }
    void showDeleteIssueAlert() override { }
    // Set unsaved to true to take the presenter through its path for a pane with unsaved changes.
    bool hasUnsavedChanges() const override { return unsaved; }
    void containerWillClose() override { m_log->append(view.objectName() + QStringLiteral(" containerWillClose")); }

    QObject view;
    Issue *shown = nullptr;
    bool allFields = false;
    bool unsaved = false;
    bool pendingEvent = false;

private:
    CallLog m_log;
    IssueDetailPresenterDelegate *m_delegate = nullptr;
};

// Logs the windows and sheets it is asked for and opens none. The exceptions to plain logging are
// the detail panes, which it really builds as fakes, and the sign-in callback, which it keeps for
// the test.
class FakeWireframe final : public MainWindowWireframeProtocol
{
public:
    explicit FakeWireframe(CallLog log) : m_log(std::move(log)) { }

    // There is no client behind this fake, so a tested path must not need one from it.
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return nullptr; }
    std::shared_ptr<IssueDetailPresenterProtocol> makeIssueDetailPresenter() override
    {
        // The counter is raised before use, so the first pane is "detail1" and built equals the
        // number made so far. The fake keeps no reference to the pane, so its life depends on
        // whoever holds the returned pointer.
        auto detail = std::make_shared<FakeIssueDetail>(m_log, ++built);
        m_log->append(detail->view.objectName() + QStringLiteral(" built"));
        return detail;
    }
    QObject *createModule(MainWindowPresenterDelegate *) override { return nullptr; }
    void openIssueWindow(Issue *issue, bool reload) override
    {
        // Reads the issue's key, so the issue must not be null. For the key ZUV-6 with reload set,
        // the line is "openIssueWindow ZUV-6 1".
        m_log->append(QStringLiteral("openIssueWindow %1 %2").arg(issue->key()).arg(reload));
    }
    void openCreateIssueWindow(Issue *, const QList<QUrl> &, CreateIssuePresenterDelegate *delegate) override
    {
        // Logs 1 or 0 for whether a delegate was passed; the issue and the URLs are not recorded.
        m_log->append(QStringLiteral("openCreateIssueWindow %1").arg(delegate != nullptr));
    }
    // Answers from openKeys alone. openIssueWindow() and closeIssueWindow() don't update that
    // list, so the test adds and removes keys itself. The issue must not be null.
    bool isIssueWindowOpen(Issue *issue) const override { return openKeys.contains(issue->key()); }
    void closeIssueWindow(const QString &issueKey) override { m_log->append(QStringLiteral("closeIssueWindow ") + issueKey); }
    QList<IssueDetailPresenterProtocol *> issueWindowPresenters() const override { return windowPresenters; }
    void presentSignInSheet(MainWindowControllerProtocol *, std::function<void(Account *)> didSignIn) override
    {
        m_log->append(QStringLiteral("presentSignInSheet"));
        // Kept instead of called: the test invokes signIn later to play the end of the sign-in. A
        // second call replaces the callback, and endSignInSheet() doesn't clear it.
        signIn = std::move(didSignIn);
    }
    void endSignInSheet(MainWindowControllerProtocol *) override { m_log->append(QStringLiteral("endSignInSheet")); }
    void presentJQLBuilder(MainWindowControllerProtocol *, bool quickFilter, CreateQueryPresenterDelegate *) override
    {
        m_log->append(QStringLiteral("presentJQLBuilder %1").arg(quickFilter));
    }
    void presentCreateSprint(MainWindowControllerProtocol *, Board *, CreateSprintPresenterDelegate *) override
    {
        m_log->append(QStringLiteral("presentCreateSprint"));
    }
    void endContainerSheet(MainWindowControllerProtocol *) override { m_log->append(QStringLiteral("endContainerSheet")); }

    int built = 0;
    QStringList openKeys;
    // Plain pointers without ownership, so the test must keep the presenters alive while they are
    // listed.
    QList<IssueDetailPresenterProtocol *> windowPresenters;
    std::function<void(Account *)> signIn;

private:
    CallLog m_log;
};

// Logs the sidebar's orders and keeps the delegate, through which a test can report a selection as
// the sidebar would.
class FakeSidebar final : public MainWindowSidebarProtocol
{
public:
    explicit FakeSidebar(CallLog log) : m_log(std::move(log)) { view.setObjectName(QStringLiteral("sidebar")); }

    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    // this-> is needed because the parameter hides the field of the same name. The reference is
    // weak, so it doesn't keep the delegate alive and must be locked before use.
    void setDelegate(const std::weak_ptr<SidebarPresenterDelegate> &delegate) override { this->delegate = delegate; }
    void synchronize() override { m_log->append(QStringLiteral("sidebar synchronize")); }
    void reloadKeepingSelection() override { m_log->append(QStringLiteral("sidebar reloadKeepingSelection")); }
    void addSelectedNodeToFavorites() override { m_log->append(QStringLiteral("sidebar addFavourite")); }
    void removeSelectedNodeFromFavorites() override { m_log->append(QStringLiteral("sidebar removeFavourite")); }
    Result<void, ZuvoDataKitError> createIssueList(const QString &name, const Query &) override
    {
        // Logged before the failure is decided, so a refused list leaves the same line as a saved
        // one and only the result differs.
        m_log->append(QStringLiteral("sidebar createIssueList ") + name);
        if (failLists)
            return ZuvoDataKitError::custom(QStringLiteral("Title"), QStringLiteral("the list was not saved"));
        return {};
    }

    QObject view;
    std::weak_ptr<SidebarPresenterDelegate> delegate;
    // While true, createIssueList() returns an error titled "Title", which lets a test follow the
    // presenter's error path.
    bool failLists = false;

private:
    CallLog m_log;
};

// Logs updates and new filters. Its delegate is discarded, so it can't report a change itself; a
// test sets text and then calls the presenter.
class FakeQuickFilters final : public QuickFiltersTitlebarPresenterProtocol
{
public:
    explicit FakeQuickFilters(CallLog log) : m_log(std::move(log)) { view.setObjectName(QStringLiteral("quickFilters")); }

    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void setDelegate(const std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> &) override { }
    std::optional<QString> filterText() const override { return text; }
    void update(const std::optional<QList<Sprint *>> &sprints) override
    {
        // No list and an empty list are kept apart: nullopt logs "quickFilters no sprints", an
        // empty list logs "quickFilters sprints 0".
        m_log->append(sprints ? QStringLiteral("quickFilters sprints %1").arg(sprints->size()) : QStringLiteral("quickFilters no sprints"));
    }
    void createQuickFilter(const QString &name, const Query &) override { m_log->append(QStringLiteral("createQuickFilter ") + name); }

    // These three answer that nothing is selected: an empty list for the filters, nullopt for the
    // sprints and the assignees.
    QList<QuickFilter *> selectedQuickFilters() const override { return {}; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return std::nullopt; }
    std::optional<QStringList> selectedAssignees() const override { return std::nullopt; }
    QObject view;
    std::optional<QString> text;

private:
    CallLog m_log;
};

// Logs what the activity pane is asked. The delegate is discarded, so no event selection comes
// back from it.
class FakeEvents final : public EventsPresenterProtocol
{
public:
    explicit FakeEvents(CallLog log) : m_log(std::move(log)) { view.setObjectName(QStringLiteral("events")); }

    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void setDelegate(const std::weak_ptr<EventsPresenterDelegate> &) override { }
    void setAccountType(std::optional<AccountType> type) override
    {
        // An absent type is logged as "none"; otherwise the type's raw value is used, so the line
        // depends on that text and not on an enum number.
        m_log->append(type ? QStringLiteral("events accountType ") + rawValue(*type) : QStringLiteral("events accountType none"));
    }
    void updateUnreadCount() override { m_log->append(QStringLiteral("events updateUnreadCount")); }
    void selectEvent(qint64 id) override { m_log->append(QStringLiteral("events selectEvent %1").arg(id)); }
    // Logs with the same prefix as the overload for a number, so the id 7 and the text "7" leave
    // identical lines.
    void selectEvent(const QString &idURN) override { m_log->append(QStringLiteral("events selectEvent ") + idURN); }
    void clearSelection() override { m_log->append(QStringLiteral("events clearSelection")); }

    QObject view;

private:
    CallLog m_log;
};

// The central view: its mode and request are set by the test (or by the calls that set
// them), and every call is logged.
class FakeMainView final : public MainViewPresenterProtocol
{
public:
    explicit FakeMainView(CallLog log) : m_log(std::move(log)) { }

    // The delegate is not kept, so a change of mode here is not announced to the presenter. A test
    // that needs the announcement has to make the call itself.
    void setDelegate(const std::weak_ptr<MainViewPresenterDelegate> &) override { }
    void viewDidLoad() override { }
    void showBoard(Board *board) override
    {
        m_log->append(QStringLiteral("mainView showBoard"));
        // The backlog is chosen only if the board has been fully synced once and
        // showBacklogOfBoards is set. With the flag set and a board not yet synced, the result is
        // still the kanban mode. The board must not be null.
        request = board->hasBeenFullySyncedOnce() && showBacklogOfBoards ? MainViewViewMode::backlogBoard(board)
                                                                          : MainViewViewMode::kanban(board);
        // The mode follows the request at once, without the loading a synchronisation would bring
        // in between.
        mode = *request;
    }
    void showProject(Project *project) override
    {
        m_log->append(QStringLiteral("mainView showProject"));
        // Assigns from right to left, so the mode and the request both become the project's
        // backlog.
        request = mode = MainViewViewMode::backlogProject(project);
    }
    void showIssueList(IssueList *list) override
    {
        m_log->append(QStringLiteral("mainView showIssueList"));
        request = mode = MainViewViewMode::issueList(list);
    }
    // Leaves the mode and the request alone, so a test that needs a search to be shown sets mode
    // itself.
    void search(const QString &text) override { m_log->append(QStringLiteral("mainView search ") + text); }
    void showKanban() override
    {
        m_log->append(QStringLiteral("mainView showKanban"));
        // Acts only when the current mode has a board; with a project or a list shown, the call is
        // logged and the mode stays. The request is not touched, so it can differ from the mode
        // afterwards.
        if (mode.board())
            mode = MainViewViewMode::kanban(mode.board());
    }
    void showBacklog() override
    {
        m_log->append(QStringLiteral("mainView showBacklog"));
        // The counterpart of showKanban(), with the same condition. Unlike showBoard(), it doesn't
        // ask whether the board has been synced.
        if (mode.board())
            mode = MainViewViewMode::backlogBoard(mode.board());
    }
    void reloadData() override { m_log->append(QStringLiteral("mainView reloadData")); }
    void resetAndResync() override { }
    void synchronize() override { m_log->append(QStringLiteral("mainView synchronize")); }
    void syncShownBoardOrProject() override { }
    void openIssueInNewWindow(Issue *) override { }
    void restoreLastUserRequestViewMode(bool) override { }
    MainViewViewMode viewMode() const override { return mode; }
    void setViewMode(const MainViewViewMode &viewMode) override
    {
        // Logs the kind as its enum number, without the board or project it carries. Only mode
        // changes; request still holds the last thing asked for.
        m_log->append(QStringLiteral("mainView setViewMode %1").arg(int(viewMode.kind())));
        mode = viewMode;
    }
    std::optional<MainViewViewMode> lastUserRequestViewMode() const override { return request; }
    void stopAutoSync() override { m_log->append(QStringLiteral("mainView stopAutoSync")); }
    KanbanPresenterProtocol *kanbanModule() const override { return kanban; }
    BacklogPresenterProtocol *backlogModule() const override { return backlog; }
    void sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override
    {
        m_log->append(QStringLiteral("mainView sortDidChange %1 %2").arg(int(sortBy.value())).arg(int(groupBy.value())));
    }
    // An empty list, not nullopt, so the presenter sees a search that has sprints to offer but
    // none in it.
    std::optional<QList<Sprint *>> searchSprints() const override { return QList<Sprint *>(); }

    MainViewViewMode mode = MainViewViewMode::none(MainViewViewState::noSelection());
    // Empty until a board, project or list is shown. Kept apart from mode so that a test can make
    // the two disagree.
    std::optional<MainViewViewMode> request;
    bool showBacklogOfBoards = false;
    // Null unless the test supplies a module; the fake doesn't own it, and the same holds for
    // backlog.
    KanbanPresenterProtocol *kanban = nullptr;
    BacklogPresenterProtocol *backlog = nullptr;

private:
    CallLog m_log;
};

// A presenter wired to fakes over a temporary store, and the settings it reads and writes.
class MainWindowPresenterTestBase : public MainViewStoreTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Only the calls made after this point.
    QStringList callsSince(qsizetype mark) const { return log->mid(mark); }

    // Created with the fixture, so it exists before any fake needs it. A test takes the log's size
    // as a mark before an action: with a mark of 3 and 5 lines in the log, callsSince() returns
    // the last two, and a mark equal to the size gives an empty list.
    CallLog log = std::make_shared<QStringList>();
    QVariantMap settings;
    QStringList events;
    QVariantMap profile;
    // A plain pointer, null at first, unlike the shared pointers below; the fixture's own
    // destruction doesn't delete the object.
    FakeWindowController *window = nullptr;
    std::shared_ptr<FakeWireframe> wireframe;
    std::shared_ptr<FakeSidebar> sidebar;
    std::shared_ptr<FakeQuickFilters> quickFilters;
    std::shared_ptr<FakeMainView> mainView;
    std::shared_ptr<FakeEvents> eventsPresenter;
    // Declared last, so of these members it is released first, while the fixture still holds the
    // fakes it was given. Keep it after them.
    std::shared_ptr<MainWindowPresenter> presenter;
};
