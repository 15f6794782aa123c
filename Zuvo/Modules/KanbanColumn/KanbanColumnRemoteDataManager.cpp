/*
 * Carries out a board column's requests to the server by two paths. Creations and transitions
 * become operations on one serial queue, while ranking, backlog moves and deletion call the REST
 * client at once and do not wait for that queue. Reports go to a weakly held handler, so one that
 * has gone by the time an answer comes is skipped. The manager has to be owned by a shared
 * pointer, because the creation reports find their way back through weak_from_this().
 */
#include "Modules/KanbanColumn/KanbanColumnRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Status.h"
#include "Operations/FetchIssueOperation.h"
#include "Operations/IssueCreationChain.h"
#include "Operations/JiraCloudMoveToBoardOperation.h"
#include "Operations/MoveToSprintOperation.h"
#include "Operations/ObjectsOfRequest.h"
#include "Operations/OperationQueue.h"
#include "Operations/TransitionIssueOperation.h"
#include "Persistence/ManagedObjectContext.h"

namespace {

using Kind = ConcurrentOperation::Kind;

// Keeps the order of the issues, which for a rank request is their order in the column. Null
// entries are not allowed, since each issue is dereferenced.
QList<qint64> idsOf(const QList<Issue *> &issues)
{
    QList<qint64> ids;
    ids.reserve(issues.size());
    for (const Issue *issue : issues)
        ids.append(issue->id());
    return ids;
}

} // namespace

KanbanColumnRemoteDataManager::KanbanColumnRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

// Defaulted here and not in the header, where OperationQueue is only declared: destroying the
// unique_ptr needs the complete type.
KanbanColumnRemoteDataManager::~KanbanColumnRemoteDataManager() = default;

// The unguarded check before the queue is made relies on main thread use. The 1 lets one operation
// run at a time, so a later chain does not run alongside an earlier one.
OperationQueue &KanbanColumnRemoteDataManager::operationQueue()
{
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<OperationQueue>(1);
    return *m_operationQueue;
}

void KanbanColumnRemoteDataManager::createIssue(Issue *pendingIssue,
    const CreateIssueOperation::Fields &fields, std::optional<qint64> boardId, std::optional<qint64> sprintId,
    Status *status, Column *column, ManagedObjectContext *context, KanbanColumnOperationCompletion completion)
{
    // With any of these missing nothing is queued and the completion is not called.
    if (!pendingIssue || !status || !column || !context || !m_jiraAPIClient)
        return;
    JiraAPIClientProtocol &client = *m_jiraAPIClient;
    const ObjectId issueId = pendingIssue->objectID();

    auto create
        = CreateIssueOperation::create(Kind::createNewIssue, client, issueId, fields, context, completion);
    std::shared_ptr<MoveToSprintOperation> sprintMove;
    if (sprintId)
        sprintMove = MoveToSprintOperation::create(
            issueId, Kind::moveToSprint, *sprintId, client, context, completion);
    std::shared_ptr<JiraCloudMoveToBoardOperation> boardMove;
    const auto manager = client.accountManager();
    // Without an account manager the account does not count as cloud, and no board move is built.
    const bool isCloud = manager && manager->currentAccountType() == AccountType::cloud;
    if (boardId && isCloud)
        boardMove = JiraCloudMoveToBoardOperation::create(
            issueId, Kind::moveToBoard, *boardId, client, context, completion);
    // Both fetches report as Kind::fetchIssue, so the completion cannot tell this one from the
    // last by its kind; they differ only in the flag, true for the parent.
    auto parentFetch
        = FetchIssueOperation::create(issueId, Kind::fetchIssue, true, client, context, completion);
    auto transition = TransitionIssueOperation::create(
        issueId, Kind::transitionIssue, status->objectID(), column->objectID(), client, context, completion);
    auto fetch = FetchIssueOperation::create(issueId, Kind::fetchIssue, false, client, context, completion);

    // Once the server has made the issue, the later steps work on the created issue; when
    // it has not, they are cancelled, since they would work on the pending issue, which the
    // server does not know. A sprint move is the move step when there is one; the board
    // move then never runs.
    std::shared_ptr<IssueActionOperation> moveStep = sprintMove
        ? std::static_pointer_cast<IssueActionOperation>(sprintMove)
        : std::static_pointer_cast<IssueActionOperation>(boardMove);
    // The steps after the creation, in the order they are handed to the chain. On a cloud account
    // with board 7 and sprint 12 they are sprint move, parent fetch, transition and fetch; on a
    // server account without a sprint the list starts at the parent fetch.
    QList<std::shared_ptr<IssueActionOperation>> later;
    if (moveStep)
        later.append(moveStep);
    later << parentFetch << transition << fetch;
    // The callbacks live in operations on the manager's own queue, so a shared pointer in them
    // would make the manager keep itself alive. The handler is looked up when the report comes, so
    // one set after queueing is still found.
    std::weak_ptr<KanbanColumnRemoteDataManager> weakSelf = weak_from_this();
    const QList<std::shared_ptr<ConcurrentOperation>> chain
        = IssueCreationChain::make(
            create, later,
            [weakSelf](const ObjectId &created) {
                const auto self = weakSelf.lock();
                if (const auto handler = self ? self->m_remoteRequestHandler.lock() : nullptr)
                    handler->didCreateIssue(created, Kind::completionAdaptor);
            },
            [weakSelf](const ZuvoDataKitError &error) {
                const auto self = weakSelf.lock();
                if (const auto handler = self ? self->m_remoteRequestHandler.lock() : nullptr)
                    handler->didCreateIssueNotKept(error);
            });

    // Drops the entries of earlier chains that are finished or destroyed; otherwise the list would
    // grow with each creation. Operations still waiting or running stay, so they can be cancelled.
    m_creationOperations.removeIf([](const std::weak_ptr<ConcurrentOperation> &operation) {
        const auto alive = operation.lock();
        return !alive || alive->isFinished();
    });
    for (const auto &operation : std::as_const(chain))
        m_creationOperations.append(operation);
    operationQueue().addOperations(chain);
}

// Both steps share the completion, which tells them apart by kind. They are not entered in
// m_creationOperations, which is why cancelling creations leaves them alone.
void KanbanColumnRemoteDataManager::transition(Issue *issue, Status *status, Column *column,
    ManagedObjectContext *context, KanbanColumnOperationCompletion completion)
{
    if (!issue || !status || !column || !context || !m_jiraAPIClient)
        return;
    JiraAPIClientProtocol &client = *m_jiraAPIClient;
    auto transition = TransitionIssueOperation::create(issue->objectID(), Kind::transitionIssue,
        status->objectID(), column->objectID(), client, context, completion);
    auto fetch = FetchIssueOperation::create(
        issue->objectID(), Kind::fetchIssue, false, client, context, completion);
    // Makes the fetch wait for the transition, so that it reads the issue as the transition left
    // it.
    fetch->addDependency(transition);
    operationQueue().addOperations({ transition, fetch });
}

// Works through weak pointers, so operations already destroyed are skipped. The list is emptied
// afterwards, and a second call finds nothing to cancel until another creation is queued.
void KanbanColumnRemoteDataManager::cancelIssueCreation()
{
    for (const auto &operation : std::as_const(m_creationOperations)) {
        if (const auto alive = operation.lock())
            alive->cancel();
    }
    m_creationOperations.clear();
}

// The moved issues are named by id, the neighbours by key, and a missing neighbour becomes no key.
// Issues 101 and 102 placed after ABC-7 go out as ids 101, 102 with no before key and ABC-7 as the
// after key. The answer holds only the completion, so it arrives even when the manager has gone;
// without a client the completion is not called.
void KanbanColumnRemoteDataManager::rank(const QList<Issue *> &issues, Issue *before, Issue *after,
    qint64 rankCustomFieldId, KanbanColumnAnswerCompletion completion)
{
    if (!m_jiraAPIClient)
        return;
    const std::optional<QString> beforeKey = before ? std::optional<QString>(before->key()) : std::nullopt;
    const std::optional<QString> afterKey = after ? std::optional<QString>(after->key()) : std::nullopt;
    m_jiraAPIClient->rank(idsOf(issues), beforeKey, afterKey, rankCustomFieldId,
        [completion](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            if (completion)
                completion(actionAnswerError(data, error));
        });
}

// Builds the answer shared by the three backlog requests. The issues and the board are remembered
// before sending and looked up again when the answer comes, because raw pointers could dangle by
// then. The issues reported can therefore be fewer than those sent. Callers check the board for
// null first.
JiraAPIClientProtocol::Completion KanbanColumnRemoteDataManager::backlogAnswer(
    const QList<Issue *> &issues, Board *board)
{
    std::weak_ptr<KanbanColumnRemoteDataManagerOutputProtocol> handler = m_remoteRequestHandler;
    const ObjectsOfRequest moved = ObjectsOfRequest::of(issues);
    const ObjectsOfRequest boards = ObjectsOfRequest::of(QList<Board *> { board });
    return [handler, moved, boards](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
               const std::optional<ZuvoDataKitError> &error) {
        const auto interactor = handler.lock();
        if (!interactor)
            return;
        if (const auto failure = actionAnswerError(data, error))
            return interactor->didFailToMoveIssuesToBacklog(*failure);
        // Reported also when the board has left the store meanwhile: every request gets
        // its one report.
        const QList<Board *> found = boards.resolve<Board>();
        interactor->didMoveIssuesToBacklog(moved.resolve<Issue>(), found.isEmpty() ? nullptr : found.first());
    };
}

// Without a client or a board nothing is sent and no report follows, so such a call must not be
// counted among the expected reports. The two server variants below behave the same way.
void KanbanColumnRemoteDataManager::cloudMoveToBacklog(const QList<Issue *> &issues, Board *board)
{
    if (!m_jiraAPIClient || !board)
        return;
    m_jiraAPIClient->cloudMoveToBacklog(board->id(), idsOf(issues), backlogAnswer(issues, board));
}

void KanbanColumnRemoteDataManager::serverMoveToBacklog(
    const QList<Issue *> &issues, qint64 sprintId, Board *board)
{
    if (!m_jiraAPIClient || !board)
        return;
    m_jiraAPIClient->serverMoveToBacklog(board->id(), sprintId, idsOf(issues), backlogAnswer(issues, board));
}

void KanbanColumnRemoteDataManager::serverMoveToBacklogColumn(
    const QList<Issue *> &issues, qint64 backlogColumnId, Board *board)
{
    if (!m_jiraAPIClient || !board)
        return;
    // This client call takes a column as its destination; the backlog column's id is what makes it
    // a move to the backlog.
    m_jiraAPIClient->serverMoveToBacklogOrToBoard(
        board->id(), backlogColumnId, idsOf(issues), backlogAnswer(issues, board));
}

// The answer captures the handler itself and not the manager, so the report does not depend on the
// manager still being alive. The issue is remembered before the request goes out, as it may leave
// the store meanwhile.
void KanbanColumnRemoteDataManager::deleteIssue(Issue *issue)
{
    if (!m_jiraAPIClient || !issue)
        return;
    std::weak_ptr<KanbanColumnRemoteDataManagerOutputProtocol> handler = m_remoteRequestHandler;
    const ObjectsOfRequest deleted = ObjectsOfRequest::of(QList<Issue *> { issue });
    m_jiraAPIClient->deleteIssue(QString::number(issue->id()),
        [handler, deleted](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto interactor = handler.lock();
            if (!interactor)
                return;
            if (const auto failure = actionAnswerError(data, error))
                return interactor->didFailToDeleteIssue(*failure);
            // Null when the issue has left the store meanwhile; the report still comes.
            const QList<Issue *> found = deleted.resolve<Issue>();
            interactor->didDeleteIssue(found.isEmpty() ? nullptr : found.first());
        });
}
