#pragma once

#include "Model/IssueImportTypes.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Where a search page starts: an offset (classic search) or the token that the previous
// page of a cloud search handed out ("nextPageToken" of POST /rest/api/2/search/jql).
struct SearchCursor
{
    qint64 startAt = 0;
    QString nextPageToken;
};

// One page of a search answer, as the issue fetches read it.
struct IssueSearchPage
{
    QJsonObject json;
    QJsonArray issues;
    std::optional<qint64> startAt;
    std::optional<qint64> maxResults;
    std::optional<qint64> total;
    QString nextPageToken;
    bool isLast = false; // said so by the answer (cloud)
    bool tokenPaging = false; // the answer pages by token
    AnswerReading reading;    // what the issues say without the store, read with the page
    QString sprintKey;        // sprintCustomFieldKey(), read with the page
    // A hash of each issue's own bytes in the body, in the order of "issues", when read with
    // known digests (none may be known); empty when the body does not lay them out plainly
    // (then no issue is taken as unchanged).
    QList<QByteArray> answerHashes;
    // The bytes of the issues left unread (see read() with known digests), by index; empty
    // for an issue read. In `issues` such an issue is an object with only its "id".
    QList<QByteArray> unparsed;

    // The digests of the stored issues of a sync by id, and the board's rank field.
    struct KnownDigests
    {
        QHash<qint64, QByteArray> byId;
        QString rankKey;
    };

    // Null when the body is not a JSON object whose "issues" is an array of objects.
    static std::optional<IssueSearchPage> read(const QByteArray &body);
    // The same with the hashes of the issues' bytes, for a board's sync; an issue whose
    // answer has a known digest has its bytes kept unread, as the store will most likely
    // find it unchanged and need none of it.
    static std::optional<IssueSearchPage> read(const QByteArray &body, const KnownDigests *known);

    // The issue at the index, read from its bytes when it was left unread.
    QJsonObject issue(qsizetype index) const;
    bool isUnparsed(qsizetype index) const;

    // The field whose schema entry carries the custom type, e.g. the sprint field
    // "com.pyxis.greenhopper.jira:gh-sprint". Entries that are not objects are skipped.
    QString customFieldKey(const QString &customType) const;
    QString sprintCustomFieldKey() const;
    QString rankCustomFieldKey() const;

    // Where the next page starts, or nothing when this was the last: an empty page,
    // no next token, a page size of 0, or an offset that would not move forward.
    std::optional<SearchCursor> next(const SearchCursor &requested) const;

    // (done, total) to report after this page, when the answer says enough for it:
    // the page starts where it was asked to and more issues follow it.
    std::optional<std::pair<qint64, qint64>> progress(const SearchCursor &requested) const;
};
