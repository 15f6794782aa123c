/*
 * Makes repeatable broken versions of JSON answers and feeds them to callers through a session
 * wrapper. mutateAnswer() parses a body, then either cuts it short or has mutateOnce() pick a path
 * that collect() found and rebuild the tree through edited(). BreakingSession wraps the completion
 * handlers, and a body for the chosen path goes through mutateAnswer() before the caller sees it.
 * Its mutex guards the chosen path, seed, index and both logs, which requests and their later
 * answers share. The free functions at the end read run settings, pump events and count objects
 * with shared ids.
 */
#include "AnswerMutations.h"

#include "Model/ZuvoModel.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <random>

namespace {

using Path = QList<QVariant>; // member names (QString) and element indexes (int)

// Bounds the list collect() builds; values the walk reaches after that are not picked for an edit.
constexpr int maximumPaths = 50000;

// Walks depth first and records the path of each value. path is one working list for the whole
// walk: every append is undone by removeLast(), so the caller gets it back unchanged. {"a":[5]}
// yields a, then a[0].
void collect(const QJsonValue &value, Path &path, QList<Path> &paths)
{
    if (paths.size() >= maximumPaths)
        return;
    // The root is left out, so no edit can replace it and the result stays an object or array,
    // which mutateAnswer() needs to build a document again.
    if (!path.isEmpty())
        paths.append(path);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            path.append(it.key());
            collect(it.value(), path, paths);
            path.removeLast();
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (int i = 0; i < array.size(); ++i) {
            path.append(i);
            collect(array.at(i), path, paths);
            path.removeLast();
        }
    }
}

// The path must come from collect() on the same root, since the type of a step alone decides
// between array and object lookup.
QJsonValue valueAt(const QJsonValue &root, const Path &path)
{
    QJsonValue value = root;
    for (const QVariant &step : path)
        value = step.typeId() == QMetaType::Int ? value.toArray().at(step.toInt()) : value.toObject().value(step.toString());
    return value;
}

enum class Edit { replace, remove, duplicate };

// root with the value at path[depth..] replaced, removed, or (an array element) doubled.
QJsonValue edited(const QJsonValue &value, const Path &path, qsizetype depth, Edit edit, const QJsonValue &replacement)
{
    // Each level changes its own copy of the container and returns it for the level above to
    // store, so the caller's root stays as it was. The path must not be empty.
    const QVariant &step = path.at(depth);
    const bool last = depth == path.size() - 1;
    if (step.typeId() == QMetaType::Int) {
        QJsonArray array = value.toArray();
        const int index = step.toInt();
        // Doubling inserts the copy at the element's own index and pushes the original up: index 1
        // of [a,b,c] gives [a,b,b,c].
        if (!last)
            array[index] = edited(array.at(index), path, depth + 1, edit, replacement);
        else if (edit == Edit::remove)
            array.removeAt(index);
        else if (edit == Edit::duplicate)
            array.insert(index, array.at(index));
        else
            array[index] = replacement;
        return array;
    }
    QJsonObject object = value.toObject();
    const QString key = step.toString();
    // A member has no doubled form: duplicate would end in the last branch and write the
    // replacement, so mutateOnce() picks it for array elements only.
    if (!last)
        object[key] = edited(object.value(key), path, depth + 1, edit, replacement);
    else if (edit == Edit::remove)
        object.remove(key);
    else
        object[key] = replacement;
    return object;
}

// Names get a leading dot and indexes brackets, so the steps issues, 2, id become .issues[2].id.
QString pathText(const Path &path)
{
    QString text;
    for (const QVariant &step : path)
        text += step.typeId() == QMetaType::Int ? QStringLiteral("[%1]").arg(step.toInt()) : QLatin1Char('.') + step.toString();
    return text;
}

// [1] is already one level, hence the loop from 1: nested(3) gives [[[1]]].
QJsonValue nested(int depth)
{
    QJsonValue value = QJsonArray { 1 };
    for (int i = 1; i < depth; ++i)
        value = QJsonArray { value };
    return value;
}

struct Replacement
{
    const char *name;
    QJsonValue value;
};

// Built anew for each original, as two entries wrap it. mutateOnce() picks by position, so adding,
// removing or moving an entry changes what a given seed and index produce.
QList<Replacement> replacementsFor(const QJsonValue &original)
{
    return {
        { "null", QJsonValue::Null },
        { "\"\"", QString() },
        { "\"x12\"", QStringLiteral("x12") },
        { "\"12x\"", QStringLiteral("12x") },
        { "\"-5\"", QStringLiteral("-5") },
        { "\"99999999999999999999\"", QStringLiteral("99999999999999999999") },
        { "a text of 200,000 characters", QString(200000, QLatin1Char('a')) },
        { "1e300", 1e300 },
        { "-1e300", -1e300 },
        { "-1", -1 },
        { "0", 0 },
        { "0.5", 0.5 },
        { "2147483648", 2147483648.0 },
        { "-2147483649", -2147483649.0 },
        { "1.8e19", 1.8e19 },
        { "true", true },
        { "\"../../../.profile\"", QStringLiteral("../../../.profile") },
        { "\"file:///etc/passwd\"", QStringLiteral("file:///etc/passwd") },
        { "\"<img src=file:///etc/passwd>\"", QStringLiteral("<img src=\"file:///etc/passwd\"><script>x()</script>") },
        { "\"video/mp4\"", QStringLiteral("video/mp4") },
        { "\"image/png\"", QStringLiteral("image/png") },
        { "{}", QJsonObject() },
        { "[]", QJsonArray() },
        { "[{}]", QJsonArray { QJsonObject() } },
        { "[the value]", QJsonArray { original } },
        { "{\"id\": the value}", QJsonObject { { QStringLiteral("id"), original } } },
        { "900 nested arrays", nested(900) },
    };
}

} // namespace

namespace {

// One edit of root at a path chosen by depth first (so that the answer's outer members,
// few as they are, are hit as often as its leaves), then among the paths of that depth.
std::optional<std::pair<QString, QJsonValue>> mutateOnce(const QJsonValue &root, std::mt19937_64 &random)
{
    QList<Path> paths;
    Path path;
    collect(root, path, paths);
    if (paths.isEmpty())
        return std::nullopt;
    // The map keeps its depths sorted, so the same draw finds the same depth on every run.
    QMap<qsizetype, QList<qsizetype>> byDepth;
    for (qsizetype i = 0; i < paths.size(); ++i)
        byDepth[paths.at(i).size()].append(i);
    const QList<qsizetype> depths = byDepth.keys();
    // With 3 paths at depth 1 and 3000 at depth 2, each depth is drawn half the time, so one outer
    // member comes up in about 1 of 6 draws instead of 1 of 3003.
    const QList<qsizetype> &atDepth = byDepth.value(depths.at(qsizetype(random() % quint64(depths.size()))));
    const Path &chosen = paths.at(atDepth.at(qsizetype(random() % quint64(atDepth.size()))));
    const QJsonValue original = valueAt(root, chosen);
    const QList<Replacement> replacements = replacementsFor(original);
    // With 27 replacements the choice runs from 0 to 26 for those, 27 removes, and 28 and 29
    // double an array element. For an object member 28 and 29 wrap round to replacements 1 and 2.
    const quint64 choice = random() % quint64(replacements.size() + 3);
    Edit edit = Edit::replace;
    QString description;
    QJsonValue replacement;
    if (choice == quint64(replacements.size())) {
        edit = Edit::remove;
        description = pathText(chosen) + QStringLiteral(" removed");
    } else if (choice > quint64(replacements.size()) && chosen.last().typeId() == QMetaType::Int) {
        edit = Edit::duplicate;
        description = pathText(chosen) + QStringLiteral(" doubled");
    } else {
        const Replacement &r = replacements.at(qsizetype(choice % quint64(replacements.size())));
        replacement = r.value;
        description = pathText(chosen) + QStringLiteral(" := ") + QString::fromUtf8(r.name);
    }
    return std::pair(description, edited(root, chosen, 0, edit, replacement));
}

} // namespace

std::optional<AnswerMutation> mutateAnswer(const QByteArray &body, quint64 seed, int index)
{
    // The factor keeps neighbouring seeds apart: index 5 starts from 1000008 for seed 1 and from
    // 2000011 for seed 2. The generator is local, so earlier calls have no influence on the
    // result.
    std::mt19937_64 random(seed * 1000003u + quint64(index));
    random.discard(4);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that does not parse can only be cut; one that does is cut about one time in eight.
    const bool truncate = error.error != QJsonParseError::NoError || random() % 8 == 0;
    if (truncate) {
        if (body.size() < 2)
            return std::nullopt;
        // Gives 1 to size - 1, so something is kept and something lost: for 10 bytes the remainder
        // 0 to 8 becomes 1 to 9.
        const qsizetype at = qsizetype(random() % quint64(body.size() - 1)) + 1;
        return AnswerMutation { QStringLiteral("cut after %1 of %2 bytes").arg(at).arg(body.size()), body.left(at) };
    }
    QJsonValue root = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    // Mostly one edit; now and then two or three together.
    const int edits = random() % 4 == 0 ? 2 + int(random() % 2) : 1;
    QStringList descriptions;
    // Each edit works on the result of the one before, so the path in a later description refers
    // to the tree as already edited. An empty container has no paths and ends the loop.
    for (int i = 0; i < edits; ++i) {
        auto once = mutateOnce(root, random);
        if (!once)
            break;
        descriptions.append(once->first);
        root = once->second;
    }
    if (descriptions.isEmpty())
        return std::nullopt;
    const QJsonDocument mutated = root.isArray() ? QJsonDocument(root.toArray()) : QJsonDocument(root.toObject());
    return AnswerMutation { descriptions.join(QStringLiteral(", ")), mutated.toJson(QJsonDocument::Compact) };
}

// Counts objects, not ids: ids 5, 5, 5, 7, 7, 9 give 3 + 2 = 5. An entity without shared ids gets
// no entry, and neither does one whose fetch failed.
QMap<QString, int> sharedIds(ManagedObjectContext &context)
{
    QMap<QString, int> shared;
    // Each issue has its own transitions under the site's ids, and each field of an issue
    // type its own options (an option the site no longer offers stays, unlinked); an epic is
    // known by its key.
    const QStringList ownIds { QStringLiteral("IssueTransition"), QStringLiteral("CustomFieldOption"),
        QStringLiteral("Epic") };
    for (const EntityDescription &entity : zuvoModel().entities()) {
        if (!entity.attribute(QStringLiteral("id")) || ownIds.contains(entity.name))
            continue;
        const auto objects = context.execute(FetchRequest(entity.name));
        if (!objects.ok())
            continue;
        QHash<QString, int> seen;
        for (const ManagedObject *object : objects.value())
            ++seen[object->valueForKey(QStringLiteral("id")).toString()];
        int count = 0;
        for (const int times : seen)
            count += times > 1 ? times : 0;
        if (count)
            shared.insert(entity.name, count);
    }
    return shared;
}

// A variable that is set but is not a number gives seed 0, as toULongLong() returns 0 on failure.
quint64 brokenAnswersSeed()
{
    return qEnvironmentVariableIsSet("ZUVO_BROKEN_ANSWERS_SEED")
        ? qEnvironmentVariable("ZUVO_BROKEN_ANSWERS_SEED").toULongLong()
        : 20261228;
}

int brokenAnswersPerPath(int usual)
{
    // Unset or unreadable gives 0 here, so both fall back to the usual number, as zero and
    // negative values do.
    const int asked = qEnvironmentVariableIntValue("ZUVO_BROKEN_ANSWERS_PER_PATH");
    return asked > 0 ? asked : usual;
}

bool runEventsUntil(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && elapsed.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // One more pass, and then a fresh check, let an event that arrives right at the deadline still
    // count. The condition is therefore called again after it has held and must bear that.
    QCoreApplication::processEvents();
    return condition();
}

bool brokenAnswersVerbose()
{
    return qEnvironmentVariableIsSet("ZUVO_BROKEN_ANSWERS_VERBOSE");
}

// All three values change under one lock, so wrap() cannot see a mix of old and new. Requests
// already wrapped keep the seed and index they captured, and m_paths is not cleared.
void BreakingSession::breakAnswersTo(const QString &path, quint64 seed, int index)
{
    QMutexLocker lock(&m_mutex);
    m_path = path;
    m_seed = seed;
    m_index = index;
    m_applied.clear();
}

QStringList BreakingSession::paths() const
{
    QMutexLocker lock(&m_mutex);
    return m_paths;
}

QStringList BreakingSession::applied() const
{
    QMutexLocker lock(&m_mutex);
    return m_applied;
}

std::shared_ptr<URLSessionDataTaskProtocol> BreakingSession::dataTask(
    const URLRequest &request, URLSessionCompletionHandler completionHandler)
{
    // wrap() has released the mutex before the inner session gets the handler, so an inner session
    // that answers at once can lock it again.
    return m_inner->dataTask(request, wrap(request, std::move(completionHandler)));
}

std::shared_ptr<URLSessionDataTaskProtocol> BreakingSession::uploadTask(
    const URLRequest &request, const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler)
{
    return m_inner->uploadTask(request, body, wrap(request, std::move(completionHandler)));
}

URLSessionCompletionHandler BreakingSession::wrap(const URLRequest &request, URLSessionCompletionHandler handler)
{
    const QString path = request.url.path();
    QMutexLocker lock(&m_mutex);
    // Logged whether or not the path is being broken, so an unbroken run shows which paths there
    // are to break.
    if (!m_paths.contains(path))
        m_paths.append(path);
    if (path != m_path)
        return handler;
    // Seed and index are copied while the lock is held, but this is captured as a pointer: the
    // session must outlive its pending requests.
    return [this, handler, seed = m_seed, index = m_index](const std::optional<QByteArray> &data,
               const std::optional<URLResponse> &response, const std::optional<URLError> &error) {
        std::optional<QByteArray> body = data;
        if (data) {
            if (auto mutation = mutateAnswer(*data, seed, index)) {
                body = mutation->body;
                // Released before the handler is called. The mutex is not recursive, and a handler
                // that starts another request comes back to wrap().
                QMutexLocker lock(&m_mutex);
                m_applied.append(mutation->description);
            }
        }
        handler(body, response, error);
    };
}
