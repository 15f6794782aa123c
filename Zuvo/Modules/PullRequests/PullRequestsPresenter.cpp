/*
 * Collects the answers of the separate hosts into one state for the panel. A fetch gives its
 * request a new serial and passes it to the interactor; the answer or failure comes back with that
 * request, is checked against the latest serial and the current issue, and is then stored and
 * shown. The panel is redrawn from the whole stored map each time.
 */
#include "Modules/PullRequests/PullRequestsPresenter.h"

#include "Services/Analytics.h"
#include "Services/LogCategories.h"

PullRequestsPresenter::PullRequestsPresenter() = default;

PullRequestsPresenter::~PullRequestsPresenter()
{
    traceDeinit("PullRequestsPresenter");
}

void PullRequestsPresenter::viewDidLoad()
{
    if (PullRequestsViewControllerProtocol *panel = viewController())
        panel->update(allPullRequests());
}

void PullRequestsPresenter::viewDidAppear()
{
    Analytics::track(AnalyticsEvent::checkPullRequests);
}

void PullRequestsPresenter::fetchPullRequests(
    qint64 issueId, DevelopmentStatus::ApplicationType applicationType)
{
    if (m_issueId != issueId) {
        // The earlier issue's pull requests are not shown as this one's.
        m_issueId = issueId;
        m_pullRequests.clear();
        if (PullRequestsViewControllerProtocol *panel = viewController())
            panel->update(allPullRequests());
    }
    // Serials rise over all hosts and issues: if one host is asked twice, with serials 1 and 2,
    // only the answer to 2 is stored.
    const PullRequestsRequest request { issueId, applicationType, ++m_lastSerial };
    // Noted before the interactor is called, so that an answer delivered within that call already
    // counts as the latest.
    m_latestSerials[applicationType] = request.serial;
    if (m_interactor)
        m_interactor->fetchPullRequests(request);
}

AllPullRequests PullRequestsPresenter::allPullRequests() const
{
    // A host has answered once it has an entry, even an empty one. With two entries for three
    // kinds of host the panel still waits.
    if (m_pullRequests.size() != DevelopmentStatus::allApplicationTypes.size())
        return AllPullRequests::notReady();
    QList<PullRequest> all;
    for (const auto &[type, pullRequests] : m_pullRequests)
        all.append(pullRequests);
    return all.isEmpty() ? AllPullRequests::none() : AllPullRequests::list(std::move(all));
}

// The serial alone is not enough, since the serials of an earlier issue stay in the map. If issue
// 10 asked a host with serial 1 and issue 11 has not asked that host yet, 1 is still its latest;
// the issue comparison refuses the answer.
bool PullRequestsPresenter::isLatest(const PullRequestsRequest &request) const
{
    const auto latest = m_latestSerials.find(request.applicationType);
    return latest != m_latestSerials.end() && latest->second == request.serial
        && m_issueId == request.issueId;
}

void PullRequestsPresenter::didFetch(
    const QList<PullRequest> &pullRequests, const PullRequestsRequest &request)
{
    if (isLatest(request))
        store(request.applicationType, pullRequests);
}

// Stores an empty list instead of skipping the host, because a host without an entry would keep
// the spinner up.
void PullRequestsPresenter::didFailToFetch(const PullRequestsRequest &request)
{
    // A failure looks like a host without pull requests.
    if (isLatest(request))
        store(request.applicationType, {});
}

void PullRequestsPresenter::store(
    DevelopmentStatus::ApplicationType applicationType, const QList<PullRequest> &pullRequests)
{
    m_pullRequests[applicationType] = pullRequests;
    if (PullRequestsViewControllerProtocol *panel = viewController())
        panel->update(allPullRequests());
}
