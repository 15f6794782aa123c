#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <memory>

// The business logic of the create-sprint dialog: it hands the request to the remote data
// manager. A 2xx answer is a sprint made: the presenter hears so at once, the answer is read
// into a sprint of the board in the worker context and saved there, and the board's sprints
// are fetched again. An answer that cannot be kept (not JSON, no sprint, a failed save) is
// written to the log as a note; it is no failure to create.
class CreateSprintInteractor final : public CreateSprintInteractorInputProtocol,
                                     public CreateSprintRemoteDataManagerOutputProtocol,
                                     public std::enable_shared_from_this<CreateSprintInteractor>
{
public:
    void setPresenter(const std::weak_ptr<CreateSprintInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<CreateSprintLocalDataManagerInputProtocol> localDataManager)
    {
        m_localDataManager = std::move(localDataManager);
    }
    void setRemoteDataManager(std::shared_ptr<CreateSprintRemoteDataManagerInputProtocol> remoteDataManager)
    {
        m_remoteDataManager = std::move(remoteDataManager);
    }

    void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId) override;

    void sprintCreated(const QByteArray &data, qint64 boardId) override;
    void didFailToCreateSprint(const ZuvoDataKitError &error) override;

private:
    void report(std::optional<ZuvoDataKitError> error);
    static void note(const ZuvoDataKitError &error);
    void fetchSprintsAgain(qint64 boardId);

    std::weak_ptr<CreateSprintInteractorOutputProtocol> m_presenter;
    std::shared_ptr<CreateSprintLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<CreateSprintRemoteDataManagerInputProtocol> m_remoteDataManager;
};
