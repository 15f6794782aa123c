#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <memory>

// Sends the create-sprint request and hands the answer to the interactor on the main
// thread: an error as it came, an answer without a body as the empty error, a body to be
// read.
class CreateSprintRemoteDataManager final : public CreateSprintRemoteDataManagerInputProtocol
{
public:
    explicit CreateSprintRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);

    void setRemoteRequestHandler(const std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId) override;

private:
    std::weak_ptr<CreateSprintRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
