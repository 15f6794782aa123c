#include "Model/Issue.h"

#include "Model/Column.h"
#include "Model/IssueJsonReading.h"
#include "Model/IssueType.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/User.h"

using namespace IssueJson;

namespace {

// The stored object of the id; none when the id is absent or nothing stored has it (none is
// made). A failed fetch is the error.
template <class T>
ImportResult<T *> stored(std::optional<qint64> id, ManagedObjectContext &context)
{
    if (!id)
        return static_cast<T *>(nullptr);
    return T::find(*id, context);
}

// The stored object whose id (a decimal text) stands under "fields" → the key → "id".
template <class T>
ImportResult<T *> storedInFields(const QJsonObject &dictionary, QLatin1String key, ManagedObjectContext &context)
{
    return stored<T>(decimalId(valueAt(dictionary, {QLatin1String("fields"), key, QLatin1String("id")})), context);
}

} // namespace

ImportResult<Issue *> Issue::createFromSubtaskDictionary(const QJsonObject &subtaskDictionary,
                                                         ManagedObjectContext &context)
{
    auto id = decimalId(subtaskDictionary.value(QLatin1String("id")));
    QJsonValue key = subtaskDictionary.value(QLatin1String("key"));
    QJsonValue summary = valueAt(subtaskDictionary, {QLatin1String("fields"), QLatin1String("summary")});
    if (!id || !key.isString() || !summary.isString())
        return ImportError::parsing();
    // A stored issue with this id is the one meant: a second one would leave finders to
    // pick either of the two.
    auto stored = find(*id, context);
    if (!stored || stored.value())
        return stored;

    auto type = storedInFields<IssueType>(subtaskDictionary, QLatin1String("issuetype"), context);
    if (!type)
        return type.error();
    // The status too (the program reads every status of the site at its start): a linked
    // issue or sub-task shows it before the issue is read in detail.
    auto status = storedInFields<Status>(subtaskDictionary, QLatin1String("status"), context);
    if (!status)
        return status.error();
    Issue *issue = create(*id, context);
    issue->setKey(key.toString());
    issue->setSummary(summary.toString());
    issue->setIssueType(type.value());
    issue->setStatus(status.value());
    return issue;
}

namespace {

// The three values without which a light object names no issue.
struct LightIdentity
{
    qint64 id;
    QString key;
    QString summary;
};

std::optional<LightIdentity> lightIdentity(const QJsonObject &dictionary)
{
    auto id = integer(dictionary.value(QLatin1String("id")));
    QJsonValue key = dictionary.value(QLatin1String("key"));
    QJsonValue summary = dictionary.value(QLatin1String("summary"));
    if (!id || !key.isString() || !summary.isString())
        return std::nullopt;
    return LightIdentity{*id, key.toString(), summary.toString()};
}

void setIdentity(Issue *issue, const LightIdentity &identity)
{
    issue->setId(identity.id);
    issue->setKey(identity.key);
    issue->setSummary(identity.summary);
    issue->setIsBeingCreated(false);
}

// A stored object found by an id, or nothing when the id is absent, not stored or the
// fetch fails: the light readers make no object and report nothing.
template <class T>
T *storedOrNull(std::optional<qint64> id, ManagedObjectContext &context)
{
    return stored<T>(id, context).valueOr(nullptr);
}

} // namespace

template <>
Issue *CloudPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                     ManagedObjectContext &context) const
{
    auto identity = lightIdentity(dictionary);
    if (!identity)
        return instance;
    setIdentity(instance, *identity);

    QString assigneeId = text(dictionary.value(QLatin1String("assigneeAccountId")));
    instance->setAssignee(assigneeId.isNull() ? nullptr : User::find(assigneeId, context).valueOr(nullptr));
    instance->setIssueType(storedOrNull<IssueType>(decimalId(dictionary.value(QLatin1String("issueTypeId"))), context));
    instance->setProject(storedOrNull<Project>(decimalId(dictionary.value(QLatin1String("projectId"))), context));
    instance->setStatus(storedOrNull<Status>(decimalId(dictionary.value(QLatin1String("statusId"))), context));
    instance->setIsFlagged(flag(dictionary.value(QLatin1String("flagged"))));
    return instance;
}

template <>
Issue *ServerPrefix<Issue>::updateWithLightDictionary(const QJsonObject &dictionary,
                                                      ManagedObjectContext &context) const
{
    auto identity = lightIdentity(dictionary);
    if (!identity)
        return instance;
    setIdentity(instance, *identity);

    instance->setIssueType(storedOrNull<IssueType>(decimalId(dictionary.value(QLatin1String("typeId"))), context));
    // Server objects carry the project id as a number, the other ids as texts.
    instance->setProject(storedOrNull<Project>(integer(dictionary.value(QLatin1String("projectId"))), context));
    instance->setStatus(storedOrNull<Status>(decimalId(dictionary.value(QLatin1String("statusId"))), context));
    return instance;
}

ImportResult<Issue *> Issue::createFromCloudDictionary(const QJsonObject &cloudDictionary, Column *column,
                                                       ManagedObjectContext &context)
{
    // An object the light reader refuses would leave an issue with id 0 and no key.
    auto identity = lightIdentity(cloudDictionary);
    if (!identity)
        return ImportError::parsing();
    auto stored = find(identity->id, context);
    if (!stored)
        return stored.error();
    Issue *issue = stored.value() ? stored.value() : insertNew(context);
    if (column)
        issue->addToColumns(column);
    issue->cloud().updateWithLightDictionary(cloudDictionary, context);
    return issue;
}

ImportResult<Issue *> Issue::updateLightlyWithDetailedDictionary(const QJsonObject &issueDictionary,
                                                                 ManagedObjectContext &context)
{
    if (auto id = decimalId(issueDictionary.value(QLatin1String("id"))))
        setId(*id);
    QJsonValue key = issueDictionary.value(QLatin1String("key"));
    if (key.isString())
        setKey(key.toString());

    if (auto status = JSONValue::object(issueDictionary.value(QLatin1String("status")))) {
        auto parsed = Status::parseJSON(*status, context);
        if (!parsed)
            return parsed.error();
        setStatus(parsed.value());
    } else if (auto statusId = decimalId(issueDictionary.value(QLatin1String("statusId")))) {
        auto found = Status::findOrCreate(*statusId, context);
        if (!found)
            return found.error();
        setStatus(found.value());
    }
    return this;
}
