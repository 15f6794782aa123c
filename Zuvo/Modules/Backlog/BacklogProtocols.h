#pragma once

// The seams between the parts of the backlog module: its presenter, interactor, data
// managers and view controller.

#include "IssueCollections/GroupByMenuItem.h"
#include "Operations/ConcurrentOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Board;
class Issue;
class IssueOutlineModel;
class JiraAPIClientProtocol;
class ManagedObjectContext;
class Project;
class Sprint;
class User;

// What each step of an issue creation reports: its kind, and its error when it failed.
using BacklogOperationCompletion = std::function<void(ConcurrentOperation::Kind, std::optional<ZuvoDataKitError>)>;

// The sprints the issues of a move to a sprint were in before it (none counts as one),
// so that a refused move puts each back.
struct BacklogPreviousSprint
{
    Sprint *sprint = nullptr;
    QList<Issue *> issues;
};
using BacklogPreviousSprints = QList<BacklogPreviousSprint>;

// The store's side of the module.
class BacklogLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // The issues left "being created" in the board's backlog or the project, as an earlier
    // run of the program may have left them; none also when the fetch fails.
    virtual QList<Issue *> issuesBeingCreated(Board *board, Project *project) = 0;
};

// The server's side: one request per change, and the issue creation chain on a serial
// queue of its own. Main thread only.
class BacklogRemoteDataManagerInputProtocol
{
public:
    virtual ~BacklogRemoteDataManagerInputProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;

    // Cloud sites: onto the board. Server sites: to the board's column.
    virtual void moveToBoard(const QList<Issue *> &issues, Board *board) = 0;
    virtual void moveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board) = 0;
    virtual void moveToSprint(const QList<Issue *> &issues, Sprint *sprint, Board *board,
        const BacklogPreviousSprints &previousSprints)
        = 0;
    // The issue's sprint field set to null: out of the sprint it is in.
    virtual void clearSprint(Issue *issue, const QString &sprintFieldKey, Sprint *sprint) = 0;
    virtual void rank(const QList<Issue *> &issues, Issue *before, Issue *after, qint64 rankCustomFieldId) = 0;
    virtual void deleteIssue(Issue *issue) = 0;
    // Creates the pending issue, moves it into its sprint when it has one and fetches it
    // back (with its parent). Each step reports through the completion; the end comes as
    // didCreateIssue or didFailToCreateIssue.
    virtual void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
        ManagedObjectContext *workerContext, BacklogOperationCompletion completion)
        = 0;
    // What is left of the creation chains in the queue is cancelled.
    virtual void cancelIssueCreation() = 0;
};

// The remote data manager's answers to the interactor, on the main thread. Issues and
// sprints are those of the request still in the store.
class BacklogRemoteDataManagerOutputProtocol
{
public:
    virtual ~BacklogRemoteDataManagerOutputProtocol() = default;

    virtual void didMoveToBoard(const QList<Issue *> &issues, Board *board) = 0;
    virtual void didMoveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board) = 0;
    virtual void didFailToMoveToBoard(const ZuvoDataKitError &error) = 0;
    virtual void didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint, Board *board) = 0;
    virtual void didFailToMoveToSprint(const ZuvoDataKitError &error, const BacklogPreviousSprints &previousSprints)
        = 0;
    virtual void didClearSprint(Issue *issue) = 0;
    virtual void didFailToClearSprint(Issue *issue, Sprint *sprint, const ZuvoDataKitError &error) = 0;
    virtual void didRank() = 0;
    virtual void didFailToRank(const ZuvoDataKitError &error, const QList<Issue *> &issues) = 0;
    // Null when the issue left the store while the request ran.
    virtual void didDelete(Issue *issue) = 0;
    virtual void didFailToDelete(const ZuvoDataKitError &error) = 0;
    virtual void didCreateIssue(const ObjectId &objectID) = 0;
    // The site made the issue, but the store could not keep it; the error names it.
    virtual void didCreateIssueNotKept(const ZuvoDataKitError &error) = 0;
    virtual void didFailToCreateIssue(const ZuvoDataKitError &error) = 0;
};

// What the presenter asks of the interactor, on the main thread. The requests answer how
// many reports will come (or came while the call ran), so that the presenter hides the
// window's loader as often as it showed it.
class BacklogInteractorInputProtocol
{
public:
    using Fields = CreateIssueOperation::Fields;

    virtual ~BacklogInteractorInputProtocol() = default;

    // None without a local data manager.
    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    virtual User *currentUser() const = 0;

    // The active and future sprints of the board, or of every board of the project.
    virtual std::optional<QList<Sprint *>> sprints(Board *board) const = 0;
    virtual std::optional<QList<Sprint *>> sprints(Project *project) const = 0;

    virtual int moveToBoard(const QList<Issue *> &issues, Board *board) = 0;
    // The issues' sprint is set on the main context at once; a refusal puts it back.
    virtual int moveToSprint(const QList<Issue *> &issues, qint64 sprintId, Board *board) = 0;
    // Out of the sprint of that id; an issue leaves it when the server has answered.
    virtual int moveToBacklog(const QList<Issue *> &issues, qint64 sprintId) = 0;
    // Before `before` when there is one, else after `after`. A refusal puts each issue's
    // rank back to the one last received from the server.
    virtual int rank(const QList<Issue *> &issues, Issue *before, Issue *after,
        const std::optional<QString> &rankCustomFieldKey)
        = 0;
    virtual int deleteIssues(const QList<Issue *> &issues) = 0;

    // The issue of an inline new-issue row, on the main context and not saved.
    virtual Issue *createPendingIssue(Board *board) = 0;
    virtual Issue *createPendingIssue(Project *project) = 0;
    // Deletes a pending issue that is still being created.
    virtual void discardPendingIssue(Issue *issue) = 0;
    // The issues of the board's backlog or the project that are left being created with
    // no creation under way (an earlier run of the program may have left them).
    virtual QList<Issue *> leftoverPendingIssues(Board *board, Project *project) = 0;
    // Gives the pending issue the value of the group it was started in, and answers the
    // request fields that go with it.
    virtual Fields applyGroup(
        Issue *pendingIssue, const GroupByMenuItem &groupBy, const QString &groupName, const QList<Issue *> &issues)
        = 0;
    virtual void createIssue(Issue *pendingIssue, const Fields &fields) = 0;
    virtual void cancelIssueCreation() = 0;
};

// The interactor's reports to the presenter, on the main thread.
class BacklogInteractorOutputProtocol
{
public:
    virtual ~BacklogInteractorOutputProtocol() = default;

    virtual void didMoveToBoard() = 0;
    virtual void didFailToMoveToBoard(const ZuvoDataKitError &error) = 0;
    virtual void didMoveToSprint(const QList<Issue *> &issues) = 0;
    virtual void didFailToMoveToSprint(const ZuvoDataKitError &error) = 0;
    virtual void didMoveToBacklog(const QList<Issue *> &issues) = 0;
    virtual void didFailToMoveToBacklog(const ZuvoDataKitError &error) = 0;
    virtual void didRank() = 0;
    virtual void didFailToRank(const ZuvoDataKitError &error) = 0;
    virtual void didCreateIssue(Issue *issue) = 0;
    // The site made the issue, but the store could not keep it; the error names it.
    virtual void didCreateIssueNotKept(const ZuvoDataKitError &error) = 0;
    virtual void didFailToCreateIssue(const ZuvoDataKitError &error) = 0;
    // Null when the issue left the store before the answer came.
    virtual void didDeleteIssue(Issue *issue) = 0;
    virtual void didFailToDeleteIssue(const ZuvoDataKitError &error) = 0;
};

// The backlog's view controller, as the presenter sees it. Sheets and errors show on its
// window (Alertable, ErrorHandler).
class BacklogViewControllerProtocol : public Alertable, public ErrorHandler
{
public:
    // The outline shows the model's rows (a new one after every rebuild of the fetch).
    virtual void bind(IssueOutlineModel *model) = 0;
    // Forgets which sections were folded and which issues unfolded: the next reload
    // unfolds every section.
    virtual void forgetExpansion() = 0;
    // False hides the outline behind the empty-backlog text.
    virtual void setHasContent(bool hasContent) = 0;
    // Shows the rows anew, keeping the folded sections, the selection (or selecting
    // `selecting`) and the scroll position (or scrolling to `revealing`).
    virtual void reloadData(Issue *selecting, Issue *revealing) = 0;
    virtual Issue *selectedItem() const = 0;
    // The row of the issue is drawn anew; null: every row.
    virtual void reloadItem(Issue *issue) = 0;
    // The issue's row becomes the only selected one; without a row nothing changes.
    virtual void select(Issue *issue) = 0;
    virtual void deselectAll() = 0;
    virtual void collapseAll() = 0;
    virtual void expandAll() = 0;
    // The inline new-issue row is measured again.
    virtual void noteHeightOfRows() = 0;
    // Asks before deleting: the confirmation hands the issues back to deleteConfirmed().
    virtual void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) = 0;
};
