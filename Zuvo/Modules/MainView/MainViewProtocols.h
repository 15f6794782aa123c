#pragma once

// The seams between the parts of the central view module: its presenter, interactor,
// data managers and view controller, and the main window presenter above it.

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/SortByMenuItem.h"
#include "Modules/MainView/MainViewViewMode.h"
#include "Modules/MainView/MainViewViewState.h"
#include "Operations/SyncSteps.h"
#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class BacklogPresenterProtocol;
class Board;
class Issue;
class IssueList;
class JiraAPIClientProtocol;
class KanbanPresenterProtocol;
class ManagedObjectContext;
class Project;
class Query;
class QuickFilter;
class Sprint;
class User;

enum class MainViewSyncType { full, incremental };

// Starts the five synchronisation chains on the module's queue. Every chain request
// answers whether it was queued: not while the network cannot be reached. Progress and
// completion are called on the main thread.
class MainViewRemoteDataManagerInputProtocol
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;
    using Completion = std::function<void(MainViewSyncOperation, std::optional<ZuvoDataKitError>)>;

    virtual ~MainViewRemoteDataManagerInputProtocol() = default;

    virtual bool fullSyncBoard(qint64 boardId, ManagedObjectContext *workerContext, Progress progress,
        Completion completion)
        = 0;
    virtual bool incrementalSyncBoard(qint64 boardId, ManagedObjectContext *workerContext, Completion completion)
        = 0;
    virtual bool fullSyncProject(qint64 projectId, ManagedObjectContext *workerContext, Progress progress,
        Completion completion)
        = 0;
    virtual bool incrementalSyncProject(qint64 projectId, ManagedObjectContext *workerContext, Completion completion)
        = 0;
    virtual bool syncIssueList(const QString &issueListUUID, ManagedObjectContext *workerContext, Progress progress,
        Completion completion)
        = 0;
    // True when the queue holds no operation other than cancelled ones, which are left
    // over from replaced chains and finish without reporting.
    virtual bool isIdle() = 0;
    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
};

// The local store's side of the module, on the main context.
class MainViewLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // Forgets what was synchronised of the board (time, columns, capabilities, links to
    // projects, sprints and backlog issues), so that its next synchronisation is a full one.
    virtual void resetBoard(Board *board) = 0;
    virtual void resetProject(Project *project) = 0;
    virtual bool hasNoIssues(IssueList *issueList, User *currentUser, ManagedObjectContext &context) = 0;
};

// What the presenter asks of the interactor. The sync requests answer whether a report
// will come (a chain was queued, or a failure reported): false when nothing will.
class MainViewInteractorInputProtocol : public CoreDataStackService
{
public:
    virtual bool syncBoard(Board *board, MainViewSyncType type) = 0;
    virtual bool syncProject(Project *project, MainViewSyncType type) = 0;
    virtual bool syncIssueList(IssueList *issueList) = 0;
    virtual bool hasNoLocalIssues(IssueList *issueList) = 0;
    // Records the start of the board's last synchronisation as its lastFullSync, and saves.
    virtual void markBoardSynced(Board *board) = 0;
    virtual void markProjectSynced(Project *project) = 0;
    virtual void resetBoard(Board *board) = 0;
    virtual void resetProject(Project *project) = 0;
    // True when no synchronisation operation is queued or running; also without a remote
    // data manager.
    virtual bool isIdle() = 0;
};

// The reports of the synchronisations, on the main thread.
class MainViewInteractorOutputProtocol
{
public:
    virtual ~MainViewInteractorOutputProtocol() = default;

    virtual void boardSyncDidProgress(Board *board, qint64 done, qint64 total) = 0;
    virtual void boardSyncDidComplete(Board *board, MainViewSyncType type, MainViewSyncOperation operation) = 0;
    virtual void boardSyncDidFail(
        Board *board, MainViewSyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error)
        = 0;
    virtual void projectSyncDidProgress(Project *project, qint64 done, qint64 total) = 0;
    virtual void projectSyncDidComplete(Project *project, MainViewSyncType type, MainViewSyncOperation operation) = 0;
    virtual void projectSyncDidFail(
        Project *project, MainViewSyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error)
        = 0;
    virtual void issueListSyncDidProgress(qint64 done, qint64 total) = 0;
    virtual void issueListSyncDidComplete(IssueList *issueList, MainViewSyncOperation operation) = 0;
    virtual void issueListSyncDidFail(IssueList *issueList, const ZuvoDataKitError &error) = 0;
};

class MainViewPresenterProtocol;

// The view controller as the presenter sees it; errors are shown as sheets on its window
// (ErrorHandler::handle).
class MainViewViewControllerProtocol : public Alertable, public ErrorHandler
{
public:
    // What the area shows: a child module's view controller (a widget; anything else is
    // ignored), or a state.
    class Content
    {
    public:
        static Content viewController(QObject *viewController) { return Content(QPointer<QObject>(viewController)); }
        static Content state(const MainViewViewState &state) { return Content(state); }

        // Null for a state, and for a missing child.
        QObject *viewController() const
        {
            const auto *child = std::get_if<QPointer<QObject>>(&m_value);
            return child ? child->data() : nullptr;
        }
        const MainViewViewState *state() const { return std::get_if<MainViewViewState>(&m_value); }

    private:
        explicit Content(std::variant<QPointer<QObject>, MainViewViewState> value)
            : m_value(std::move(value))
        { }
        std::variant<QPointer<QObject>, MainViewViewState> m_value;
    };

    virtual void setPresenter(const std::weak_ptr<MainViewPresenterProtocol> &presenter) = 0;
    virtual void show(const Content &content) = 0;
};

// The main window presenter, as the central view reaches it.
class MainViewPresenterDelegate
{
public:
    virtual ~MainViewPresenterDelegate() = default;

    // resetCounter true sets the window loader's counter to one; false adds one.
    virtual void showLoader(bool resetCounter) = 0;
    // Balances one showing of the loader.
    virtual void hideLoader() = 0;
    virtual void hideIssueDetail() = 0;
    // The request changed or its synchronisation finished: the window sets its toolbar and
    // quick filters for it, and reloads the sidebar unless keepSidebar.
    virtual void viewModeDidUpdate(bool keepSidebar) = 0;
    virtual void openIssueWindow(Issue *issue, bool reload) = 0;

    // What the child modules read and report through the central view: the window's
    // filter text and sort and group choices (none when the window has none), an issue
    // selected in a child module, issues that changed or were deleted, and a search to keep
    // as an issue list.
    virtual std::optional<QString> filterText() const { return std::nullopt; }
    virtual std::optional<SortByMenuItem> sortBy() const { return std::nullopt; }
    virtual std::optional<GroupByMenuItem> groupBy() const { return std::nullopt; }
    virtual void selectIssue(Issue *) { }
    virtual void refreshIssueDetails(const QList<Issue *> &) { }
    virtual void refreshListIssueDetails(const QList<Issue *> &) { }
    virtual void issueDidDelete(Issue *) { }
    virtual void saveIssueList(const QString &, const Query &) { }
};

// The central view's presenter, as the main window and the view controller drive it.
class MainViewPresenterProtocol
{
public:
    virtual ~MainViewPresenterProtocol() = default;

    virtual void setDelegate(const std::weak_ptr<MainViewPresenterDelegate> &delegate) = 0;
    virtual void viewDidLoad() = 0;

    virtual void showBoard(Board *board) = 0;
    virtual void showProject(Project *project) = 0;
    virtual void showIssueList(IssueList *issueList) = 0;
    virtual void search(const QString &text) = 0;
    virtual void showKanban() = 0;
    virtual void showBacklog() = 0;
    virtual void reloadData() = 0;
    virtual void resetAndResync() = 0;
    virtual void synchronize() = 0;
    virtual void syncShownBoardOrProject() = 0;
    virtual void openIssueInNewWindow(Issue *issue) = 0;
    virtual void restoreLastUserRequestViewMode(bool keepSidebar) = 0;

    virtual MainViewViewMode viewMode() const = 0;
    virtual void setViewMode(const MainViewViewMode &viewMode) = 0;
    virtual std::optional<MainViewViewMode> lastUserRequestViewMode() const = 0;
    // Stops the auto-sync timer for good (the window's tear-down).
    virtual void stopAutoSync() = 0;

    // The board module, once there is one.
    virtual KanbanPresenterProtocol *kanbanModule() const { return nullptr; }
    // The backlog module, once there is one.
    virtual BacklogPresenterProtocol *backlogModule() const { return nullptr; }
    // The quick-filter bar's choices and the filter text, handed to the shown module.
    virtual void applyQuickFilters(const QList<QuickFilter *> &, const std::optional<QList<Sprint *>> &,
        const std::optional<QStringList> &, const std::optional<QString> &)
    { }
    // The window's sort and group choice, handed to the shown module.
    virtual void sortDidChange(const SortByMenuItem &, const GroupByMenuItem &) { }
    // The distinct sprints of the search results.
    virtual std::optional<QList<Sprint *>> searchSprints() const { return std::nullopt; }
};
