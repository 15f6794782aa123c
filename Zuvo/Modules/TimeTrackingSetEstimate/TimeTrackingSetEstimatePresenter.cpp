/*
 * Runs the form's request from start to answer. viewWillAppear records the issue shown,
 * setEstimate begins a request for it, and one of the two answer methods ends that request and
 * tells both the delegate and the form.
 */
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimatePresenter.h"

#include "Conversion/JiraTimeParser.h"
#include "Model/Issue.h"
#include "Services/LogCategories.h"

TimeTrackingSetEstimatePresenter::TimeTrackingSetEstimatePresenter() = default;

TimeTrackingSetEstimatePresenter::~TimeTrackingSetEstimatePresenter()
{
    traceDeinit("TimeTrackingSetEstimatePresenter");
}

bool TimeTrackingSetEstimatePresenter::isValid(const QString &estimate) const
{
    return JiraTimeParser::readDuration(estimate).has_value();
}

std::optional<qint64> TimeTrackingSetEstimatePresenter::shownId() const
{
    const auto delegate = m_delegate.lock();
    // No id comes back when the delegate is gone or shows no issue.
    const Issue *issue = delegate ? delegate->issueForSetEstimate() : nullptr;
    return issue ? std::optional(issue->id()) : std::nullopt;
}

void TimeTrackingSetEstimatePresenter::viewWillAppear()
{
    m_request.open(shownId());
}

void TimeTrackingSetEstimatePresenter::setEstimate(
    const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
{
    // Without an id nothing is sent and the form's state stays as it was.
    const std::optional<qint64> issueId = m_request.begin([this] { return shownId(); });
    if (!issueId)
        return;
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController())
        form->setLoading(true);
    if (m_interactor)
        m_interactor->setEstimate(*issueId, originalEstimate, remainingEstimate);
}

void TimeTrackingSetEstimatePresenter::didSetEstimate()
{
    // The id comes from the request, not from shownId, because the detail may show another issue
    // by the time the answer arrives.
    const qint64 issueId = m_request.end().value_or(0);
    if (const auto delegate = m_delegate.lock())
        delegate->setEstimateDidSucceed(issueId);
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController()) {
        form->resetForm();
        // No value turns the send button off, as the cleared form has nothing to send. After a
        // failure, false turns it on again and the typed text stays for another try.
        form->setLoading(std::nullopt);
    }
}

void TimeTrackingSetEstimatePresenter::didFailToSetEstimate(const ZuvoDataKitError &error)
{
    m_request.end();
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController())
        form->setLoading(false);
    if (const auto delegate = m_delegate.lock())
        delegate->setEstimateDidFail(error);
}
