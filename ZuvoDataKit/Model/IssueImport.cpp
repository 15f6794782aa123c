#include "Model/Issue.h"

#include "Model/Attachment.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/IssueComponent.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/IssueLink.h"
#include "Model/IssueTransition.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/ModelFetch.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Resolution.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Persistence/SetPrefetch.h"
#include "Support/ZuvoLog.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

using namespace IssueJson;

namespace {

const QLatin1String kFields("fields");

// Seconds between 1970-01-01 and 2001-01-01, the reference date of `lastSync`.
constexpr qint64 kReferenceDateOffset = 978307200;

double secondsSinceReferenceDate()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 - double(kReferenceDateOffset);
}

QDateTime dateTimeAt(const QJsonObject &fields, QLatin1String key)
{
    return JSONValue::dateTime(fields.value(key)).value_or(QDateTime());
}

template <class T>
QSet<T *> toSet(const QList<T *> &list)
{
    return QSet<T *>(list.begin(), list.end());
}

// Flagged when one "fields" array opens with an object of texts whose "value" is
// "Impediment": the agile "Flagged" field, whatever its key.
bool isImpediment(const QJsonObject &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!it->isArray())
            continue;
        QJsonArray array = it->toArray();
        if (array.isEmpty() || !array.first().isObject())
            continue;
        QJsonObject first = array.first().toObject();
        bool allTexts = std::all_of(first.begin(), first.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allTexts && first.value(QLatin1String("value")).toString() == QLatin1String("Impediment"))
            return true;
    }
    return false;
}

// The rank proper: the server writes a bucket digit, "|" and the rank.
QString rankText(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    QStringList pieces = value.toString().split(u'|', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

ImportResult<bool> prefetchAnswer(const AnswerIds &ids, IssueImportCache &cache)
{
    auto prefetched = cache.prefetch<Issue>(ids.issues);
    if (prefetched)
        prefetched = cache.prefetch<ZuvoComment>(ids.comments);
    if (prefetched)
        prefetched = cache.prefetch<Worklog>(ids.worklogs);
    if (prefetched)
        prefetched = cache.prefetch<Attachment>(ids.attachments);
    if (prefetched)
        prefetched = cache.prefetch<IssueLink>(ids.links);
    if (prefetched)
        prefetched = cache.prefetchUsers(ids.users);
    return prefetched;
}

// The sets that reading an issue replaces, of every stored issue of the answer, read with a
// few statements for the whole answer: a later sync finds them all stored, and reading
// them one issue at a time took a statement per set and issue. Who is in them is enough,
// but for the transitions and field values, whose own values are compared.
void readSetsOfStoredIssues(const QJsonArray &issueArray, const IssueImportCache &cache,
                            ManagedObjectContext &context)
{
    QList<ManagedObject *> stored;
    for (const QJsonValue &element : issueArray) {
        if (auto id = numberOrDecimalId(element.toObject().value(QLatin1String("id")))) {
            if (const auto found = cache.find<Issue>(*id); found && *found)
                stored.append(*found);
        }
    }
    if (stored.isEmpty())
        return;
    for (const char *name : {"comments", "attachments", "components", "labels", "subtasks", "fixVersions",
                             "affectedVersions", "worklogs"})
        prefetchToMany(context, stored, QLatin1String(name));
    for (const char *name : {"transitions", "customFieldValues"})
        prefetchToMany(context, stored, QLatin1String(name), false);
}

} // namespace

ImportResult<QList<Issue *>> Issue::parseDetailedJSON(const QJsonArray &issueArray,
                                                      const QString &sprintCustomFieldKey,
                                                      const QString &rankCustomFieldKey,
                                                      ManagedObjectContext &context,
                                                      const AnswerReading *read)
{
    QList<Issue *> result;
    result.reserve(issueArray.size());
    // What the issues say without the store, read here when not beforehand: once, for the
    // prefetch and for each issue.
    std::optional<AnswerReading> readHere;
    if (!read)
        read = &readHere.emplace(readAnswer(issueArray));
    // The import's fetches read one snapshot of the store, in one read transaction.
    ManagedObjectContext::ReadScope readScope(context);
    IssueImportCache cache(context);
    auto prefetched = prefetchAnswer(read->ids, cache);
    if (!prefetched)
        return prefetched.error();
    readSetsOfStoredIssues(issueArray, cache, context);
    const bool ownValuesRead = read->ownValues.size() == issueArray.size();
    for (qsizetype index = 0; index < issueArray.size(); ++index) {
        const QJsonObject dictionary = issueArray.at(index).toObject();
        auto id = numberOrDecimalId(dictionary.value(QLatin1String("id")));
        if (!id) {
            qCInfo(zuvoLog, "Issue: no id");
            continue;
        }
        auto issue = findOrCreate(*id, context);
        if (!issue)
            return issue.error();
        auto updated = issue.value()->updateWithDetailedDictionary(dictionary, sprintCustomFieldKey,
                                                                   rankCustomFieldKey, context,
                                                                   ownValuesRead ? &read->ownValues[index] : nullptr);
        if (!updated)
            return updated.error();
        result.append(issue.value());
    }
    return result;
}

AnswerReading Issue::readAnswer(const QJsonArray &issueArray)
{
    AnswerReading reading;
    reading.ownValues.reserve(issueArray.size());
    for (const QJsonValue &element : issueArray)
        reading.ownValues.append(IssueOwnValues::read(element.toObject()));
    reading.ids = idsNamedBy(issueArray, reading.ownValues);
    return reading;
}

IssueOwnValues IssueOwnValues::read(const QJsonObject &issue)
{
    const QJsonObject fields = JSONValue::object(issue.value(kFields)).value_or(QJsonObject());
    const QJsonObject rendered = issue.value(QLatin1String("renderedFields")).toObject();
    IssueOwnValues own;
    const QJsonValue key = issue.value(QLatin1String("key"));
    if (key.isString())
        own.key = key.toString();
    own.createdAt = dateTimeAt(fields, QLatin1String("created"));
    own.updatedAt = dateTimeAt(fields, QLatin1String("updated"));
    own.lastViewed = dateTimeAt(fields, QLatin1String("lastViewed"));
    own.dueDate = JSONValue::date(fields.value(QLatin1String("duedate"))).value_or(QDateTime());
    own.resolutionDate = dateTimeAt(fields, QLatin1String("resolutiondate"));
    own.explanation = text(fields.value(QLatin1String("description")));
    own.explanationHTML = text(rendered.value(QLatin1String("description")));
    own.summary = text(fields.value(QLatin1String("summary")));
    own.isFlagged = isImpediment(fields);
    const QJsonObject watches = fields.value(QLatin1String("watches")).toObject();
    own.isWatching = flag(watches.value(QLatin1String("isWatching")));
    own.watchCount = integer(watches.value(QLatin1String("watchCount"))).value_or(0);
    const QJsonObject votes = fields.value(QLatin1String("votes")).toObject();
    own.voteCount = integer(votes.value(QLatin1String("votes"))).value_or(0);
    own.hasVoted = flag(votes.value(QLatin1String("hasVoted")));
    // Jira writes "workratio"; "workRatio" is read where the lower-case key is absent.
    QJsonValue workRatio = fields.value(QLatin1String("workratio"));
    if (!integer(workRatio))
        workRatio = fields.value(QLatin1String("workRatio"));
    own.workRatio = integer(workRatio).value_or(0);
    own.environment = text(fields.value(QLatin1String("environment")));
    own.labels = JSONValue::arrayOfStrings(fields.value(QLatin1String("labels")));
    own.isSubtask = flagAt(fields, {QLatin1String("issuetype"), QLatin1String("subtask")});
    const QJsonObject timetracking = fields.value(QLatin1String("timetracking")).toObject();
    own.originalEstimate = text(timetracking.value(QLatin1String("originalEstimate")));
    own.remainingEstimate = text(timetracking.value(QLatin1String("remainingEstimate")));
    own.timeSpent = text(timetracking.value(QLatin1String("timeSpent")));
    own.originalEstimateSeconds = integer(timetracking.value(QLatin1String("originalEstimateSeconds"))).value_or(0);
    own.remainingEstimateSeconds = integer(timetracking.value(QLatin1String("remainingEstimateSeconds"))).value_or(0);
    own.timeSpentSeconds = integer(timetracking.value(QLatin1String("timeSpentSeconds"))).value_or(0);
    own.worklogs = Worklog::read(
        arrayAt(fields, {QLatin1String("worklog"), QLatin1String("worklogs")}).value_or(QJsonArray()));
    if (auto renderedComments = arrayAt(rendered, {QLatin1String("comment"), QLatin1String("comments")})) {
        own.comments = ZuvoComment::read(
            *renderedComments,
            arrayAt(fields, {QLatin1String("comment"), QLatin1String("comments")}).value_or(QJsonArray()));
    }
    return own;
}

// The ids an answer names, for the prefetch: those of the comments and work logs and
// their authors taken from what was read of each issue's own values, the others from the
// issue objects.
AnswerIds Issue::idsNamedBy(const QJsonArray &issueArray, const QList<IssueOwnValues> &own)
{
    if (own.size() != issueArray.size())
        return readAnswer(issueArray).ids;
    AnswerIds ids;
    ids.issues.reserve(issueArray.size() * 2);
    auto collect = [](QList<qint64> &into, const QJsonArray &array) {
        for (const QJsonValue &element : array) {
            if (auto id = decimalId(element.toObject().value(QLatin1String("id"))))
                into.append(*id);
        }
    };
    auto addUser = [&ids](const QJsonValue &user) {
        if (user.isObject()) {
            if (auto key = User::identityKey(user.toObject()))
                ids.users.append(*key);
        }
    };
    for (qsizetype index = 0; index < issueArray.size(); ++index) {
        const QJsonObject issue = issueArray.at(index).toObject();
        if (auto id = numberOrDecimalId(issue.value(QLatin1String("id"))))
            ids.issues.append(*id);
        const QJsonObject fields = issue.value(kFields).toObject();
        collect(ids.issues, fields.value(QLatin1String("subtasks")).toArray());
        if (auto parent = decimalId(valueAt(fields, {QLatin1String("parent"), QLatin1String("id")})))
            ids.issues.append(*parent);
        const QJsonArray issueLinks = fields.value(QLatin1String("issuelinks")).toArray();
        collect(ids.links, issueLinks);
        for (const QJsonValue &link : issueLinks) {
            const QJsonObject linkObject = link.toObject();
            for (QLatin1String end : {QLatin1String("outwardIssue"), QLatin1String("inwardIssue")}) {
                if (auto id = decimalId(valueAt(linkObject, {end, QLatin1String("id")})))
                    ids.issues.append(*id);
            }
        }
        for (QLatin1String role : {QLatin1String("assignee"), QLatin1String("reporter"), QLatin1String("creator")})
            addUser(fields.value(role));
        collect(ids.attachments, fields.value(QLatin1String("attachment")).toArray());
        const IssueOwnValues &values = own[index];
        if (values.comments) {
            ids.comments.append(values.comments->order);
            for (const CommentValues &comment : values.comments->byId) {
                if (comment.authorKey)
                    ids.users.append(*comment.authorKey);
            }
        }
        ids.worklogs.append(values.worklogs.order);
        for (const WorklogValues &worklog : values.worklogs.byId) {
            if (worklog.authorKey)
                ids.users.append(*worklog.authorKey);
        }
    }
    return ids;
}

namespace {

// The parent: by id first (a key changes when an issue moves to another project and may
// then name another issue), then by key, else made from the short object.
ImportResult<Issue *> parentOf(const QJsonObject &fields, ManagedObjectContext &context)
{
    auto parent = objectAt(fields, {QLatin1String("parent")});
    if (!parent)
        return static_cast<Issue *>(nullptr);
    QJsonValue key = parent->value(QLatin1String("key"));
    if (!key.isString())
        return static_cast<Issue *>(nullptr);
    if (auto id = decimalId(parent->value(QLatin1String("id")))) {
        auto byId = Issue::find(*id, context);
        if (!byId || byId.value())
            return byId;
    }
    auto byKey = Issue::find(key.toString(), context, false);
    if (!byKey || byKey.value())
        return byKey;
    auto created = Issue::createFromSubtaskDictionary(*parent, context);
    if (!created && isParsing(created.error()))
        return static_cast<Issue *>(nullptr);
    return created;
}

// The subtasks: one fetch for the stored ones, which are not refreshed here; the others
// are made from their short objects, refused ones left out.
ImportResult<QList<Issue *>> subtasksOf(const QJsonArray &array, ManagedObjectContext &context)
{
    const auto keyed = ModelFetch::keyById(objects(array), JSONValue::IdForm::DecimalString);
    if (keyed.order.isEmpty())
        return QList<Issue *>();
    auto stored = Issue::find(keyed.order, context);
    if (!stored)
        return stored.error();
    QList<Issue *> result = stored.value();
    QSet<qint64> found;
    for (Issue *issue : result)
        found.insert(issue->id());
    for (qint64 id : keyed.order) {
        if (found.contains(id))
            continue;
        auto created = Issue::createFromSubtaskDictionary(keyed.elements.value(id), context);
        if (created)
            result.append(created.value());
        else if (!isParsing(created.error()))
            return created.error();
    }
    return result;
}

// The first active or future sprint that the texts of the sprint field name.
ImportResult<Sprint *> sprintOf(const QJsonObject &fields, const QString &sprintKey, ManagedObjectContext &context)
{
    if (sprintKey.isNull())
        return static_cast<Sprint *>(nullptr);
    auto texts = JSONValue::arrayOfStrings(fields.value(sprintKey));
    if (!texts)
        return static_cast<Sprint *>(nullptr);
    Sprint *chosen = nullptr;
    for (const QString &sprintText : *texts) {
        auto sprint = Sprint::sprint(sprintText, context);
        if (!sprint)
            return sprint.error();
        if (!chosen && sprint.value()) {
            const QString state = sprint.value()->state();
            if (state == Sprint::rawValue(Sprint::State::Active) || state == Sprint::rawValue(Sprint::State::Future))
                chosen = sprint.value();
        }
    }
    return chosen;
}

template <class T>
ImportResult<T *> readObject(const QJsonObject &fields, QLatin1String key,
                             const std::function<ImportResult<T *>(const QJsonObject &)> &read)
{
    auto object = objectAt(fields, {key});
    if (!object)
        return static_cast<T *>(nullptr);
    return read(*object);
}

QJsonArray arrayOrEmpty(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return arrayAt(object, path).value_or(QJsonArray());
}

} // namespace

// Runs a reader, stops the update with its error, or hands its value to the setter.
#define SET_FROM(expression, setter)                                                                             \
    do {                                                                                                         \
        auto read = (expression);                                                                                \
        if (!read)                                                                                               \
            return read.error();                                                                                 \
        setter(read.value());                                                                                    \
    } while (false)

#define SET_SET_FROM(expression, setter) SET_FROM(expression, [this](const auto &list) { setter(toSet(list)); })

ImportResult<Issue *> Issue::updateWithDetailedDictionary(const QJsonObject &issueDictionary,
                                                          const QString &sprintCustomFieldKey,
                                                          const QString &rankCustomFieldKey,
                                                          ManagedObjectContext &context,
                                                          const IssueOwnValues *ownRead)
{
    const auto fieldsObject = JSONValue::object(issueDictionary.value(kFields));
    const QJsonObject fields = fieldsObject.value_or(QJsonObject());
    const QJsonObject rendered = issueDictionary.value(QLatin1String("renderedFields")).toObject();
    const std::function<ImportResult<User *>(const QJsonObject &)> readUser
        = [&context](const QJsonObject &object) { return IssueImportCache::parseUser(object, context); };
    std::optional<IssueOwnValues> readHere;
    const IssueOwnValues &own = ownRead ? *ownRead : readHere.emplace(IssueOwnValues::read(issueDictionary));

    if (auto id = decimalId(issueDictionary.value(QLatin1String("id"))))
        setId(*id);
    SET_FROM(readObject(fields, QLatin1String("assignee"), readUser), setAssignee);
    setLastSync(secondsSinceReferenceDate());
    setCreatedAt(own.createdAt);
    setUpdatedAt(own.updatedAt);
    setLastViewed(own.lastViewed);
    setDueDate(own.dueDate);
    setResolutionDate(own.resolutionDate);

    // Comments: the rendered list decides which comments the issue has.
    if (own.comments)
        SET_SET_FROM(ZuvoComment::parseJSON(*own.comments, context), setComments);
    else
        setComments({});

    if (own.key)
        setKey(*own.key);
    setExplanation(own.explanation);
    setExplanationHTML(own.explanationHTML);
    SET_SET_FROM(Attachment::parseJSON(arrayOrEmpty(fields, {QLatin1String("attachment")}), context), setAttachments);
    setSummary(own.summary);
    setIsFlagged(own.isFlagged);
    setIsWatching(own.isWatching);
    setWatchCount(own.watchCount);
    setVoteCount(own.voteCount);
    setHasVoted(own.hasVoted);
    setWorkRatio(own.workRatio);
    SET_FROM(readObject<Priority>(fields, QLatin1String("priority"),
                                  [&context](const QJsonObject &o) { return Priority::parseJSON(o, context); }),
             setPriority);
    SET_FROM(readObject<Status>(fields, QLatin1String("status"),
                                [&context](const QJsonObject &o) { return Status::parseJSON(o, context); }),
             setStatus);
    setEnvironment(own.environment);
    SET_SET_FROM(IssueComponent::parseJSON(arrayOrEmpty(fields, {QLatin1String("components")}), context),
                 setComponents);

    // Labels: no "fields" empties them; "fields" without a list of texts keeps them.
    if (!fieldsObject) {
        setLabels({});
    } else if (own.labels) {
        SET_SET_FROM(Label::parseJSON(*own.labels, context), setLabels);
    }

    SET_FROM(readObject(fields, QLatin1String("reporter"), readUser), setReporter);
    SET_FROM(readObject(fields, QLatin1String("creator"), readUser), setCreator);
    setIsSubtask(own.isSubtask);
    SET_SET_FROM(subtasksOf(arrayOrEmpty(fields, {QLatin1String("subtasks")}), context), setSubtasks);
    SET_SET_FROM(Version::parseJSON(arrayOrEmpty(fields, {QLatin1String("fixVersions")}), context), setFixVersions);
    SET_SET_FROM(Version::parseJSON(arrayOrEmpty(fields, {QLatin1String("versions")}), context), setAffectedVersions);
    SET_FROM(readObject<Resolution>(fields, QLatin1String("resolution"),
                                    [&context](const QJsonObject &o) { return Resolution::parseJSON(o, context); }),
             setResolution);
    SET_FROM(readObject<Project>(
                 fields, QLatin1String("project"),
                 [&context](const QJsonObject &o) { return Project::parseDetailedDictionary(o, context); }),
             setProject);
    if (Project *issueProject = project()) {
        SET_FROM(readObject<IssueType>(fields, QLatin1String("issuetype"),
                                       [&context, issueProject](const QJsonObject &o) {
                                           return IssueType::parseIssueTypeFieldJSON(o, issueProject, context);
                                       }),
                 setIssueType);
    } else {
        setIssueType(nullptr);
    }
    SET_FROM(parentOf(fields, context), setParent);

    // Transitions are those of the latest answer only: one offered again is read anew into
    // its object (so that an equal one changes nothing), the others are deleted.
    QHash<qint64, IssueTransition *> oldTransitions;
    QList<IssueTransition *> doubled; // a second object of one id, which no answer makes
    for (IssueTransition *transition : transitions()) {
        if (oldTransitions.contains(transition->id()))
            doubled.append(transition);
        else
            oldTransitions.insert(transition->id(), transition);
    }
    QSet<IssueTransition *> offered;
    if (auto array = arrayAt(issueDictionary, {QLatin1String("transitions")})) {
        auto read = IssueTransition::parseTransitionsForIssue(*array, this, context, &oldTransitions);
        if (!read)
            return read.error();
        offered = QSet<IssueTransition *>(read.value().cbegin(), read.value().cend());
    }
    setTransitions(offered);
    for (IssueTransition *transition : std::as_const(oldTransitions))
        context.deleteObject(transition);
    for (IssueTransition *transition : std::as_const(doubled))
        context.deleteObject(transition);

    SET_FROM(sprintOf(fields, sprintCustomFieldKey, context), setSprint);

    if (!rankCustomFieldKey.isNull()) {
        const QString rank = rankText(fields.value(rankCustomFieldKey));
        setOriginalLexoRank(rank);
        if (rank.isNull())
            setLexoRank(QString());
        else if (parent() && !parent()->lexoRank().isNull())
            setLexoRank(parent()->lexoRank() + rank);
        else
            setLexoRank(rank);
        // A subtask sorts under its parent: the parent's rank, then its own.
        const QString own = rank.isNull() ? QStringLiteral("") : rank;
        for (Issue *subtask : subtasks()) {
            const QString subtaskRank = subtask->originalLexoRank();
            subtask->setLexoRank(own + (subtaskRank.isNull() ? QStringLiteral("") : subtaskRank));
        }
    }

    if (auto editFields = objectAt(issueDictionary, {QLatin1String("editmeta"), kFields});
        editFields && issueType() && project()) {
        auto metas = CustomField::parseMetaJSON(*editFields, issueType(), project(), false, true, context);
        if (!metas)
            return metas.error();
        if (fieldsObject) {
            auto values = CustomFieldValue::parseJSON(fields, metas.value(), this, context);
            if (!values)
                return values.error();
        }
    }

    if (auto links = arrayAt(fields, {QLatin1String("issuelinks")})) {
        auto read = IssueLink::parseJSON(*links, this, context);
        if (!read)
            return read.error();
    }

    setOriginalEstimate(own.originalEstimate);
    setRemainingEstimate(own.remainingEstimate);
    setTimeSpent(own.timeSpent);
    setOriginalEstimateSeconds(own.originalEstimateSeconds);
    setRemainingEstimateSeconds(own.remainingEstimateSeconds);
    setTimeSpentSeconds(own.timeSpentSeconds);
    SET_SET_FROM(Worklog::parseJSON(own.worklogs, context), setWorklogs);
    return this;
}
