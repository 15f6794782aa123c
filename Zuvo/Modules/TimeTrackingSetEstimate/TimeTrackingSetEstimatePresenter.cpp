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

void TimeTrackingSetEstimatePresenter::viewWillAppear()
{
    const auto delegate = m_delegate.lock();
    const Issue *issue = delegate ? delegate->issueForSetEstimate() : nullptr;
    m_openedId = issue ? std::optional(issue->id()) : std::nullopt;
}

void TimeTrackingSetEstimatePresenter::setEstimate(
    const std::optional<QString> &originalEstimate, const std::optional<QString> &remainingEstimate)
{
    if (isSending())
        return;
    std::optional<qint64> issueId = m_openedId;
    if (!issueId) {
        // Sent without being shown.
        const auto delegate = m_delegate.lock();
        if (const Issue *issue = delegate ? delegate->issueForSetEstimate() : nullptr)
            issueId = issue->id();
    }
    if (!issueId)
        return;
    m_sendingId = issueId;
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController())
        form->setLoading(true);
    if (m_interactor)
        m_interactor->setEstimate(*issueId, originalEstimate, remainingEstimate);
}

void TimeTrackingSetEstimatePresenter::didSetEstimate()
{
    const qint64 issueId = m_sendingId.value_or(0);
    m_sendingId.reset();
    if (const auto delegate = m_delegate.lock())
        delegate->setEstimateDidSucceed(issueId);
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController()) {
        form->resetForm();
        form->setLoading(std::nullopt);
    }
}

void TimeTrackingSetEstimatePresenter::didFailToSetEstimate(const ZuvoDataKitError &error)
{
    m_sendingId.reset();
    if (TimeTrackingSetEstimateViewControllerProtocol *form = viewController())
        form->setLoading(false);
    if (const auto delegate = m_delegate.lock())
        delegate->setEstimateDidFail(error);
}
