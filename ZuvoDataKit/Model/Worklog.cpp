/*
 * Imports work log entries: read() collects an entry's values from JSON without the store, then
 * parseJSON() writes them and resolves the author and issue to stored objects. The list reader
 * fetches known entries in one go and fills only the new ones, so stored entries change only
 * through the single-entry parseJSON(). Users and issues should be imported before their work
 * logs, because the links are made by lookup at that moment.
 */
#include "Model/Worklog.h"

#include "Model/Issue.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/User.h"

using namespace IssueJson;

Worklog *Worklog::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Worklog>(id, context);
}

ImportResult<Worklog *> Worklog::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const WorklogValues values = read(dictionary);
    // Decided on the values alone, so an entry without a usable id inserts nothing.
    if (!values.id)
        return ImportError::parsing();
    Worklog *worklog = create(*values.id, context);
    auto filled = worklog->parseJSON(values, context);
    if (!filled)
        return filled.error();
    return worklog;
}

namespace {

// The keys read of a work log entry.
struct WorklogKeys
{
    JsonKey id { "id" }, created { "created" }, updated { "updated" }, started { "started" },
        timeSpent { "timeSpent" }, timeSpentSeconds { "timeSpentSeconds" }, comment { "comment" },
        author { "author" }, issue { "issue" };
};
const WorklogKeys kWorklog;

} // namespace

// A text: its date, or an invalid one when it does not parse. A missing or mistyped key
// keeps what is stored.
static std::optional<QDateTime> dateIn(const QJsonObject &dictionary, const JsonKey &key)
{
    const QJsonValue value = key.in(dictionary);
    if (!value.isString())
        return std::nullopt;
    // Falling back to an invalid date keeps the optional set, so the caller still writes it:
    // "started" as null keeps the stored date, but an unreadable text replaces it.
    return JSONValue::dateTime(value.toString()).value_or(QDateTime());
}

WorklogValues Worklog::read(const QJsonObject &dictionary)
{
    WorklogValues values;
    values.id = decimalId(kWorklog.id.in(dictionary));
    values.created = dateIn(dictionary, kWorklog.created);
    values.updated = dateIn(dictionary, kWorklog.updated);
    values.started = dateIn(dictionary, kWorklog.started);
    values.timeSpent = text(kWorklog.timeSpent.in(dictionary));
    // Unlike the dates, a missing duration is not kept apart from a real one: it becomes 0 and
    // overwrites the stored seconds.
    values.timeSpentSeconds = integer(kWorklog.timeSpentSeconds.in(dictionary)).value_or(0);
    values.comment = text(kWorklog.comment.in(dictionary));
    // The key must follow the same rule by which users are stored, hence User::identityKey(). An
    // author that is not an object leaves it empty.
    if (auto author = JSONValue::object(kWorklog.author.in(dictionary)))
        values.authorKey = User::identityKey(*author);
    values.issueId = decimalId(kWorklog.issue.in(dictionary));
    return values;
}

WorklogsValues Worklog::read(const QJsonArray &worklogsArray)
{
    return WorklogsValues::readFrom(worklogsArray, [](const QJsonObject &element) {
        return read(element);
    });
}

ImportResult<bool> Worklog::parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    return parseJSON(read(dictionary), context);
}

// Only the dates can keep their stored values; the texts, the seconds and both links are
// overwritten each time. The bool is true on every success, so callers need to check only for an
// error.
ImportResult<bool> Worklog::parseJSON(const WorklogValues &values, ManagedObjectContext &context)
{
    if (values.created)
        setCreated(*values.created);
    if (values.updated)
        setLastUpdate(*values.updated);
    if (values.started)
        setStarted(*values.started);
    setTimeSpent(values.timeSpent);
    setTimeSpentSeconds(values.timeSpentSeconds);
    setComment(values.comment);

    User *author = nullptr;
    if (values.authorKey) {
        auto found = IssueImportCache::findUser(*values.authorKey, context);
        if (!found)
            return found.error();
        author = found.value();
    }
    // Set even when no key was given or no user was found, which removes an earlier author. The
    // issue below is treated the same way.
    setAuthor(author);

    Issue *issue = nullptr;
    if (values.issueId) {
        auto found = Issue::find(*values.issueId, context);
        if (!found)
            return found.error();
        issue = found.value();
    }
    setIssue(issue);
    return true;
}

ImportResult<QList<Worklog *>> Worklog::parseJSON(const QJsonArray &worklogsArray, ManagedObjectContext &context)
{
    return parseJSON(read(worklogsArray), context);
}

ImportResult<QList<Worklog *>> Worklog::parseJSON(const WorklogsValues &worklogs, ManagedObjectContext &context)
{
    // Spares the store a fetch when there is nothing to look up.
    if (worklogs.order.isEmpty())
        return QList<Worklog *>();
    auto stored = find(worklogs.order, context);
    if (!stored)
        return stored.error();
    // Stored entries come first, untouched, and new ones follow in input order: for 5, 6, 7 with 6
    // stored the result is 6, 5, 7.
    QList<Worklog *> result = stored.value();
    QSet<qint64> found;
    for (Worklog *worklog : result)
        found.insert(worklog->id());
    result.reserve(worklogs.order.size());
    for (qint64 id : worklogs.order) {
        // Without this check a stored entry would be inserted a second time under the same id.
        if (found.contains(id))
            continue;
        Worklog *worklog = create(id, context);
        static const WorklogValues none;
        // An id the list has no values for is still inserted and is filled from the empty set.
        const WorklogValues *values = worklogs.find(id);
        auto filled = worklog->parseJSON(values ? *values : none, context);
        if (!filled)
            return filled.error();
        result.append(worklog);
    }
    return result;
}

ImportResult<Worklog *> Worklog::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Worklog>(id, in);
}

ImportResult<QList<Worklog *>> Worklog::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Worklog>(ids, in);
}

// A new entry made here carries only its id; the caller has to fill the rest with parseJSON().
ImportResult<Worklog *> Worklog::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Worklog>(id, in);
}
