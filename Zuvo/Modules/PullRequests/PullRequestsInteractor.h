#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"

// The pull-request panel's interactor: sends the requests and reads their answers.
class PullRequestsInteractor final : public PullRequestsInteractorInputProtocol,
                                     public PullRequestsRemoteDataManagerOutputProtocol,
                                     public PullRequestsLocalDataManagerOutputProtocol
{
public:
    ~PullRequestsInteractor() override;

    // The pull requests of the first entry of "detail": each object of its "pullRequests"
    // whose "id", "name", "status", "url" and "lastUpdate" are all texts. Anything else is
    // none.
    static QList<PullRequest> parsePullRequests(const QByteArray &data);

    // PullRequestsInteractorInputProtocol
    void setPresenter(std::weak_ptr<PullRequestsInteractorOutputProtocol> presenter) override
    {
        m_presenter = std::move(presenter);
    }
    void setLocalDataManager(std::shared_ptr<PullRequestsLocalDataManagerInputProtocol> manager) override
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<PullRequestsRemoteDataManagerInputProtocol> manager) override
    {
        m_remoteDataManager = std::move(manager);
    }
    void fetchPullRequests(const PullRequestsRequest &request) override;

    // PullRequestsRemoteDataManagerOutputProtocol
    void didReceive(const QByteArray &data, const PullRequestsRequest &request) override;
    void didFail(const PullRequestsRequest &request) override;

private:
    std::weak_ptr<PullRequestsInteractorOutputProtocol> m_presenter;
    std::shared_ptr<PullRequestsLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<PullRequestsRemoteDataManagerInputProtocol> m_remoteDataManager;
};
