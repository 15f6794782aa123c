/*
 * Creates the steps that bring a board, a project or an issue list up to date, each as a shared
 * operation that the caller places in a chain. A caller passes the API client, the id of the
 * content, a context and a completion, and gets the operation back. A board's issues take a
 * detour: one operation finds the column ids, another the backlog ids, handOver passes both on,
 * and issuesForIds works from them. The issues of a project or a list need no such link, as they
 * are asked for by project id or list UUID.
 */
#pragma once

#include "Operations/MainViewFetchOperation.h"
#include "Operations/SyncSteps.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ConcurrentOperation;
class JiraAPIClientProtocol;
class ManagedObjectContext;

// Makes the operations of the synchronisation chains, one per step; the remote data
// manager puts them in order. Tests replace it to script the steps.
class MainViewOperationFactory
{
public:
    using Operation = std::shared_ptr<ConcurrentOperation>;
    using Step = MainViewSyncOperation;
    using Completion = MainViewFetchOperation::Completion;
    using Progress = std::function<void(qint64 done, qint64 total)>;
    using ErrorCompletion = std::function<void(std::optional<ZuvoDataKitError>)>;

    // Virtual because a replacement factory may be destroyed through a pointer to this base class.
    virtual ~MainViewOperationFactory() = default;

    virtual Operation boardConfiguration(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation boardProjects(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation boardPermissions(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation boardEpics(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation boardSprints(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation columnsIssueIds(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    virtual Operation backlogIssueIds(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    // Takes no ids, since none are known yet when the chain is put together. They reach the
    // operation through handOver, which must therefore run before it.
    virtual Operation issuesForIds(JiraAPIClientProtocol &client, Step step, qint64 boardId,
        ManagedObjectContext *context, Progress progress, Completion completion);
    // Runs between the backlog step and the issue step: hands the ids that the column and
    // backlog operations found (whatever they hold, also after a failure) to the issue one.
    virtual Operation handOver(const Operation &columns, const Operation &backlog, const Operation &issues);
    virtual Operation boardProjectsCreateMeta(
        JiraAPIClientProtocol &client, Step step, qint64 boardId, ManagedObjectContext *context, Completion completion);
    // Takes no step, and its completion carries an optional error alone, so the caller has to know
    // by itself which operation reported.
    virtual Operation boardUpdatedIssues(
        JiraAPIClientProtocol &client, qint64 boardId, ManagedObjectContext *context, ErrorCompletion completion);

    virtual Operation projectIssues(JiraAPIClientProtocol &client, Step step, qint64 projectId,
        ManagedObjectContext *context, Progress progress, Completion completion);
    virtual Operation projectPermissions(JiraAPIClientProtocol &client, Step step, qint64 projectId,
        ManagedObjectContext *context, Completion completion);
    virtual Operation projectCreateMeta(JiraAPIClientProtocol &client, Step step, qint64 projectId,
        ManagedObjectContext *context, Completion completion);
    virtual Operation projectUpdatedIssues(JiraAPIClientProtocol &client, Step step, qint64 projectId,
        ManagedObjectContext *context, Completion completion);

    // The list is named by its UUID, not by a numeric id as boards and projects are.
    virtual Operation issuesForQuery(JiraAPIClientProtocol &client, const QString &issueListUUID,
        ManagedObjectContext *context, Progress progress, Completion completion);
};
