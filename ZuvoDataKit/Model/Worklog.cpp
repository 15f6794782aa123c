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
    auto id = decimalId(dictionary.value(QLatin1String("id")));
    if (!id)
        return ImportError::parsing();
    Worklog *worklog = create(*id, context);
    auto filled = worklog->parseJSON(dictionary, context);
    if (!filled)
        return filled.error();
    return worklog;
}

// A text: its date, or none when it does not parse. A missing or mistyped key keeps
// what is stored.
template <class Setter>
static void setDate(const QJsonObject &dictionary, QLatin1String key, Setter set)
{
    QJsonValue value = dictionary.value(key);
    if (value.isString())
        set(JSONValue::dateTime(value.toString()).value_or(QDateTime()));
}

ImportResult<bool> Worklog::parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    setDate(dictionary, QLatin1String("created"), [this](const QDateTime &d) { setCreated(d); });
    setDate(dictionary, QLatin1String("updated"), [this](const QDateTime &d) { setLastUpdate(d); });
    setDate(dictionary, QLatin1String("started"), [this](const QDateTime &d) { setStarted(d); });
    setTimeSpent(text(dictionary.value(QLatin1String("timeSpent"))));
    setTimeSpentSeconds(integer(dictionary.value(QLatin1String("timeSpentSeconds"))).value_or(0));
    setComment(text(dictionary.value(QLatin1String("comment"))));

    User *author = nullptr;
    auto authorObject = objectAt(dictionary, {QLatin1String("author")});
    if (auto identity = authorObject ? User::identityKey(*authorObject) : std::nullopt) {
        auto found = IssueImportCache::findUser(*identity, context);
        if (!found)
            return found.error();
        author = found.value();
    }
    setAuthor(author);

    Issue *issue = nullptr;
    if (auto issueId = decimalId(dictionary.value(QLatin1String("issue")))) {
        auto found = Issue::find(*issueId, context);
        if (!found)
            return found.error();
        issue = found.value();
    }
    setIssue(issue);
    return true;
}

ImportResult<QList<Worklog *>> Worklog::parseJSON(const QJsonArray &worklogsArray, ManagedObjectContext &context)
{
    const auto keyed = ModelFetch::keyById(objects(worklogsArray), JSONValue::IdForm::DecimalString);
    if (keyed.order.isEmpty())
        return QList<Worklog *>();
    auto stored = find(keyed.order, context);
    if (!stored)
        return stored.error();
    QList<Worklog *> result = stored.value();
    QSet<qint64> found;
    for (Worklog *worklog : result)
        found.insert(worklog->id());
    for (qint64 id : keyed.order) {
        if (found.contains(id))
            continue;
        auto created = create(keyed.elements.value(id), context);
        if (!created)
            return created.error();
        result.append(created.value());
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

ImportResult<Worklog *> Worklog::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Worklog>(id, in);
}
