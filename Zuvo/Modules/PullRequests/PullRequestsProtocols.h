#pragma once

// The seams between the parts of the pull-request panel: the list, in the issue detail's
// popover, of the pull requests that the site's development information links to the
// shown issue, asked once for each kind of source host.

#include "Modules/PullRequests/PullRequest.h"
#include "NetworkKit/DevelopmentStatus.h"

#include <QByteArray>

#include <memory>

class JiraAPIClientProtocol;
class QObject;

// One request for the pull requests of an issue on one kind of host. Its serial tells a
// late answer of an older request from the answer of the latest one.
struct PullRequestsRequest
{
    qint64 issueId = 0;
    DevelopmentStatus::ApplicationType applicationType = DevelopmentStatus::ApplicationType::gitHub;
    quint64 serial = 0;
};

class PullRequestsViewControllerProtocol
{
public:
    virtual ~PullRequestsViewControllerProtocol() = default;

    // Shows the state; the rows of a list are made anew.
    virtual void update(const AllPullRequests &pullRequests) = 0;
};

class PullRequestsRemoteDataManagerOutputProtocol
{
public:
    virtual ~PullRequestsRemoteDataManagerOutputProtocol() = default;

    virtual void didReceive(const QByteArray &data, const PullRequestsRequest &request) = 0;
    virtual void didFail(const PullRequestsRequest &request) = 0;
};

class PullRequestsRemoteDataManagerInputProtocol
{
public:
    virtual ~PullRequestsRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(std::weak_ptr<PullRequestsRemoteDataManagerOutputProtocol> handler)
        = 0;
    // The development information of the issue on that kind of host, pull requests only.
    virtual void fetchPullRequests(const PullRequestsRequest &request) = 0;
};

// The panel reads and writes nothing of the store.
class PullRequestsLocalDataManagerOutputProtocol
{
public:
    virtual ~PullRequestsLocalDataManagerOutputProtocol() = default;
};

class PullRequestsLocalDataManagerInputProtocol
{
public:
    virtual ~PullRequestsLocalDataManagerInputProtocol() = default;

    virtual void setLocalRequestHandler(std::weak_ptr<PullRequestsLocalDataManagerOutputProtocol> handler)
        = 0;
};

class PullRequestsInteractorOutputProtocol
{
public:
    virtual ~PullRequestsInteractorOutputProtocol() = default;

    virtual void didFetch(const QList<PullRequest> &pullRequests, const PullRequestsRequest &request) = 0;
    virtual void didFailToFetch(const PullRequestsRequest &request) = 0;
};

class PullRequestsInteractorInputProtocol
{
public:
    virtual ~PullRequestsInteractorInputProtocol() = default;

    virtual void setPresenter(std::weak_ptr<PullRequestsInteractorOutputProtocol> presenter) = 0;
    virtual void setLocalDataManager(std::shared_ptr<PullRequestsLocalDataManagerInputProtocol> manager) = 0;
    virtual void setRemoteDataManager(std::shared_ptr<PullRequestsRemoteDataManagerInputProtocol> manager)
        = 0;
    virtual void fetchPullRequests(const PullRequestsRequest &request) = 0;
};

class PullRequestsWireframeProtocol
{
public:
    virtual ~PullRequestsWireframeProtocol() = default;
};

class PullRequestsPresenterProtocol
{
public:
    virtual ~PullRequestsPresenterProtocol() = default;

    // The panel's view controller as an object (what the popover shows); null without one.
    virtual QObject *viewControllerObject() const = 0;
    virtual PullRequestsViewControllerProtocol *viewController() const = 0;
    virtual void setViewController(PullRequestsViewControllerProtocol *viewController, QObject *object) = 0;
    virtual void setInteractor(std::shared_ptr<PullRequestsInteractorInputProtocol> interactor) = 0;
    virtual void setWireframe(std::shared_ptr<PullRequestsWireframeProtocol> wireframe) = 0;

    virtual void viewDidLoad() = 0;
    virtual void viewDidAppear() = 0;
    // Asks for the pull requests of the issue on one kind of host. Another issue than the
    // last one asked for starts the panel over (the spinner shows until all have answered).
    virtual void fetchPullRequests(qint64 issueId, DevelopmentStatus::ApplicationType applicationType) = 0;
    virtual AllPullRequests allPullRequests() const = 0;
};
