/*
 * Builds the operations for synchronising boards, projects and issue lists, and returns them as
 * the one Operation type, so callers need not know the concrete classes. Objects are named by id
 * or uuid, together with the context to work in. For a board's issues, two operations collect ids,
 * handOver copies these across and a third fetches the issues. No dependencies are set here, so
 * the caller has to put them in that order.
 */
#include "Modules/MainView/MainViewOperationFactory.h"

#include "Operations/BlockOperation.h"
#include "Operations/FetchBacklogIssueIdsOperation.h"
#include "Operations/FetchBoardConfigurationOperation.h"
#include "Operations/FetchBoardEpicsOperation.h"
#include "Operations/FetchBoardPermissionsOperation.h"
#include "Operations/FetchBoardProjectsCreateMetaOperation.h"
#include "Operations/FetchBoardProjectsOperation.h"
#include "Operations/FetchBoardSprintsOperation.h"
#include "Operations/FetchBoardUpdatedIssueSinceDateWithinFilterOperation.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"
#include "Operations/FetchIssuesForIdsOperation.h"
#include "Operations/FetchIssuesForJQLQueryOperation.h"
#include "Operations/FetchProjectCreateMetaOperation.h"
#include "Operations/FetchProjectIssuesOperation.h"
#include "Operations/FetchProjectIssuesUpdatedSinceDateOperation.h"
#include "Operations/FetchProjectPermissionsOperation.h"

using Operation = MainViewOperationFactory::Operation;

// The step comes from the caller instead of being fixed by the kind of operation. The completion
// is taken by value and moved on, so a caller can pass the same one to several operations and each
// gets its own copy.
Operation MainViewOperationFactory::boardConfiguration(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardConfigurationOperation::create(step, client, boardId, context, std::move(completion));
}

Operation MainViewOperationFactory::boardProjects(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardProjectsOperation::create(step, client, boardId, context, std::move(completion));
}

Operation MainViewOperationFactory::boardPermissions(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardPermissionsOperation::create(step, client, boardId, context, std::move(completion));
}

Operation MainViewOperationFactory::boardEpics(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardEpicsOperation::create(step, client, boardId, context, std::move(completion));
}

Operation MainViewOperationFactory::boardSprints(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardSprintsOperation::create(step, client, boardId, context, std::move(completion));
}

// Yields two results that handOver reads later: the issue ids per status and the ids in the
// columns. Both are of use only once the operation has run.
Operation MainViewOperationFactory::columnsIssueIds(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchColumnsIssueIdsOperation::create(step, client, boardId, context, std::move(completion));
}

// Collects the backlog's ids apart from those of the columns, so handOver needs this operation
// finished as well.
Operation MainViewOperationFactory::backlogIssueIds(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBacklogIssueIdsOperation::create(step, client, boardId, context, std::move(completion));
}

// The ids to fetch are not known when this is built, which is why they are not among the
// arguments; handOver sets them before the operation runs. It also takes a progress closure,
// unlike the other board operations.
Operation MainViewOperationFactory::issuesForIds(JiraAPIClientProtocol &client, Step step, qint64 boardId,
    ManagedObjectContext *context, Progress progress, Completion completion)
{
    return FetchIssuesForIdsOperation::create(
        step, client, boardId, context, std::move(progress), std::move(completion));
}

// The order of the arguments matters: all three have the same type here and the casts below are
// unchecked, so swapping two of them compiles but gives undefined behaviour.
Operation MainViewOperationFactory::handOver(const Operation &columns, const Operation &backlog, const Operation &issues)
{
    // This factory made all three, so their types are known.
    auto columnIds = std::static_pointer_cast<FetchColumnsIssueIdsOperation>(columns);
    auto backlogIds = std::static_pointer_cast<FetchBacklogIssueIdsOperation>(backlog);
    auto issueFetch = std::static_pointer_cast<FetchIssuesForIdsOperation>(issues);
    // The results are read when the block runs, not when it is built, so it belongs after both id
    // operations and before the issue fetch. The captured pointers keep all three operations alive
    // as long as the block exists.
    return BlockOperation::create([columnIds, backlogIds, issueFetch] {
        issueFetch->setIssueIdsPerStatusForColumns(columnIds->issueIdsPerStatus());
        // Column and backlog ids stay separate: with 11 and 12 in columns and 20 in the backlog,
        // the fetch gets 11 and 12 here and 20 from the next call.
        issueFetch->setIssueIdsInBoardToFetch(columnIds->issueIdsInColumn());
        issueFetch->setIssueIdsInBacklogToFetch(backlogIds->issueIdsInBacklog());
    });
}

Operation MainViewOperationFactory::boardProjectsCreateMeta(
    JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion)
{
    return FetchBoardProjectsCreateMetaOperation::create(step, client, boardId, context, std::move(completion));
}

// Takes no step, and its completion is of the error-only kind, so a caller that reports by step
// has to add the step in its own closure.
Operation MainViewOperationFactory::boardUpdatedIssues(
    JiraAPIClientProtocol &client, qint64 boardId, ManagedObjectContext *context, ErrorCompletion completion)
{
    return FetchBoardUpdatedIssueSinceDateWithinFilterOperation::create(client, boardId, context, std::move(completion));
}

// Takes the project id as its only selection, so it needs no handOver before it runs. Project and
// board ids are both plain qint64, and the compiler does not notice if one is passed for the
// other.
Operation MainViewOperationFactory::projectIssues(JiraAPIClientProtocol &client, Step step, qint64 projectId,
    ManagedObjectContext *context, Progress progress, Completion completion)
{
    return FetchProjectIssuesOperation::create(
        step, client, projectId, context, std::move(progress), std::move(completion));
}

Operation MainViewOperationFactory::projectPermissions(
    JiraAPIClientProtocol &client, Step step, qint64 projectId, ManagedObjectContext *context, Completion completion)
{
    return FetchProjectPermissionsOperation::create(step, client, projectId, context, std::move(completion));
}

Operation MainViewOperationFactory::projectCreateMeta(
    JiraAPIClientProtocol &client, Step step, qint64 projectId, ManagedObjectContext *context, Completion completion)
{
    return FetchProjectCreateMetaOperation::create(step, client, projectId, context, std::move(completion));
}

// Unlike boardUpdatedIssues this takes a step and the ordinary completion, so a caller can pass
// the closure it uses for the other project steps.
Operation MainViewOperationFactory::projectUpdatedIssues(
    JiraAPIClientProtocol &client, Step step, qint64 projectId, ManagedObjectContext *context, Completion completion)
{
    return FetchProjectIssuesUpdatedSinceDateOperation::create(step, client, projectId, context, std::move(completion));
}

// The list is identified by its uuid, a string, where the others use a number. No step is passed
// in, although the completion is the ordinary kind.
Operation MainViewOperationFactory::issuesForQuery(JiraAPIClientProtocol &client, const QString &issueListUUID,
    ManagedObjectContext *context, Progress progress, Completion completion)
{
    return FetchIssuesForJQLQueryOperation::create(
        client, issueListUUID, context, std::move(progress), std::move(completion));
}
