#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>

#include <optional>

// The issues that a board's work or backlog answer lists, read for their "id" and
// "statusId" only. Such an answer lists every issue of the board with a dozen values each,
// of which the board's steps read two: the array of issues is walked, and checked to be
// valid JSON, without being made into a document; the rest of the answer is read as one.
namespace BoardIssueList {

struct Issue
{
    QJsonValue id; // undefined when the issue has none
    QJsonValue statusId;
};

struct Answer
{
    QJsonObject json; // the answer; its array of issues may be left empty
    QList<Issue> issues;
};

// The answer whose array of issues is the member that `path` names, one key per level from
// the top object ({"issuesData", "issues"}). nullopt when the answer is not a JSON object,
// or holds no such array of objects. An answer that the walk cannot tell for sure (a key on
// the way or a key read named twice or written with an escape, an unusual number or text)
// is read as a document instead, with the same result.
std::optional<Answer> read(const QByteArray &body, const QList<QLatin1String> &path);

} // namespace BoardIssueList
