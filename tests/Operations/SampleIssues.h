#pragma once

#include <QJsonObject>
#include <QString>

// Detailed issues made from one recorded issue, each varied by its id so that a page of
// them looks like a real board's: its own key, summary and rank, one of 50 assignees and
// reporters, one of four statuses, two of 20 labels, its own comment, work log,
// attachment and link ids, and a link to the issue before it; no subtasks.
class SampleIssues
{
public:
    SampleIssues(const QJsonObject &recordedIssue, const QString &keyPrefix, const QString &rankFieldKey);

    QJsonObject issue(qint64 id) const;

    // The status the issue of the id has: "1", "4", "3" or "5", in turn by id.
    static QString statusId(qint64 id);

private:
    QJsonObject m_recorded;
    QString m_keyPrefix;
    QString m_rankFieldKey;
};
