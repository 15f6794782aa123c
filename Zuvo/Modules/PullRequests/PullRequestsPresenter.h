#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"

#include "Services/OwnedViewController.h"

#include <map>
#include <optional>

// The pull-request panel's presenter: the answers of the latest request for each kind of
// host, for the issue last asked for. An answer of an older request, for this issue or an
// earlier one, is dropped.
class PullRequestsPresenter final : public PullRequestsPresenterProtocol,
                                    public PullRequestsInteractorOutputProtocol
{
public:
    PullRequestsPresenter();
    ~PullRequestsPresenter() override;

    // PullRequestsPresenterProtocol
    QObject *viewControllerObject() const override { return m_viewController.object(); }
    PullRequestsViewControllerProtocol *viewController() const override { return m_viewController.get(); }
    void setViewController(PullRequestsViewControllerProtocol *viewController, QObject *object) override
    {
        m_viewController.set(viewController, object);
    }
    void setInteractor(std::shared_ptr<PullRequestsInteractorInputProtocol> interactor) override
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<PullRequestsWireframeProtocol> wireframe) override
    {
        m_wireframe = std::move(wireframe);
    }
    void viewDidLoad() override;
    void viewDidAppear() override;
    void fetchPullRequests(qint64 issueId, DevelopmentStatus::ApplicationType applicationType) override;
    AllPullRequests allPullRequests() const override;

    // PullRequestsInteractorOutputProtocol
    void didFetch(const QList<PullRequest> &pullRequests, const PullRequestsRequest &request) override;
    void didFailToFetch(const PullRequestsRequest &request) override;

private:
    bool isLatest(const PullRequestsRequest &request) const;
    void store(DevelopmentStatus::ApplicationType applicationType, const QList<PullRequest> &pullRequests);

    OwnedViewController<PullRequestsViewControllerProtocol> m_viewController;
    std::shared_ptr<PullRequestsInteractorInputProtocol> m_interactor;
    std::shared_ptr<PullRequestsWireframeProtocol> m_wireframe;
    std::optional<qint64> m_issueId;
    quint64 m_lastSerial = 0;
    // In the order of the kinds of host, so that the joined list has a fixed order.
    std::map<DevelopmentStatus::ApplicationType, quint64> m_latestSerials;
    std::map<DevelopmentStatus::ApplicationType, QList<PullRequest>> m_pullRequests;
};
