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
#include "Persistence/SqlSchema.h"
#include "Support/ZuvoLog.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace IssueJson;

namespace {

// The keys read of an issue object, of its "fields" and of the objects in those.
struct IssueKeys
{
    JsonKey id { "id" }, key { "key" }, fields { "fields" }, renderedFields { "renderedFields" },
        transitions { "transitions" }, editmeta { "editmeta" };
};
const IssueKeys kIssue;

struct FieldKeys
{
    JsonKey created { "created" }, updated { "updated" }, lastViewed { "lastViewed" }, duedate { "duedate" },
        resolutiondate { "resolutiondate" }, description { "description" }, summary { "summary" },
        watches { "watches" }, votes { "votes" }, workratio { "workratio" }, workRatio { "workRatio" },
        environment { "environment" }, labels { "labels" }, issuetype { "issuetype" },
        timetracking { "timetracking" }, worklog { "worklog" }, comment { "comment" }, subtasks { "subtasks" },
        parent { "parent" }, issuelinks { "issuelinks" }, assignee { "assignee" }, reporter { "reporter" },
        creator { "creator" }, attachment { "attachment" }, priority { "priority" }, status { "status" },
        components { "components" }, fixVersions { "fixVersions" }, versions { "versions" },
        resolution { "resolution" }, project { "project" };
};
const FieldKeys kField;

struct RenderedKeys
{
    JsonKey description { "description" }, comment { "comment" };
};
const RenderedKeys kRendered;

const JsonKey kIsWatching("isWatching"), kWatchCount("watchCount");
const JsonKey kVotes("votes"), kHasVoted("hasVoted");
const JsonKey kSubtask("subtask");
const JsonKey kOriginalEstimate("originalEstimate"), kRemainingEstimate("remainingEstimate"),
    kTimeSpent("timeSpent"), kOriginalEstimateSeconds("originalEstimateSeconds"),
    kRemainingEstimateSeconds("remainingEstimateSeconds"), kTimeSpentSeconds("timeSpentSeconds");
const JsonKey kWorklogs("worklogs");
const JsonKey kRenderedComments("comments"), kRawComments("comments");
const JsonKey kEditFields("fields");
const JsonKey kParentId("id"), kParentKey("key");
const JsonKey kSubtaskId("id"); // of an element of the list

QDateTime dateTimeAt(const QJsonObject &fields, const JsonKey &key)
{
    return JSONValue::dateTime(key.in(fields)).value_or(QDateTime());
}

QJsonArray arrayOrEmpty(const QJsonObject &object, const JsonKey &key)
{
    return array(key.in(object)).value_or(QJsonArray());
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
        const QJsonObject first = array.first().toObject();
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

// The identity key of a user object (User::identityKey); none for another value.
std::optional<QString> identityKeyOf(const QJsonValue &user)
{
    return user.isObject() ? User::identityKey(user.toObject()) : std::nullopt;
}

// The sets that reading an issue replaces, of every stored issue of the answer, read with a
// few statements for the whole answer: a later sync finds them all stored, and reading
// them one issue at a time took a statement per set and issue. Who is in them is enough
// for most; the comments, work logs and attachments are read with their values and known
// to the import by id from here, so that the answer's ids of them need no fetch of their
// own; the transitions' and field values' own values are compared.
void readSetsOfStoredIssues(const QList<std::optional<qint64>> &issueIds, IssueImportCache &cache,
                            ManagedObjectContext &context)
{
    QList<ManagedObject *> stored;
    QList<Issue *> storedIssues;
    for (const std::optional<qint64> &id : issueIds) {
        if (id) {
            if (const auto found = cache.find<Issue>(*id); found && *found) {
                stored.append(*found);
                storedIssues.append(*found);
            }
        }
    }
    if (stored.isEmpty())
        return;
    for (const char *name : {"components", "labels", "subtasks", "fixVersions", "affectedVersions"})
        prefetchToMany(context, stored, QLatin1String(name));
    // The members as the sets hold them, without a set made of each, each kind remembered
    // right after its sets are read, while the objects just made are near at hand.
    auto rememberMembers = [&]<class T>(const char *name, T *) {
        prefetchToMany(context, stored, QLatin1String(name), false);
        const int relationship = Issue::entityDescription().relationship(QLatin1String(name))->index;
        for (const Issue *issue : std::as_const(storedIssues)) {
            for (ManagedObject *member : issue->toMany(relationship))
                cache.remember(static_cast<T *>(member)->id(), static_cast<T *>(member));
        }
    };
    rememberMembers("comments", static_cast<ZuvoComment *>(nullptr));
    rememberMembers("attachments", static_cast<Attachment *>(nullptr));
    rememberMembers("worklogs", static_cast<Worklog *>(nullptr));
    for (const char *name : {"transitions", "customFieldValues"})
        prefetchToMany(context, stored, QLatin1String(name), false);
}

// The objects that the issues of issueIds name by id, each kind with one fetch of those not
// known yet; the sets of those of the issues that are stored are read on the way (after the
// issues, before what they hold).
ImportResult<bool> prefetchAnswer(const AnswerIds &ids, const QList<std::optional<qint64>> &issueIds,
                                  IssueImportCache &cache, ManagedObjectContext &context)
{
    auto prefetched = cache.prefetch<Issue>(ids.issues);
    if (!prefetched)
        return prefetched;
    readSetsOfStoredIssues(issueIds, cache, context);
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

} // namespace

double Issue::syncTimeNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 - double(SqlSchema::referenceDateUnixSeconds);
}

AnswerReading Issue::readAnswer(const QJsonArray &issueArray)
{
    AnswerReading reading;
    reading.ownValues.reserve(issueArray.size());
    SharedIssueObjects shared;
    for (const QJsonValue &element : issueArray) {
        reading.ownValues.append(IssueOwnValues::read(element.toObject()));
        shared.share(reading.ownValues.last());
    }
    reading.ids = idsNamedBy(issueArray, reading.ownValues);
    return reading;
}


IssueOwnValues IssueOwnValues::read(const QJsonObject &issue)
{
    const QJsonObject fields = JSONValue::object(kIssue.fields.in(issue)).value_or(QJsonObject());
    const QJsonObject rendered = kIssue.renderedFields.in(issue).toObject();
    IssueOwnValues own;
    own.id = numberOrDecimalId(kIssue.id.in(issue));
    const QJsonValue key = kIssue.key.in(issue);
    if (key.isString())
        own.key = key.toString();
    own.createdAt = dateTimeAt(fields, kField.created);
    own.updatedAt = dateTimeAt(fields, kField.updated);
    own.lastViewed = dateTimeAt(fields, kField.lastViewed);
    own.dueDate = JSONValue::date(kField.duedate.in(fields)).value_or(QDateTime());
    own.resolutionDate = dateTimeAt(fields, kField.resolutiondate);
    own.explanation = text(kField.description.in(fields));
    own.explanationHTML = text(kRendered.description.in(rendered));
    own.summary = text(kField.summary.in(fields));
    own.isFlagged = isImpediment(fields);
    const QJsonObject watches = kField.watches.in(fields).toObject();
    own.isWatching = flag(kIsWatching.in(watches));
    own.watchCount = integer(kWatchCount.in(watches)).value_or(0);
    const QJsonObject votes = kField.votes.in(fields).toObject();
    own.voteCount = integer(kVotes.in(votes)).value_or(0);
    own.hasVoted = flag(kHasVoted.in(votes));
    // Jira writes "workratio"; "workRatio" is read where the lower-case key is absent.
    QJsonValue workRatio = kField.workratio.in(fields);
    if (!integer(workRatio))
        workRatio = kField.workRatio.in(fields);
    own.workRatio = integer(workRatio).value_or(0);
    own.environment = text(kField.environment.in(fields));
    own.labels = JSONValue::arrayOfStrings(kField.labels.in(fields));
    own.assigneeKey = identityKeyOf(kField.assignee.in(fields));
    own.reporterKey = identityKeyOf(kField.reporter.in(fields));
    own.creatorKey = identityKeyOf(kField.creator.in(fields));
    own.isSubtask = flagAt(fields, {kField.issuetype, kSubtask});
    const QJsonObject timetracking = kField.timetracking.in(fields).toObject();
    own.originalEstimate = text(kOriginalEstimate.in(timetracking));
    own.remainingEstimate = text(kRemainingEstimate.in(timetracking));
    own.timeSpent = text(kTimeSpent.in(timetracking));
    own.originalEstimateSeconds = integer(kOriginalEstimateSeconds.in(timetracking)).value_or(0);
    own.remainingEstimateSeconds = integer(kRemainingEstimateSeconds.in(timetracking)).value_or(0);
    own.timeSpentSeconds = integer(kTimeSpentSeconds.in(timetracking)).value_or(0);
    own.worklogs = Worklog::read(arrayAt(fields, {kField.worklog, kWorklogs}).value_or(QJsonArray()));
    if (auto renderedComments = arrayAt(rendered, {kRendered.comment, kRenderedComments})) {
        own.comments = ZuvoComment::read(*renderedComments,
                                         arrayAt(fields, {kField.comment, kRawComments}).value_or(QJsonArray()));
    }
    own.attachments = Attachment::read(arrayOrEmpty(fields, kField.attachment));
    own.components = IssueComponent::read(arrayOrEmpty(fields, kField.components));
    own.fixVersions = Version::read(arrayOrEmpty(fields, kField.fixVersions));
    own.affectedVersions = Version::read(arrayOrEmpty(fields, kField.versions));
    if (auto links = array(kField.issuelinks.in(fields)))
        own.links = IssueLink::read(*links);
    own.status = JSONValue::object(kField.status.in(fields));
    own.priority = JSONValue::object(kField.priority.in(fields));
    own.project = JSONValue::object(kField.project.in(fields));
    own.issueType = JSONValue::object(kField.issuetype.in(fields));
    own.resolution = JSONValue::object(kField.resolution.in(fields));
    own.editFields = objectAt(issue, {kIssue.editmeta, kEditFields});
    own.transitions = array(kIssue.transitions.in(issue));
    return own;
}

namespace {

// Whether two objects (arrays) are copies of one: they share their data.
bool sameData(const QJsonObject &a, const QJsonObject &b)
{
    return QCborMap::fromJsonObject(a).constBegin() == QCborMap::fromJsonObject(b).constBegin();
}

bool sameData(const QJsonArray &a, const QJsonArray &b)
{
    return QCborArray::fromJsonArray(a).constBegin() == QCborArray::fromJsonArray(b).constBegin();
}

// Few of each kind: an answer names few statuses, projects and screens, and one of many
// distinct ones compares each issue's object with these only.
constexpr qsizetype mostDistinct = 12;

// The index of the object equal to value among the distinct ones, which it joins when it is
// new and there is room; -1 when there is none.
template <class T>
qsizetype distinctIndex(QList<T> &distinct, const T &value)
{
    for (qsizetype i = 0; i < distinct.size(); ++i) {
        if (JSONValue::identical(distinct.at(i), value))
            return i;
    }
    if (distinct.size() >= mostDistinct)
        return -1;
    distinct.append(value);
    return distinct.size() - 1;
}

template <class T>
void shareOne(QList<T> &distinct, std::optional<T> &value)
{
    if (!value)
        return;
    if (const qsizetype i = distinctIndex(distinct, *value); i >= 0)
        *value = distinct.at(i);
}

// The objects of an issue's own values, in the order of SharedIssueObjects' lists.
template <class Apply>
void forEachShared(IssueOwnValues &own, Apply apply)
{
    std::optional<QJsonObject> *objects[] = {&own.status, &own.priority, &own.project,
                                             &own.issueType, &own.resolution, &own.editFields};
    for (qsizetype kind = 0; kind < qsizetype(std::size(objects)); ++kind)
        apply(kind, *objects[kind]);
}

} // namespace

void SharedIssueObjects::share(IssueOwnValues &own)
{
    forEachShared(own, [this](qsizetype kind, std::optional<QJsonObject> &value) { shareOne(m_objects[kind], value); });
    shareOne(m_transitions, own.transitions);
}

void SharedIssueObjects::shareFrom(const SharedIssueObjects &other, IssueOwnValues *own, qsizetype count)
{
    // Where each of the other's copies stands among these (-1: nowhere).
    auto placesOf = [](auto &distinct, const auto &others) {
        QList<qsizetype> places;
        for (const auto &value : others)
            places.append(distinctIndex(distinct, value));
        return places;
    };
    QList<qsizetype> objectPlaces[std::size(m_objects)];
    for (qsizetype kind = 0; kind < qsizetype(std::size(m_objects)); ++kind)
        objectPlaces[kind] = placesOf(m_objects[kind], other.m_objects[kind]);
    const QList<qsizetype> transitionPlaces = placesOf(m_transitions, other.m_transitions);
    auto replace = [](auto &value, const auto &others, const QList<qsizetype> &places, const auto &mine) {
        if (!value)
            return;
        for (qsizetype i = 0; i < others.size(); ++i) {
            if (sameData(others.at(i), *value)) {
                if (places.at(i) >= 0)
                    *value = mine.at(places.at(i));
                return;
            }
        }
    };
    for (qsizetype index = 0; index < count; ++index) {
        forEachShared(own[index], [&](qsizetype kind, std::optional<QJsonObject> &value) {
            replace(value, other.m_objects[kind], objectPlaces[kind], m_objects[kind]);
        });
        replace(own[index].transitions, other.m_transitions, transitionPlaces, m_transitions);
    }
}

namespace {

// The ids that the issues from begin to end of the array name, added to ids in their order:
// those of the comments, work logs, attachments and links, of the links' ends and of the
// authors taken from what was read of each issue's own values (own, element by element of
// the array), the others from the objects.
void collectIds(AnswerIds &ids, const QJsonArray &issueArray, const IssueOwnValues *own, qsizetype begin,
                qsizetype end)
{
    auto collect = [](QList<qint64> &into, const QJsonArray &array, const JsonKey &idKey) {
        for (const QJsonValue &element : array) {
            if (auto id = decimalId(idKey.in(element.toObject())))
                into.append(*id);
        }
    };
    for (qsizetype index = begin; index < end; ++index) {
        const QJsonObject issue = issueArray.at(index).toObject();
        const IssueOwnValues &values = own[index];
        if (values.id)
            ids.issues.append(*values.id);
        const QJsonObject fields = kIssue.fields.in(issue).toObject();
        collect(ids.issues, kField.subtasks.in(fields).toArray(), kSubtaskId);
        if (auto parent = decimalId(valueAt(fields, {kField.parent, kParentId})))
            ids.issues.append(*parent);
        if (values.links) {
            for (const IssueLinkValues &link : *values.links) {
                if (link.id)
                    ids.links.append(*link.id);
                for (const IssueLinkValues::Named *side : {&link.outward, &link.inward}) {
                    if (side->id)
                        ids.issues.append(*side->id);
                }
            }
        }
        for (const std::optional<QString> *person : {&values.assigneeKey, &values.reporterKey, &values.creatorKey}) {
            if (*person)
                ids.users.append(**person);
        }
        ids.attachments.append(values.attachments.order);
        if (values.comments) {
            ids.comments.append(values.comments->order);
            for (const CommentValues &comment : values.comments->values) {
                if (comment.authorKey)
                    ids.users.append(*comment.authorKey);
            }
        }
        ids.worklogs.append(values.worklogs.order);
        for (const WorklogValues &worklog : values.worklogs.values) {
            if (worklog.authorKey)
                ids.users.append(*worklog.authorKey);
        }
    }
}

} // namespace

// The ids an answer names, for the prefetch.
AnswerIds Issue::idsNamedBy(const QJsonArray &issueArray, const QList<IssueOwnValues> &own)
{
    if (own.size() != issueArray.size())
        return readAnswer(issueArray).ids;
    AnswerIds ids;
    ids.issues.reserve(issueArray.size() * 2);
    collectIds(ids, issueArray, own.constData(), 0, issueArray.size());
    return ids;
}

namespace {

// The threads that read an answer beside the store's worker when no decoding thread read it
// beforehand. Work left on them only waits: the worker reads every slice that no thread took.
QThreadPool &readingThreads()
{
    static QThreadPool *const pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 3));
        return threads;
    }();
    return *pool;
}

// Frees what an import read on a reading thread, so that the worker goes on at once.
template <class T>
void freeOnReadingThread(T &&read)
{
    struct Freeing : QRunnable
    {
        explicit Freeing(T &&read) : read(std::move(read)) {}
        void run() override {}
        T read; // freed with the task, on the thread that ran it
    };
    readingThreads().start(new Freeing(std::move(read)));
}

// Slices of 50 issues after a first one of 20: the worker waits for the first alone, and
// makes its objects while the threads read on.
constexpr qsizetype sliceSize = 50;
constexpr qsizetype firstSliceSize = 20;

// Where a slice begins in an array of count elements (at its end for a slice beyond it).
qsizetype sliceBegin(qsizetype slice, qsizetype count)
{
    return slice == 0 ? 0 : std::min(count, firstSliceSize + (slice - 1) * sliceSize);
}

// The slices of an array of count elements.
qsizetype sliceCountOf(qsizetype count)
{
    return count <= firstSliceSize ? (count > 0 ? 1 : 0) : 1 + (count - firstSliceSize + sliceSize - 1) / sliceSize;
}

// The slices of an answer, their entries and which are read.
struct Slices
{
    const QJsonArray *array = nullptr; // read only for a slice taken, which is read before the wait ends
    qsizetype count = 0, sliceCount = 0;
    IssueOwnValues *own = nullptr;
    AnswerIds *ids = nullptr;
    SharedIssueObjects *shared = nullptr;
    std::atomic<qsizetype> next { 0 };
    QMutex lock;
    QWaitCondition sliceRead;
    std::vector<char> done; // by slice, under lock
    qsizetype read = 0;

    // Reads the next slice no thread took; false when none is left.
    bool readNextSlice()
    {
        const qsizetype slice = next.fetch_add(1, std::memory_order_relaxed);
        if (slice >= sliceCount)
            return false;
        const qsizetype begin = sliceBegin(slice, count), end = sliceBegin(slice + 1, count);
        for (qsizetype index = begin; index < end; ++index) {
            own[index] = IssueOwnValues::read(array->at(index).toObject());
            shared[slice].share(own[index]);
        }
        collectIds(ids[slice], *array, own, begin, end);
        QMutexLocker locker(&lock);
        done[size_t(slice)] = 1;
        ++read;
        sliceRead.wakeAll();
        return true;
    }
    void readSlices()
    {
        while (readNextSlice()) {
        }
    }
};

// Issue::readAnswer(issueArray), the same reading, given out in parts in the array's order
// as soon as they are read: slices of the array are read on the reading threads from the
// start, and on this thread when a part it asks for is a slice no thread took. The array is
// only read (its elements shared, their counts atomic), each slice writes only its own
// entries, and the slices are given out in their order, equal objects sharing the copy
// that one pass over the array would share.
class SlicedReading
{
public:
    explicit SlicedReading(const QJsonArray &issueArray) : m_array(issueArray)
    {
        const qsizetype count = issueArray.size();
        const qsizetype sliceCount = sliceCountOf(count);
        const int helpers = int(std::min<qsizetype>(sliceCount - 1, readingThreads().maxThreadCount()));
        if (helpers <= 0)
            return; // read at once by next()
        m_read.resize(count);
        m_ids.resize(sliceCount);
        m_shared.resize(sliceCount);
        m_slices = std::make_shared<Slices>();
        m_slices->array = &issueArray;
        m_slices->count = count;
        m_slices->sliceCount = sliceCount;
        m_slices->own = m_read.data();
        m_slices->ids = m_ids.data();
        m_slices->shared = m_shared.data();
        m_slices->done.resize(size_t(sliceCount));
        for (int i = 0; i < helpers; ++i)
            readingThreads().start([slices = m_slices] { slices->readSlices(); });
    }
    // No thread reads the array once this goes; what was read is freed on a reading thread.
    ~SlicedReading()
    {
        if (m_slices) {
            m_slices->readSlices();
            QMutexLocker locker(&m_slices->lock);
            while (m_slices->read < m_slices->sliceCount)
                m_slices->sliceRead.wait(&m_slices->lock);
        }
        freeOnReadingThread(std::make_tuple(std::move(m_read), std::move(m_ids), std::move(m_shared)));
    }
    SlicedReading(const SlicedReading &) = delete;
    SlicedReading &operator=(const SlicedReading &) = delete;

    // The issues from begin to end of the array, read, and the ids they name.
    struct Part
    {
        qsizetype begin = 0, end = 0;
        AnswerIds ids;
    };
    // The next part: the first slice not given out yet and every slice after it read by now
    // (all of the array at once for an array of one slice); an empty part once all are.
    Part next()
    {
        if (!m_slices) {
            if (m_given > 0)
                return { m_array.size(), m_array.size(), {} };
            m_given = 1;
            AnswerReading reading = Issue::readAnswer(m_array);
            m_read = std::move(reading.ownValues);
            return { 0, m_array.size(), std::move(reading.ids) };
        }
        const qsizetype count = m_slices->count, sliceCount = m_slices->sliceCount;
        const qsizetype first = m_given;
        if (first >= sliceCount)
            return { count, count, {} };
        waitForSlice(first);
        qsizetype last = first + 1;
        {
            QMutexLocker locker(&m_slices->lock);
            while (last < sliceCount && m_slices->done[size_t(last)])
                ++last;
        }
        Part part;
        part.begin = sliceBegin(first, count);
        part.end = sliceBegin(last, count);
        for (qsizetype slice = first; slice < last; ++slice) {
            if (slice > 0) {
                const qsizetype begin = sliceBegin(slice, count);
                m_shared[0].shareFrom(m_shared[slice], m_read.data() + begin, sliceBegin(slice + 1, count) - begin);
            }
            const AnswerIds &ids = m_ids[slice];
            part.ids.issues.append(ids.issues);
            part.ids.comments.append(ids.comments);
            part.ids.worklogs.append(ids.worklogs);
            part.ids.attachments.append(ids.attachments);
            part.ids.links.append(ids.links);
            part.ids.users.append(ids.users);
        }
        m_given = last;
        return part;
    }
    // The own values of the issues given out, element by element of the array.
    const QList<IssueOwnValues> &ownValues() const { return m_read; }

private:
    // Reads the slice here when no thread took it yet, else waits until it is read.
    void waitForSlice(qsizetype slice)
    {
        while (m_slices->next.load(std::memory_order_relaxed) <= slice && m_slices->readNextSlice()) {
        }
        QMutexLocker locker(&m_slices->lock);
        while (!m_slices->done[size_t(slice)])
            m_slices->sliceRead.wait(&m_slices->lock);
    }

    const QJsonArray &m_array;
    std::shared_ptr<Slices> m_slices;
    qsizetype m_given = 0; // slices given out (for an array read at once: 1 once given)
    QList<IssueOwnValues> m_read;
    QList<AnswerIds> m_ids;
    QList<SharedIssueObjects> m_shared;
};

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
    // prefetch and for each issue. The reading threads start on it at once.
    std::optional<SlicedReading> reading;
    if (!read)
        reading.emplace(issueArray);
    // The import's fetches read one snapshot of the store, in one read transaction.
    ManagedObjectContext::ReadScope readScope(context);
    IssueImportCache cache(context);
    // The issues' ids, as their own values read them: part by part as they are read.
    const bool ownValuesRead = !read || read->ownValues.size() == issueArray.size();
    QList<std::optional<qint64>> issueIds(issueArray.size());
    if (!ownValuesRead) {
        for (qsizetype index = 0; index < issueArray.size(); ++index)
            issueIds[index] = numberOrDecimalId(kIssue.id.in(issueArray.at(index).toObject()));
    }
    // The issues from begin to end, after one fetch of each kind of what they name.
    auto importIssues = [&](qsizetype begin, qsizetype end, const AnswerIds &ids,
                            const QList<IssueOwnValues> &own) -> ImportResult<bool> {
        if (ownValuesRead) {
            for (qsizetype index = begin; index < end; ++index)
                issueIds[index] = own[index].id;
        }
        auto prefetched = prefetchAnswer(ids, issueIds.mid(begin, end - begin), cache, context);
        if (!prefetched)
            return prefetched.error();
        for (qsizetype index = begin; index < end; ++index) {
            const QJsonObject dictionary = issueArray.at(index).toObject();
            const std::optional<qint64> id = issueIds[index];
            if (!id) {
                qCInfo(lcImport, "Issue: no id");
                continue;
            }
            auto issue = findOrCreate(*id, context);
            if (!issue)
                return issue.error();
            auto updated = issue.value()->updateWithDetailedDictionary(dictionary, sprintCustomFieldKey,
                                                                       rankCustomFieldKey, context,
                                                                       ownValuesRead ? &own[index] : nullptr);
            if (!updated)
                return updated.error();
            result.append(issue.value());
        }
        return true;
    };
    if (read) {
        auto imported = importIssues(0, issueArray.size(), read->ids, read->ownValues);
        if (!imported)
            return imported.error();
        return result;
    }
    // Each part as soon as it is read: the worker makes the objects of the first slices
    // while the threads read the others.
    for (SlicedReading::Part part = reading->next(); part.begin < part.end; part = reading->next()) {
        auto imported = importIssues(part.begin, part.end, part.ids, reading->ownValues());
        if (!imported)
            return imported.error();
    }
    return result;
}

namespace {

// The parent: by id first (a key changes when an issue moves to another project and may
// then name another issue), then by key, else made from the short object.
ImportResult<Issue *> parentOf(const QJsonObject &fields, ManagedObjectContext &context)
{
    auto parent = objectAt(fields, {kField.parent});
    if (!parent)
        return static_cast<Issue *>(nullptr);
    QJsonValue key = kParentKey.in(*parent);
    if (!key.isString())
        return static_cast<Issue *>(nullptr);
    if (auto id = decimalId(kParentId.in(*parent))) {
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
    if (keyed.order().isEmpty())
        return QList<Issue *>();
    auto stored = Issue::find(keyed.order(), context);
    if (!stored)
        return stored.error();
    QList<Issue *> result = stored.value();
    QSet<qint64> found;
    for (Issue *issue : result)
        found.insert(issue->id());
    for (qint64 id : keyed.order()) {
        if (found.contains(id))
            continue;
        auto created = Issue::createFromSubtaskDictionary(keyed.element(id), context);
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
    const QJsonValue value = IssueImportCache::fieldValue(fields, sprintKey, context);
    IssueImportCache *cache = IssueImportCache::active(context);
    if (cache && value.isArray()) {
        if (const std::optional<ManagedObject *> known = cache->sprintFieldReadBefore(value.toArray()))
            return static_cast<Sprint *>(*known);
    }
    auto texts = JSONValue::arrayOfStrings(value);
    if (!texts)
        return static_cast<Sprint *>(nullptr);
    Sprint *chosen = nullptr;
    QList<ManagedObject *> read;
    read.reserve(texts->size());
    for (const QString &sprintText : *texts) {
        auto sprint = Sprint::sprint(sprintText, context);
        if (!sprint)
            return sprint.error();
        read.append(sprint.value());
        if (!chosen && sprint.value()) {
            const QString state = sprint.value()->state();
            if (state == Sprint::rawValue(Sprint::State::Active) || state == Sprint::rawValue(Sprint::State::Future))
                chosen = sprint.value();
        }
    }
    if (cache)
        cache->noteSprintFieldRead(value.toArray(), read, chosen);
    return chosen;
}

template <class T>
ImportResult<T *> readObject(const std::optional<QJsonObject> &object,
                             const std::function<ImportResult<T *>(const QJsonObject &)> &read)
{
    if (!object)
        return static_cast<T *>(nullptr);
    return read(*object);
}

// The issue's to-many relationships that reading it replaces, by index.
struct IssueSets
{
    int comments = index("comments"), attachments = index("attachments"), components = index("components"),
        labels = index("labels"), subtasks = index("subtasks"), fixVersions = index("fixVersions"),
        affectedVersions = index("affectedVersions"), transitions = index("transitions"),
        worklogs = index("worklogs");

    static int index(const char *name)
    {
        return Issue::entityDescription().relationship(QLatin1String(name))->index;
    }
};

const IssueSets &issueSets()
{
    static const IssueSets sets;
    return sets;
}

// Sets a to-many relationship to the objects of a list (each once), as the generated
// setters do from a set, without making a set of the list and a list of that set again.
template <class T>
void setMembers(ManagedObject *object, int relationship, const QList<T *> &members)
{
    QList<ManagedObject *> list;
    list.reserve(members.size());
    for (T *member : members)
        list.append(member);
    object->setToMany(relationship, list);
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

#define SET_MEMBERS_FROM(expression, relationship)                                                              \
    SET_FROM(expression, [this](const auto &list) { setMembers(this, issueSets().relationship, list); })

ImportResult<Issue *> Issue::updateWithDetailedDictionary(const QJsonObject &issueDictionary,
                                                          const QString &sprintCustomFieldKey,
                                                          const QString &rankCustomFieldKey,
                                                          ManagedObjectContext &context,
                                                          const IssueOwnValues *ownRead)
{
    const auto fieldsObject = JSONValue::object(kIssue.fields.in(issueDictionary));
    const QJsonObject fields = fieldsObject.value_or(QJsonObject());
    std::optional<IssueOwnValues> readHere;
    const IssueOwnValues &own = ownRead ? *ownRead : readHere.emplace(IssueOwnValues::read(issueDictionary));
    // A person of the issue, with the identity key read with its own values (from the person's
    // object, which is not read again for a person the import met before).
    IssueImportCache *cache = IssueImportCache::active(context);
    auto readPerson = [&](const JsonKey &role, const std::optional<QString> &identityKey) -> ImportResult<User *> {
        if (User *known = cache && identityKey ? cache->user(*identityKey) : nullptr)
            return known;
        auto object = JSONValue::object(role.in(fields));
        if (!object)
            return static_cast<User *>(nullptr);
        return IssueImportCache::parseUser(*object, identityKey, context);
    };

    if (auto id = decimalId(kIssue.id.in(issueDictionary)))
        setId(*id);
    SET_FROM(readPerson(kField.assignee, own.assigneeKey), setAssignee);
    setLastSync(syncTimeNow());
    setCreatedAt(own.createdAt);
    setUpdatedAt(own.updatedAt);
    setLastViewed(own.lastViewed);
    setDueDate(own.dueDate);
    setResolutionDate(own.resolutionDate);

    // Comments: the rendered list decides which comments the issue has.
    if (own.comments)
        SET_MEMBERS_FROM(ZuvoComment::parseJSON(*own.comments, context), comments);
    else
        setComments({});

    if (own.key)
        setKey(*own.key);
    setExplanation(own.explanation);
    setExplanationHTML(own.explanationHTML);
    SET_MEMBERS_FROM(Attachment::parseJSON(own.attachments, context), attachments);
    setSummary(own.summary);
    setIsFlagged(own.isFlagged);
    setIsWatching(own.isWatching);
    setWatchCount(own.watchCount);
    setVoteCount(own.voteCount);
    setHasVoted(own.hasVoted);
    setWorkRatio(own.workRatio);
    SET_FROM(readObject<Priority>(own.priority,
                                  [&context](const QJsonObject &o) { return Priority::parseJSON(o, context); }),
             setPriority);
    SET_FROM(readObject<Status>(own.status,
                                [&context](const QJsonObject &o) { return Status::parseJSON(o, context); }),
             setStatus);
    setEnvironment(own.environment);
    SET_MEMBERS_FROM(IssueComponent::parseJSON(own.components, context), components);

    // Labels: no "fields" empties them; "fields" without a list of texts keeps them.
    if (!fieldsObject) {
        setLabels({});
    } else if (own.labels) {
        SET_MEMBERS_FROM(Label::parseJSON(*own.labels, context), labels);
    }

    SET_FROM(readPerson(kField.reporter, own.reporterKey), setReporter);
    SET_FROM(readPerson(kField.creator, own.creatorKey), setCreator);
    setIsSubtask(own.isSubtask);
    SET_MEMBERS_FROM(subtasksOf(arrayOrEmpty(fields, kField.subtasks), context), subtasks);
    SET_MEMBERS_FROM(Version::parseJSON(own.fixVersions, context), fixVersions);
    SET_MEMBERS_FROM(Version::parseJSON(own.affectedVersions, context), affectedVersions);
    SET_FROM(readObject<Resolution>(own.resolution,
                                    [&context](const QJsonObject &o) { return Resolution::parseJSON(o, context); }),
             setResolution);
    SET_FROM(readObject<Project>(own.project,
                 [&context](const QJsonObject &o) { return Project::parseDetailedDictionary(o, context); }),
             setProject);
    if (Project *issueProject = project()) {
        SET_FROM(readObject<IssueType>(own.issueType,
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
    // (Of two objects of one id, which no answer makes, the second is left and deleted.)
    QList<IssueTransition *> oldTransitions;
    const QList<ManagedObject *> heldTransitions = toMany(issueSets().transitions);
    oldTransitions.reserve(heldTransitions.size());
    for (ManagedObject *member : heldTransitions)
        oldTransitions.append(static_cast<IssueTransition *>(member));
    QList<IssueTransition *> offered;
    if (const std::optional<QJsonArray> &offeredArray = own.transitions) {
        auto read = IssueTransition::parseTransitionsForIssue(*offeredArray, this, context, &oldTransitions);
        if (!read)
            return read.error();
        offered = std::move(read).value();
    }
    setMembers(this, issueSets().transitions, offered);
    for (IssueTransition *transition : std::as_const(oldTransitions))
        context.deleteObject(transition);

    SET_FROM(sprintOf(fields, sprintCustomFieldKey, context), setSprint);

    if (!rankCustomFieldKey.isNull()) {
        const QString rank = rankText(IssueImportCache::fieldValue(fields, rankCustomFieldKey, context));
        setOriginalLexoRank(rank);
        if (rank.isNull())
            setLexoRank(QString());
        else if (parent() && !parent()->lexoRank().isNull())
            setLexoRank(parent()->lexoRank() + rank);
        else
            setLexoRank(rank);
        // A subtask sorts under its parent: the parent's rank, then its own.
        const QString own = rank.isNull() ? QStringLiteral("") : rank;
        const QSet<Issue *> heldSubtasks = subtasks();
        for (Issue *subtask : heldSubtasks) {
            const QString subtaskRank = subtask->originalLexoRank();
            subtask->setLexoRank(own + (subtaskRank.isNull() ? QStringLiteral("") : subtaskRank));
        }
    }

    if (const std::optional<QJsonObject> &editFields = own.editFields; editFields && issueType() && project()) {
        auto metas = CustomField::parseMetaJSON(*editFields, issueType(), project(), false, true, context);
        if (!metas)
            return metas.error();
        if (fieldsObject) {
            auto values = CustomFieldValue::parseJSON(fields, metas.value(), this, context);
            if (!values)
                return values.error();
        }
    }

    if (own.links) {
        auto read = IssueLink::parseJSON(*own.links, this, context);
        if (!read)
            return read.error();
    }

    setOriginalEstimate(own.originalEstimate);
    setRemainingEstimate(own.remainingEstimate);
    setTimeSpent(own.timeSpent);
    setOriginalEstimateSeconds(own.originalEstimateSeconds);
    setRemainingEstimateSeconds(own.remainingEstimateSeconds);
    setTimeSpentSeconds(own.timeSpentSeconds);
    SET_MEMBERS_FROM(Worklog::parseJSON(own.worklogs, context), worklogs);
    return this;
}
