#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <memory>

class OperationQueue;

// Sends the create-sprint request and hands the answer to the interactor on the main
// thread: an error as it came, a 2xx answer (with or without a body) as the created sprint,
// an answer with neither as the empty error. It also fetches the board's sprints again.
class CreateSprintRemoteDataManager final : public CreateSprintRemoteDataManagerInputProtocol
{
public:
    explicit CreateSprintRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~CreateSprintRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId) override;
    void fetchSprints(qint64 boardId, ManagedObjectContext *workerContext,
        std::function<void(std::optional<ZuvoDataKitError>)> completion) override;

private:
    std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_operationQueue;
};
