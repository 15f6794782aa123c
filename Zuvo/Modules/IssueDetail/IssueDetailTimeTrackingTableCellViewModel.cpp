#include "Modules/IssueDetail/IssueDetailTimeTrackingTableCellViewModel.h"

#include "Model/Issue.h"
#include "Model/Worklog.h"

#include <algorithm>

namespace {

std::optional<QString> textOf(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

IssueDetailTimeTrackingTableCellViewModel::IssueDetailTimeTrackingTableCellViewModel(
    const Issue *issue, bool isHistoryVisible)
    : isHistoryVisible(isHistoryVisible)
{
    if (!issue)
        return;
    originalEstimate = textOf(issue->originalEstimate());
    remainingEstimate = textOf(issue->remainingEstimate());
    timeSpent = textOf(issue->timeSpent());
    originalEstimateSeconds = issue->originalEstimateSeconds();
    remainingEstimateSeconds = issue->remainingEstimateSeconds();
    timeSpentSeconds = issue->timeSpentSeconds();
    worklogs = issue->worklogs().values();
    sortWorklogs(worklogs);
}

void IssueDetailTimeTrackingTableCellViewModel::sortWorklogs(QList<Worklog *> &worklogs)
{
    // A strict weak order: dated logs by date, every undated one after them. Logs with the
    // same date, and undated ones, keep the order given; ties among those by id, so that
    // the order does not follow the set's.
    std::sort(worklogs.begin(), worklogs.end(), [](const Worklog *a, const Worklog *b) { return a->id() < b->id(); });
    std::stable_sort(worklogs.begin(), worklogs.end(), [](const Worklog *a, const Worklog *b) {
        const QDateTime first = a->created();
        const QDateTime second = b->created();
        if (!first.isValid())
            return false;
        if (!second.isValid())
            return true;
        return first < second;
    });
}
