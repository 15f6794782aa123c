/*
 * Sits between the presenter and the data managers, and its links set who keeps whom alive: it
 * owns the managers below it and only watches the presenter above it. The setters have to run
 * before a work log is sent, since a missing remote data manager means that nothing is sent and no
 * answer comes.
 */
#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"

// The add-worklog dialog's interactor: hands the work log to the remote data manager and
// its answer back to the presenter.
class AddWorklogInteractor final : public AddWorklogInteractorInputProtocol,
                                   public AddWorklogRemoteDataManagerOutputProtocol,
                                   public AddWorklogLocalDataManagerOutputProtocol
{
public:
    ~AddWorklogInteractor() override;

    // AddWorklogInteractorInputProtocol
    void setPresenter(std::weak_ptr<AddWorklogInteractorOutputProtocol> presenter) override
    {
        m_presenter = std::move(presenter);
    }
    void setLocalDataManager(std::shared_ptr<AddWorklogLocalDataManagerInputProtocol> manager) override
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<AddWorklogRemoteDataManagerInputProtocol> manager) override
    {
        m_remoteDataManager = std::move(manager);
    }
    void addWorklog(const QString &issueKey, const QString &timeSpent, const QDateTime &started,
        const QString &comment) override;

    // AddWorklogRemoteDataManagerOutputProtocol
    void didAddWorklog() override;
    void didFailToAddWorklog(const ZuvoDataKitError &error) override;

private:
    // Weak because the presenter owns the interactor; a shared pointer here would make a cycle and
    // neither would be freed.
    std::weak_ptr<AddWorklogInteractorOutputProtocol> m_presenter;
    std::shared_ptr<AddWorklogLocalDataManagerInputProtocol> m_localDataManager;
    // Called for every work log; its answers come back through the two methods of the output
    // protocol above.
    std::shared_ptr<AddWorklogRemoteDataManagerInputProtocol> m_remoteDataManager;
};
