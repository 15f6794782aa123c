/*
 * Turns the API client's answers into calls on the interactor, and runs the later fetch of the
 * board's sprints as an operation on a queue of its own. The creation answers through the handler
 * set beforehand, the fetch through the completion it was given.
 */
#include "Modules/CreateSprint/CreateSprintRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/FetchBoardSprintsOperation.h"
#include "Operations/OperationQueue.h"

CreateSprintRemoteDataManager::CreateSprintRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

// Defined here because the header only declares OperationQueue, and the unique_ptr needs the full
// type to delete it.
CreateSprintRemoteDataManager::~CreateSprintRemoteDataManager() = default;

void CreateSprintRemoteDataManager::createSprint(const QString &name, const std::optional<QString> &goal,
    const QDateTime &startDate, const QDateTime &endDate, qint64 boardId)
{
    if (!m_jiraAPIClient)
        return;
    // Held weakly, so a running request does not keep the interactor alive; an answer that finds
    // it gone is dropped.
    std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> handler = m_remoteRequestHandler;
    m_jiraAPIClient->createSprint(name, goal, startDate, endDate, boardId,
        [handler, boardId](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
            const std::optional<ZuvoDataKitError> &error) {
            const auto interactor = handler.lock();
            if (!interactor)
                return;
            // An error outranks the status. A 204 without a body still counts as created and
            // passes on an empty array.
            const bool succeeded = response && response->statusCode >= 200 && response->statusCode < 300;
            if (error)
                interactor->didFailToCreateSprint(*error);
            else if (data || succeeded)
                interactor->sprintCreated(data.value_or(QByteArray()), boardId);
            else
                interactor->didFailToCreateSprint(ZuvoDataKitError::empty());
        });
}

void CreateSprintRemoteDataManager::fetchSprints(qint64 boardId, ManagedObjectContext *workerContext,
    std::function<void(std::optional<ZuvoDataKitError>)> completion)
{
    // Here the completion runs before fetchSprints returns, not later.
    if (!m_jiraAPIClient || !workerContext) {
        if (completion)
            completion(ZuvoDataKitError::coreData());
        return;
    }
    // Made at the first fetch and kept for later ones.
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<OperationQueue>(1);
    m_operationQueue->addOperation(FetchBoardSprintsOperation::create(MainViewSyncOperation::boardSprints, *m_jiraAPIClient,
        boardId, workerContext, [completion](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
            if (completion)
                completion(error);
        }));
}
