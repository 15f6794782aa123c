#pragma once

// The seams between the parts of a board column module: its presenter, interactor, data
// managers, view controller and wireframe.

#include "Operations/ConcurrentOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Board;
class Column;
class Issue;
class IssueArrayController;
class IssueTransition;
class IssueType;
class JiraAPIClientProtocol;
class KanbanColumnPresenterProtocol;
class ManagedObjectContext;
class PickStatusWindowWireframeDelegate;
class Project;
class QObject;
class Sprint;
class Status;
class User;

// What a step of a chain reports: its kind, and its error when it failed.
using KanbanColumnOperationCompletion
    = std::function<void(ConcurrentOperation::Kind, std::optional<ZuvoDataKitError>)>;
// The outcome of one request sent straight through the REST client.
using KanbanColumnAnswerCompletion = std::function<void(std::optional<ZuvoDataKitError>)>;

// The store's side of the module, on the main context.
class KanbanColumnLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // The issue being created in the column, or none.
    virtual Issue *pendingIssue(Column *column) = 0;
    // The issue's transition to the status (the same status id), or none.
    virtual IssueTransition *transition(Issue *issue, Status *status) = 0;
};

class KanbanColumnLocalDataManagerOutputProtocol
{
public:
    virtual ~KanbanColumnLocalDataManagerOutputProtocol() = default;
};

// The server's side: the column's serial queue of operation chains, and the rank, backlog
// and delete requests that go straight through the REST client. Main thread only.
class KanbanColumnRemoteDataManagerInputProtocol
{
public:
    virtual ~KanbanColumnRemoteDataManagerInputProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;

    // Queues the creation of the pending issue: create, then the move into the sprint (or,
    // on cloud sites, onto the board), the fetch of its parent, the transition to the
    // status and the fetch of the issue. Every step reports through the completion.
    virtual void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
        std::optional<qint64> boardId, std::optional<qint64> sprintId, Status *status, Column *column,
        ManagedObjectContext *context, KanbanColumnOperationCompletion completion)
        = 0;
    // Queues the transition of the issue to the status and column, then a fetch of it.
    virtual void transition(Issue *issue, Status *status, Column *column, ManagedObjectContext *context,
        KanbanColumnOperationCompletion completion)
        = 0;
    // Cancels what is left of the issue creations in the queue; transitions stay.
    virtual void cancelIssueCreation() = 0;

    virtual void rank(const QList<Issue *> &issues, Issue *before, Issue *after, qint64 rankCustomFieldId,
        KanbanColumnAnswerCompletion completion)
        = 0;
    virtual void cloudMoveToBacklog(const QList<Issue *> &issues, Board *board) = 0;
    // Server scrum boards: out of the sprint.
    virtual void serverMoveToBacklog(const QList<Issue *> &issues, qint64 sprintId, Board *board) = 0;
    // Server Kanban boards: to the backlog column.
    virtual void serverMoveToBacklogColumn(const QList<Issue *> &issues, qint64 backlogColumnId, Board *board)
        = 0;
    virtual void deleteIssue(Issue *issue) = 0;
};

// The remote data manager's reports to the interactor, on the main thread.
class KanbanColumnRemoteDataManagerOutputProtocol
{
public:
    virtual ~KanbanColumnRemoteDataManagerOutputProtocol() = default;

    // The last step of a creation: the created issue's object id.
    virtual void didCreateIssue(const ObjectId &objectID, ConcurrentOperation::Kind kind) = 0;
    // The site made the issue, but the store could not keep it; the error names it.
    virtual void didCreateIssueNotKept(const ZuvoDataKitError &error) = 0;
    virtual void didFailToCreateIssue(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) = 0;
    // The issue is null when it left the store while the request ran.
    virtual void didDeleteIssue(Issue *issue) = 0;
    virtual void didFailToDeleteIssue(const ZuvoDataKitError &error) = 0;
    // The issues still in the store; the board is null when it left the store meanwhile.
    virtual void didMoveIssuesToBacklog(const QList<Issue *> &issues, Board *board) = 0;
    virtual void didFailToMoveIssuesToBacklog(const ZuvoDataKitError &error) = 0;
};

// What the presenter asks of the interactor, on the main thread. The requests that end in
// reports answer how many reports will come (or came while the call ran), so that the
// presenter hides the loader as often as it shows it.
class KanbanColumnInteractorInputProtocol
{
public:
    virtual ~KanbanColumnInteractorInputProtocol() = default;

    // The store's main context; none without a local data manager.
    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    virtual Issue *pendingIssue(Column *column) = 0;
    // Deletes the pending issue from the main context, without saving.
    virtual void deletePendingIssue(Issue *issue) = 0;
    // The signed-in user.
    virtual User *currentUser() const = 0;

    // True when the issue has a transition to one of the statuses or already stands in one.
    virtual bool canMove(Issue *issue, const QList<Status *> &statuses) = 0;
    // Whether the board has a backlog that issues can be moved to, for the account's kind.
    virtual bool canMoveToBacklog(Board *board) const = 0;

    virtual Issue *createPendingIssue(Column *column, Project *project, IssueType *issueType) = 0;
    virtual void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields, Board *board,
        Sprint *sprint, Status *status, Column *column)
        = 0;
    virtual void cancelIssueCreation() = 0;
    virtual void transition(
        Issue *issue, Status *status, Column *column, KanbanColumnOperationCompletion completion)
        = 0;
    // True when the completion will be called (or was, for a key without a field id).
    virtual bool rank(const QList<Issue *> &issues, Issue *before, Issue *after,
        const std::optional<QString> &rankCustomFieldKey, KanbanColumnAnswerCompletion completion)
        = 0;
    virtual int moveToBacklog(const QList<Issue *> &issues, Board *board) = 0;
    virtual int deleteIssues(const QList<Issue *> &issues) = 0;
};

// The interactor's reports to the presenter, on the main thread.
class KanbanColumnInteractorOutputProtocol
{
public:
    virtual ~KanbanColumnInteractorOutputProtocol() = default;

    // A step of an issue creation failed.
    virtual void didFail(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) = 0;
    // The created issue, in the main context.
    virtual void didFinish(Issue *issue, ConcurrentOperation::Kind kind) = 0;
    // The site made the issue, but the store could not keep it; the error names it.
    virtual void didCreateIssueNotKept(const ZuvoDataKitError &error) = 0;
    // Null when the issue left the store before the answer came.
    virtual void didDelete(Issue *issue) = 0;
    virtual void didFailToDelete(const ZuvoDataKitError &error) = 0;
    // A move to the backlog failed, or left issues behind.
    virtual void didFail(const ZuvoDataKitError &error) = 0;
    virtual void didMoveToBacklog(const QList<Issue *> &issues) = 0;
};

// The column's view controller, as the presenter sees it.
class KanbanColumnViewControllerProtocol
{
public:
    virtual ~KanbanColumnViewControllerProtocol() = default;

    // The table shows the array controller's rows and shares its selection.
    virtual void bind(IssueArrayController *arrayController) = 0;
    // The rows inside the table's visible area, ascending.
    virtual QList<int> visibleRows() const = 0;
    // Makes the table the focus of its window.
    virtual void focusTable() = 0;
    // Forgets the measured heights of the issues and measures the rows again, without
    // animation.
    virtual void noteHeightsChanged(const QList<int> &rows, const QList<qint64> &issueIds) = 0;
    virtual void reloadData() = 0;
    virtual void scrollRowToVisible(int row) = 0;
    // Asks before deleting: the confirm button hands the issues back to deleteIssues().
    virtual void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) = 0;
    virtual void showAlert(const QString &title, const QString &message) = 0;
    // Shows the error as a sheet on the window.
    virtual void handle(const ZuvoDataKitError &error) = 0;
};

// One column module as its wireframe builds it for the board: its presenter and its view
// controller (a widget, null when the module has none).
struct KanbanColumnModule
{
    std::shared_ptr<KanbanColumnPresenterProtocol> presenter;
    QObject *viewController = nullptr;
};

// The column's wireframe: the status picker sheet.
class KanbanColumnWireframeProtocol
{
public:
    virtual ~KanbanColumnWireframeProtocol() = default;

    virtual void presentPickStatus(KanbanColumnViewControllerProtocol *viewController,
        const QList<Status *> &statuses, const QList<Issue *> &issues, int row, Column *fromColumn,
        const std::weak_ptr<PickStatusWindowWireframeDelegate> &delegate)
        = 0;
    virtual void dismissPickStatus(KanbanColumnViewControllerProtocol *viewController) = 0;
};
