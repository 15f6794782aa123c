#pragma once

#include "Testing/JiraSiteState.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// Large sites for tests and benchmarks: one project with a Scrum board and thousands to
// 100,000 detailed issues, each varied by its number as a real board's are (its own
// summary, description and rank; one of the people as assignee and reporter; one of four
// statuses; two of the labels; comments, work logs, an attachment, a link to a neighbour,
// a sprint, an epic, story points, estimates, now and then a flag and a due
// date). The same options make the same site. Texts the issues share are shared in memory.
class JiraSiteGenerator
{
public:
    struct Options
    {
        int issues = 2000; // on the board and in its backlog; the epics come on top
        int epics = 0; // 0: one per thousand issues, at least one
        int people = 50;
        int labels = 20;
        int commentsPerIssue = 2;
        int worklogsPerIssue = 3;
        int attachmentsPerIssue = 1;
        // The share of the issues in the active sprint (on the board); the others wait in
        // the backlog, in statuses of the board's first column.
        double onBoard = 0.8;
        qint64 projectId = 10000;
        QString projectKey = QStringLiteral("ZV");
        qint64 boardId = 35;
        qint64 filterId = 12116;
        qint64 firstIssueId = 10001;
        QDateTime now = QDateTime(QDate(2026, 12, 1), QTime(12, 0), QTimeZone::utc());
    };

    static JiraSiteState make(const Options &options);

    // The password every generated person signs in with; their keys are "user0", "user1", ...
    static QString password() { return QStringLiteral("secret"); }
};
