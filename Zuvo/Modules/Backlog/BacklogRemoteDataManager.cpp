/*
 * Sends the backlog's changes to the server and hands each answer back to the interactor. A change
 * method takes model objects, passes their ids or keys to the API client and keeps an
 * ObjectsOfRequest for the objects its answer must name, which is resolved again when the answer
 * arrives, since an issue or sprint can leave the store while the request runs. Creating an issue
 * is different: it takes several steps, so it runs as a chain of operations on a queue that is
 * made on first use, and the operations are remembered weakly so that they can be cancelled.
 */
#include "Modules/Backlog/BacklogRemoteDataManager.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/FetchIssueOperation.h"
#include "Operations/IssueCreationChain.h"
#include "Operations/MoveToSprintOperation.h"
#include "Operations/ObjectsOfRequest.h"
#include "Operations/OperationQueue.h"

#include <QJsonObject>
#include <QJsonValue>

namespace {

using Kind = ConcurrentOperation::Kind;
using Handler = std::weak_ptr<BacklogRemoteDataManagerOutputProtocol>;

// The ids keep the order of the list and any duplicates; an empty list gives an empty one. The
// pointers are dereferenced unchecked, so the list must hold no null.
QList<qint64> idsOf(const QList<Issue *> &issues)
{
    QList<qint64> ids;
    ids.reserve(issues.size());
    for (const Issue *issue : issues)
        ids.append(issue->id());
    return ids;
}

// The completion of one request: the answer goes to the interactor, while it is there.
JiraAPIClientProtocol::Completion answer(const Handler &handler,
    std::function<void(BacklogRemoteDataManagerOutputProtocol &)> success,
    std::function<void(BacklogRemoteDataManagerOutputProtocol &, const ZuvoDataKitError &)> failure)
{
    return actionAnswer(handler, std::move(success), std::move(failure));
}

} // namespace

// The client may be null: every request method then returns before sending, and no answer follows.
BacklogRemoteDataManager::BacklogRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

BacklogRemoteDataManager::~BacklogRemoteDataManager() = default;

// The queue is made with a width of 1, so operations of a second creation wait behind those of the
// first. Later calls return the same queue.
OperationQueue &BacklogRemoteDataManager::createNewIssueOperationQueue()
{
    if (!m_createNewIssueOperationQueue)
        m_createNewIssueOperationQueue = std::make_unique<OperationQueue>(1);
    return *m_createNewIssueOperationQueue;
}

void BacklogRemoteDataManager::moveToBoard(const QList<Issue *> &issues, Board *board)
{
    // Nothing is reported on this early return, so a caller that counts expected reports must not
    // count such a call.
    if (!m_jiraAPIClient || !board)
        return;
    const ObjectsOfRequest moved = ObjectsOfRequest::of(issues);
    const ObjectsOfRequest boards = ObjectsOfRequest::of(QList<Board *> { board });
    m_jiraAPIClient->moveToBoard(board->id(), idsOf(issues),
        answer(
            m_remoteRequestHandler,
            [moved, boards](BacklogRemoteDataManagerOutputProtocol &interactor) { interactor.didMoveToBoard(moved.resolve<Issue>(), boards.first<Board>()); },
            [](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) { interactor.didFailToMoveToBoard(error); }));
}

void BacklogRemoteDataManager::moveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board)
{
    if (!m_jiraAPIClient || !board)
        return;
    // The lambdas capture these rather than the raw pointers, which could dangle by the time the
    // server answers.
    const ObjectsOfRequest moved = ObjectsOfRequest::of(issues);
    const ObjectsOfRequest boards = ObjectsOfRequest::of(QList<Board *> { board });
    m_jiraAPIClient->serverMoveToBacklogOrToBoard(board->id(), columnId, idsOf(issues),
        answer(
            m_remoteRequestHandler,
            [moved, boards, columnId](BacklogRemoteDataManagerOutputProtocol &interactor) {
                // The column id goes back with the answer because the interactor has two
                // didMoveToBoard overloads, and this one tells it which column was asked for.
                interactor.didMoveToBoard(moved.resolve<Issue>(), columnId, boards.first<Board>());
            },
            [](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) { interactor.didFailToMoveToBoard(error); }));
}

void BacklogRemoteDataManager::moveToSprint(
    const QList<Issue *> &issues, Sprint *sprint, Board *board, const BacklogPreviousSprints &previousSprints)
{
    if (!m_jiraAPIClient || !sprint)
        return;
    const ObjectsOfRequest moved = ObjectsOfRequest::of(issues);
    const ObjectsOfRequest sprints = ObjectsOfRequest::of(QList<Sprint *> { sprint });
    const ObjectsOfRequest boards = ObjectsOfRequest::of(QList<Board *> { board });
    // One pair per former sprint, so a refusal can put issues back where they were. With issues A
    // and B from sprint 1 and C from sprint 2, it holds (1; A, B) and (2; C). The sprint of an
    // entry is null for issues that were in none.
    QList<std::pair<ObjectsOfRequest, ObjectsOfRequest>> previous;
    for (const BacklogPreviousSprint &entry : previousSprints)
        previous.append({ ObjectsOfRequest::of(QList<Sprint *> { entry.sprint }), ObjectsOfRequest::of(entry.issues) });
    m_jiraAPIClient->moveToSprint(sprint->id(), idsOf(issues),
        answer(
            m_remoteRequestHandler,
            [moved, sprints, boards](BacklogRemoteDataManagerOutputProtocol &interactor) {
                interactor.didMoveToSprint(moved.resolve<Issue>(), sprints.first<Sprint>(), boards.first<Board>());
            },
            [previous](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) {
                // Rebuilt in the order of the request, but only from what the store still has, so
                // an entry can come back with fewer issues than it went out with.
                BacklogPreviousSprints restored;
                for (const auto &[sprintOf, issuesOf] : previous)
                    restored.append(BacklogPreviousSprint { sprintOf.first<Sprint>(), issuesOf.resolve<Issue>() });
                interactor.didFailToMoveToSprint(error, restored);
            }));
}

void BacklogRemoteDataManager::clearSprint(Issue *issue, const QString &sprintFieldKey, Sprint *sprint)
{
    if (!m_jiraAPIClient || !issue)
        return;
    const ObjectsOfRequest cleared = ObjectsOfRequest::of(QList<Issue *> { issue });
    const ObjectsOfRequest sprints = ObjectsOfRequest::of(QList<Sprint *> { sprint });
    // The field must be present with an explicit null: leaving the key out would ask for no change
    // to the sprint.
    m_jiraAPIClient->updateIssue(issue->id(), QJsonObject { { sprintFieldKey, QJsonValue::Null } },
        answer(
            m_remoteRequestHandler, [cleared](BacklogRemoteDataManagerOutputProtocol &interactor) { interactor.didClearSprint(cleared.first<Issue>()); },
            [cleared, sprints](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) {
                // The sprint goes back too, so that the interactor knows which one the issue was
                // to leave.
                interactor.didFailToClearSprint(cleared.first<Issue>(), sprints.first<Sprint>(), error);
            }));
}

void BacklogRemoteDataManager::rank(const QList<Issue *> &issues, Issue *before, Issue *after, qint64 rankCustomFieldId)
{
    if (!m_jiraAPIClient)
        return;
    // The neighbours travel as keys while the ranked issues travel as ids. A missing neighbour, or
    // one whose key is still empty, becomes no value instead of an empty string.
    const auto keyOf = [](const Issue *issue) {
        return issue && !issue->key().isEmpty() ? std::optional<QString>(issue->key()) : std::nullopt;
    };
    const ObjectsOfRequest ranked = ObjectsOfRequest::of(issues);
    m_jiraAPIClient->rank(idsOf(issues), keyOf(before), keyOf(after), rankCustomFieldId,
        answer(
            m_remoteRequestHandler, [](BacklogRemoteDataManagerOutputProtocol &interactor) { interactor.didRank(); },
            [ranked](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) {
                // The issues are needed only on failure, when their ranks have to be put back;
                // success reports no objects.
                interactor.didFailToRank(error, ranked.resolve<Issue>());
            }));
}

void BacklogRemoteDataManager::deleteIssue(Issue *issue)
{
    if (!m_jiraAPIClient || !issue)
        return;
    const ObjectsOfRequest deleted = ObjectsOfRequest::of(QList<Issue *> { issue });
    m_jiraAPIClient->deleteIssue(QString::number(issue->id()),
        answer(
            m_remoteRequestHandler, [deleted](BacklogRemoteDataManagerOutputProtocol &interactor) { interactor.didDelete(deleted.first<Issue>()); },
            [](BacklogRemoteDataManagerOutputProtocol &interactor, const ZuvoDataKitError &error) { interactor.didFailToDelete(error); }));
}

void BacklogRemoteDataManager::createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
    ManagedObjectContext *workerContext, BacklogOperationCompletion completion)
{
    if (!pendingIssue || !workerContext || !m_jiraAPIClient)
        return;
    JiraAPIClientProtocol &client = *m_jiraAPIClient;
    // The operations get the object id, not the pointer, because they work through the worker
    // context while the issue passed in may belong to another one.
    const ObjectId issueId = pendingIssue->objectID();
    auto create = CreateIssueOperation::create(Kind::createNewIssue, client, issueId, fields, workerContext, completion);
    QList<std::shared_ptr<IssueActionOperation>> later;
    // The sprint is read now, so a later change to the pending issue does not alter the chain. An
    // issue in a sprint gets create, move and fetch; one without gets create and fetch.
    if (const Sprint *sprint = pendingIssue->sprint())
        later.append(
            MoveToSprintOperation::create(issueId, Kind::moveToSprint, sprint->id(), client, workerContext, completion));
    // Appended last so that the fetch sees the issue after its move into the sprint.
    later.append(FetchIssueOperation::create(issueId, Kind::fetchIssue, true, client, workerContext, completion));
    Handler handler = m_remoteRequestHandler;
    const QList<std::shared_ptr<ConcurrentOperation>> chain
        = IssueCreationChain::make(
            create, later,
            [handler](const ObjectId &created) {
                if (const auto interactor = handler.lock())
                    interactor->didCreateIssue(created);
            },
            [handler](const ZuvoDataKitError &error) {
                if (const auto interactor = handler.lock())
                    interactor->didCreateIssueNotKept(error);
            });
    // Drops operations that are gone or finished before adding new ones, so the list does not grow
    // with every issue created.
    m_creationOperations.removeIf([](const std::weak_ptr<ConcurrentOperation> &operation) {
        const auto alive = operation.lock();
        return !alive || alive->isFinished();
    });
    for (const auto &operation : chain)
        m_creationOperations.append(operation);
    createNewIssueOperationQueue().addOperations(chain);
}

void BacklogRemoteDataManager::cancelIssueCreation()
{
    // Cancels waiting and running operations alike; those already destroyed are skipped. The queue
    // itself stays and can take the next creation.
    for (const auto &operation : std::as_const(m_creationOperations)) {
        if (const auto alive = operation.lock())
            alive->cancel();
    }
    m_creationOperations.clear();
}
