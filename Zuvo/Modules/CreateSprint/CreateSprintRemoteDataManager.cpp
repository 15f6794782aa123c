#include "Modules/CreateSprint/CreateSprintRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ObjectsOfRequest.h"

CreateSprintRemoteDataManager::CreateSprintRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

void CreateSprintRemoteDataManager::createSprint(const QString &name, const std::optional<QString> &goal,
    const QDateTime &startDate, const QDateTime &endDate, qint64 boardId)
{
    if (!m_jiraAPIClient)
        return;
    std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> handler = m_remoteRequestHandler;
    m_jiraAPIClient->createSprint(name, goal, startDate, endDate, boardId,
        [handler, boardId](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto interactor = handler.lock();
            if (!interactor)
                return;
            if (const auto failed = actionAnswerError(data, error))
                interactor->didFailToCreateSprint(*failed);
            else
                interactor->sprintCreated(*data, boardId);
        });
}
