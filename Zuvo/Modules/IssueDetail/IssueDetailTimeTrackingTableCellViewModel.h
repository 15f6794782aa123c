#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class Issue;
class Worklog;

// The time-tracking row: the issue's estimate, what is left and what was spent, as the
// site wrote them and in seconds, and its work logs, oldest first.
struct IssueDetailTimeTrackingTableCellViewModel
{
    IssueDetailTimeTrackingTableCellViewModel() = default;
    IssueDetailTimeTrackingTableCellViewModel(const Issue *issue, bool isHistoryVisible);

    std::optional<QString> originalEstimate;
    std::optional<QString> remainingEstimate;
    std::optional<QString> timeSpent;
    qint64 originalEstimateSeconds = 0;
    qint64 remainingEstimateSeconds = 0;
    qint64 timeSpentSeconds = 0;
    QList<Worklog *> worklogs;
    bool isHistoryVisible = false;

    // Oldest first by creation date; undated logs after every dated one, in the order
    // given among themselves.
    static void sortWorklogs(QList<Worklog *> &worklogs);
};
