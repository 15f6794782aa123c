#pragma once

// What the issue's import, finders and derived values (declared in Issue.h) name.

#include "Model/CloudPrefix.h"
#include "Model/ImportError.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>

class Column;
class CustomField;
class Issue;
class ZuvoComment;

// The ids of the issues, comments, work logs, attachments and links that the issues of an
// answer name, and the account ids or user keys of the people they name (assignee,
// reporter, creator, the authors of comments and work logs): each kind fetched at once by
// the import.
struct AnswerIds
{
    QList<qint64> issues;
    QList<qint64> comments;
    QList<qint64> worklogs;
    QList<qint64> attachments;
    QList<qint64> links;
    QStringList users;
};

// A work log entry as its object says, read without the store.
struct WorklogValues
{
    std::optional<qint64> id;
    // Set when the object has the date as a text (one that does not parse: an invalid date).
    std::optional<QDateTime> created, updated, started;
    QString timeSpent;
    qint64 timeSpentSeconds = 0;
    QString comment;
    std::optional<QString> authorKey; // the author's account id or user key
    std::optional<qint64> issueId;
};

// The entries of an array that have an id, in their order; an id met again takes the later
// entry (ModelFetch::keyById for values read beforehand). An issue has a few of each, so
// they are kept in one list, found by a look along the ids (an index only for many).
template <class Values>
struct ValuesById
{
    QList<qint64> order;
    QList<Values> values; // in the order of their ids

    void add(Values entry)
    {
        if (!entry.id)
            return;
        const qint64 id = *entry.id;
        if (Values *known = find(id)) {
            *known = std::move(entry);
            return;
        }
        if (!places.isEmpty() || order.size() == manyEntries) {
            if (places.isEmpty())
                for (qsizetype i = 0; i < order.size(); ++i)
                    places.insert(order[i], i);
            places.insert(id, order.size());
        }
        order.append(id);
        values.append(std::move(entry));
    }
    // The entry of id; null when none has it.
    const Values *find(qint64 id) const
    {
        qsizetype at;
        if (places.isEmpty()) {
            at = order.indexOf(id);
        } else {
            const auto found = places.constFind(id);
            at = found == places.cend() ? -1 : *found;
        }
        return at < 0 ? nullptr : &values[at];
    }
    Values *find(qint64 id) { return const_cast<Values *>(std::as_const(*this).find(id)); }

    // The entries that `read` gives of the objects of an array (elements of another type are
    // left out).
    template <class Read>
    static ValuesById readFrom(const QJsonArray &array, Read read)
    {
        ValuesById entries;
        for (const QJsonValue &element : array) {
            if (element.isObject())
                entries.add(read(element.toObject()));
        }
        return entries;
    }

private:
    static constexpr qsizetype manyEntries = 32;
    QHash<qint64, qsizetype> places; // of each id in order, once there are many
};

// The entries of a work log array.
using WorklogsValues = ValuesById<WorklogValues>;

// A comment as its rendered object, and the raw object with the same id, say; read without
// the store.
struct CommentValues
{
    std::optional<qint64> id;
    std::optional<QString> body, created; // of the rendered object, when texts
    QString url, updated;                 // of the rendered object
    QJsonObject author;                   // of the rendered object, when an object
    std::optional<QString> authorKey;     // its account id or user key
    bool hasRaw = false;                  // a raw object has the same id
    QString rawCreated, rawUpdated;
};

// The comments of a rendered list, each with the raw entry of its id.
using CommentsValues = ValuesById<CommentValues>;

// An attachment as its object says, read without the store.
struct AttachmentValues
{
    std::optional<qint64> id;
    std::optional<QString> content, mimeType; // when texts
    QString filename, thumbnail;
};

// The attachments of a list.
using AttachmentsValues = ValuesById<AttachmentValues>;

// A component as its object says, read without the store.
struct ComponentValues
{
    std::optional<qint64> id;
    QString name, summary, url;
};

using ComponentsValues = ValuesById<ComponentValues>;

// A version as its object says, read without the store.
struct VersionValues
{
    std::optional<qint64> id;
    QString url, name, summary;
    bool archived = true, released = true; // when missing
};

using VersionsValues = ValuesById<VersionValues>;

// An issue link as its object says, read without the store: its id (a link without one is
// not read, but its ends are prefetched all the same), its address and the short objects of
// its ends and its type with their ids (an end or a type without a usable id names none).
struct IssueLinkValues
{
    struct Named
    {
        std::optional<qint64> id;
        QJsonObject object; // when id is set
    };
    std::optional<qint64> id;
    QString url;
    Named outward, inward, type;
};

// What a detailed issue says of its own attributes, work logs, comments, attachments,
// components, versions and links, read from its object alone (no store is needed), so that
// it can be read on the thread that decodes the answer.
struct IssueOwnValues
{
    std::optional<qint64> id;   // "id", a number or a decimal text
    std::optional<QString> key; // when a text
    QDateTime createdAt, updatedAt, lastViewed, dueDate, resolutionDate;
    QString explanation, explanationHTML, summary, environment;
    bool isFlagged = false;
    bool isWatching = false;
    bool hasVoted = false;
    bool isSubtask = false;
    qint64 watchCount = 0;
    qint64 voteCount = 0;
    qint64 workRatio = 0;
    QString originalEstimate, remainingEstimate, timeSpent;
    qint64 originalEstimateSeconds = 0;
    qint64 remainingEstimateSeconds = 0;
    qint64 timeSpentSeconds = 0;
    std::optional<QStringList> labels; // when a list of texts
    // The account id or user key of the assignee, reporter and creator objects.
    std::optional<QString> assigneeKey, reporterKey, creatorKey;
    WorklogsValues worklogs;           // of "worklog" → "worklogs"
    // Of "renderedFields" → "comment" → "comments" and "fields" → "comment" → "comments";
    // none when the rendered list is missing.
    std::optional<CommentsValues> comments;
    // Of "fields" → "attachment", "components", "fixVersions" and "versions" the elements
    // with an id (empty when not lists), and of "fields" → "issuelinks" the objects (none when
    // not a list), each in the list's order.
    AttachmentsValues attachments;
    ComponentsValues components;
    VersionsValues fixVersions, affectedVersions;
    std::optional<QList<IssueLinkValues>> links;
    // The objects that name what issues share: "fields" → "status", "priority", "project",
    // "issuetype" and "resolution", the issue's "transitions" and "editmeta" → "fields";
    // none when absent or not an object (an array). An answer's reading lets equal ones share
    // one copy (AnswerReading), which the readers' "read before" checks tell equal at once.
    std::optional<QJsonObject> status, priority, project, issueType, resolution, editFields;
    std::optional<QJsonArray> transitions;

    static IssueOwnValues read(const QJsonObject &issue);
};

// What an answer's issues say without the store: the ids they name and, element by element
// of the "issues" array, their own values.
struct AnswerReading
{
    AnswerIds ids;
    QList<IssueOwnValues> ownValues;
};

// A few distinct objects of each kind that IssueOwnValues keeps of what issues share: an
// issue's object equal to one met before is replaced by that one, so that all of one
// content share one copy.
class SharedIssueObjects
{
public:
    void share(IssueOwnValues &own);
    // The same for issues shared by another: each object of its copies is replaced by the
    // equal one of this when there is one, or becomes this one's.
    void shareFrom(const SharedIssueObjects &other, IssueOwnValues *own, qsizetype count);

private:
    // Of the objects in IssueOwnValues' order (status to edit screen), and of transitions.
    QList<QJsonObject> m_objects[6];
    QList<QJsonArray> m_transitions;
};

template <>
Issue *CloudPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                     ManagedObjectContext &context) const;
template <>
Issue *ServerPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                      ManagedObjectContext &context) const;
