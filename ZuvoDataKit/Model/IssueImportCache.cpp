/*
 * Remembers, while one detailed import runs, which object belongs to an id, a text or a user key,
 * so that later mentions need no fetch. A cache becomes the active one of its thread when
 * constructed; the static entry points reach it through active() and turn to the plain readers or
 * the store when there is none. Prefetches fill the tables with objects and with recorded
 * absences, which the finders then answer from. A second set of tables pairs an input already read
 * with the change stamps of its objects, so that an equal input can be skipped until one of them
 * changes. Objects are held by plain pointer and not owned.
 */
#include "Model/IssueImportCache.h"

#include "Model/Attachment.h"
#include "Model/CustomField.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueComponent.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/IssueType.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Resolution.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Persistence/ManagedObject.h"

#include <QSet>

#include <algorithm>

namespace {
// Both are per thread, so a cache is found only on the thread that made it. They are set together:
// active() compares the context and hands out the cache on the strength of it.
thread_local IssueImportCache *t_active = nullptr;
thread_local const ManagedObjectContext *t_activeContext = nullptr;
} // namespace

// The previous cache is saved by the initialiser before the body replaces it. Nested caches
// therefore have to end in the reverse order of their making, on the same thread, as scoped locals
// do.
IssueImportCache::IssueImportCache(ManagedObjectContext &context) : m_context(context), m_outer(t_active)
{
    // An import inside another one on the same context shares the outer cache's answers
    // only through the store; it keeps its own.
    t_active = this;
    t_activeContext = &context;
    // Room for every kind kept by id at once: their hashes stay where they are.
    qsizetype last = 0;
    for (const EntityDescription *kind : kinds())
        last = std::max<qsizetype>(last, kind->index);
    // Slots are addressed by entity index, not by place in kinds(): a highest index of 20 takes 21
    // slots. The vector is not resized afterwards, so pointers that knownOf() gives into it stay
    // valid.
    m_known.resize(size_t(last) + 1);
}

IssueImportCache::~IssueImportCache()
{
    t_active = m_outer;
    // The outer import may run on another context, so its own is put back. Without an outer cache
    // both become null, and active() finds nothing for any context.
    t_activeContext = m_outer ? &m_outer->m_context : nullptr;
}

IssueImportCache *IssueImportCache::active(const ManagedObjectContext &context)
{
    // Only the innermost cache is considered. While a nested import runs on a second context, a
    // call for the first one gets nullptr and goes on as if no import ran there.
    return t_activeContext == &context ? t_active : nullptr;
}

bool IssueImportCache::keepsIds(const EntityDescription &entity)
{
    // By entity index, asked for every object found or made by id.
    static const std::vector<const EntityDescription *> byIndex = [] {
        std::vector<const EntityDescription *> kept;
        for (const EntityDescription *kind : kinds()) {
            // Grown to the index at hand, with nulls in the gaps: kinds at 3 and 7 leave 4 to 6
            // null, which equal no entity's address in the test below.
            if (size_t(kind->index) >= kept.size())
                kept.resize(size_t(kind->index) + 1, nullptr);
            kept[size_t(kind->index)] = kind;
        }
        return kept;
    }();
    const size_t index = size_t(entity.index);
    // The address is compared as well as the index, since an entity of another model can have the
    // same index.
    return index < byIndex.size() && byIndex[index] == &entity;
}

// This list decides both what keepsIds() accepts and how many slots a new cache has. User is not
// in it because users are found by identity key, through the table of texts.
const QList<const EntityDescription *> &IssueImportCache::kinds()
{
    static const QList<const EntityDescription *> kinds{
        &Issue::entityDescription(),        &ZuvoComment::entityDescription(),   &Worklog::entityDescription(),
        &Attachment::entityDescription(),   &IssueLink::entityDescription(),     &Status::entityDescription(),
        &StatusCategory::entityDescription(), &Priority::entityDescription(),    &Resolution::entityDescription(),
        &Project::entityDescription(),      &IssueType::entityDescription(),     &Version::entityDescription(),
        &IssueComponent::entityDescription(), &Sprint::entityDescription(),      &Epic::entityDescription(),
        &IssueLinkType::entityDescription(),
    };
    return kinds;
}

User *IssueImportCache::user(const QString &identityKey) const
{
    // A nullptr here means unknown or deleted since; only knowsNoUser() says that the absence was
    // established.
    return findByText<User>(identityKey);
}

void IssueImportCache::rememberUser(const QString &identityKey, User *user)
{
    // A null user is ignored, so a search that found nobody can be passed on here without
    // recording anything.
    rememberText(identityKey, user);
    if (user && !m_usersAbsent.isEmpty()) {
        // A user made meanwhile is what User::find answers for its keys from now on.
        m_usersAbsent.remove(identityKey);
        // The user is stored under the key passed only, but neither of its own keys may go on
        // counting as absent. A later search by the other key then reaches the store and finds it.
        m_usersAbsent.remove(user->accountId());
        m_usersAbsent.remove(user->userKey());
    }
}

ImportResult<bool> IssueImportCache::prefetchUsers(const QStringList &identityKeys)
{
    QSet<QString> seen;
    QStringList unknown;
    for (const QString &key : identityKeys) {
        // Keys already answered, as a user or as an absence, are left out, and a repeated key is
        // asked for once.
        if (!seen.contains(key) && !user(key) && !knowsNoUser(key)) {
            seen.insert(key);
            unknown.append(key);
        }
    }
    if (unknown.isEmpty())
        return true;
    // With no user stored at all, one check settles every key and the queries below are skipped.
    auto none = m_context.hasNoObjects(User::entityDescription());
    if (!none)
        return ImportError::store(none.error());
    if (none.value()) {
        for (const QString &key : std::as_const(unknown))
            m_usersAbsent.insert(key);
        return true;
    }
    // Each key is bound twice, once on either side of the OR, so a chunk of 250 makes 500 values.
    // For 600 unknown keys the chunks are 250, 250 and 100.
    constexpr int kChunk = 250;
    for (int start = 0; start < unknown.size(); start += kChunk) {
        const QStringList chunk = unknown.mid(start, kChunk);
        auto found = ModelFetch::all<User>(m_context, Predicate::fromFormat(QStringLiteral("accountId IN %@ OR userKey IN %@"),
                                                                            {QVariant(chunk), QVariant(chunk)}));
        if (!found)
            return found.error();
        QHash<QString, User *> byKey;
        for (User *user : found.value()) {
            // One user can answer for two keys of the chunk. When two users share a key, the first
            // one fetched keeps it.
            for (const QString &key : {user->accountId(), user->userKey()})
                if (!key.isNull() && !byKey.contains(key))
                    byKey.insert(key, user);
        }
        // Goes through the keys asked for, not those found, so that each ends up either remembered
        // or absent. A failed fetch returns before this, leaving its chunk unknown.
        for (const QString &key : chunk) {
            if (User *user = byKey.value(key))
                rememberUser(key, user);
            else
                m_usersAbsent.insert(key);
        }
    }
    return true;
}

bool IssueImportCache::readBefore(const ManagedObject *object, const QJsonObject &dictionary)
{
    const IssueImportCache *cache = object ? active(*object->managedObjectContext()) : nullptr;
    if (!cache)
        return false;
    const auto it = cache->m_readings.constFind(object);
    // The cheap stamp check comes first and the comparison of whole dictionaries last, reached
    // only for an object that is unchanged and not deleted.
    return it != cache->m_readings.constEnd() && it->stamp == object->changeStamp() && !object->isDeleted()
        && JSONValue::identical(it->dictionary, dictionary);
}

void IssueImportCache::noteRead(const ManagedObject *object, const QJsonObject &dictionary)
{
    // The stamp is taken at this moment, so the call belongs after the reader has set its values;
    // otherwise the reader's own changes would make the reading look outdated. A later reading of
    // the object replaces the earlier one.
    if (IssueImportCache *cache = object ? active(*object->managedObjectContext()) : nullptr)
        cache->m_readings.insert(object, { dictionary, object->changeStamp() });
}

ManagedObject *IssueImportCache::readBefore(const EntityDescription &entity, const QString &text,
                                            const ManagedObjectContext &context)
{
    const IssueImportCache *cache = active(context);
    if (!cache)
        return nullptr;
    const auto perEntity = cache->m_textReadings.constFind(&entity);
    if (perEntity == cache->m_textReadings.constEnd())
        return nullptr;
    const auto it = perEntity->constFind(text);
    // The text needs no comparison, being the hash key itself; only the object's state can make
    // the reading invalid.
    if (it == perEntity->constEnd() || it->object->changeStamp() != it->stamp || it->object->isDeleted())
        return nullptr;
    return const_cast<ManagedObject *>(it->object);
}

void IssueImportCache::noteRead(const ManagedObject *object, const QString &text)
{
    // Filed under the object's own entity, while the template readBefore() asks with T's, so the
    // two have to be the same description for the reading to be found.
    if (IssueImportCache *cache = object ? active(*object->managedObjectContext()) : nullptr)
        cache->m_textReadings[&object->entity()].insert(text, { object, object->changeStamp() });
}

std::optional<QList<CustomField *>> IssueImportCache::screenReadBefore(
    const Screen &screen, const QJsonObject &dictionary) const
{
    const auto it = m_screenReadings.constFind(screen);
    if (it == m_screenReadings.constEnd())
        return std::nullopt;
    // The stamps lie in the order of the fields, and one changed or deleted field voids the whole
    // reading. An empty list that passes is a real answer, unlike nullopt.
    for (qsizetype i = 0; i < it->fields.size(); ++i) {
        const CustomField *field = it->fields[i];
        if (field->isDeleted() || field->changeStamp() != it->stamps[i])
            return std::nullopt;
    }
    if (!JSONValue::identical(it->dictionary, dictionary))
        return std::nullopt;
    return it->fields;
}

void IssueImportCache::noteScreenRead(const Screen &screen, const QJsonObject &dictionary,
                                      const QList<CustomField *> &fields)
{
    ScreenReading reading { dictionary, fields, {} };
    reading.stamps.reserve(fields.size());
    for (const CustomField *field : fields)
        reading.stamps.append(field->changeStamp());
    m_screenReadings.insert(screen, std::move(reading));
}

QJsonValue IssueImportCache::fieldValue(const QJsonObject &fields, const QString &key,
                                        const ManagedObjectContext &context)
{
    IssueImportCache *cache = active(context);
    if (!cache)
        return fields.value(key);
    // A new key gets a null entry here. A Latin-1 key has it filled once and reused for later
    // issues; any other key keeps the null and takes the ordinary look-up each time.
    std::shared_ptr<JsonKey> &known = cache->m_fieldKeys[key];
    if (!known) {
        if (!JsonKey::isLatin1(key))
            return fields.value(key);
        known = std::make_shared<JsonKey>(key);
    }
    return known->in(fields);
}

std::optional<ManagedObject *> IssueImportCache::sprintFieldReadBefore(const QJsonArray &texts) const
{
    if (!m_sprintField || !JSONValue::identical(m_sprintField->texts, texts))
        return std::nullopt;
    for (qsizetype i = 0; i < m_sprintField->sprints.size(); ++i) {
        const ManagedObject *sprint = m_sprintField->sprints.at(i);
        // A null stands for a text that named no sprint, so it has nothing that could have
        // changed.
        if (sprint && (sprint->isDeleted() || sprint->changeStamp() != m_sprintField->stamps.at(i)))
            return std::nullopt;
    }
    // This may be a null pointer inside the optional: the texts were read and no sprint was
    // chosen. Its state is not checked separately, so a chosen sprint has to be one of the sprints
    // noted with it.
    return m_sprintField->chosen;
}

void IssueImportCache::noteSprintFieldRead(const QJsonArray &texts, const QList<ManagedObject *> &sprints,
                                           ManagedObject *chosen)
{
    SprintFieldReading reading { texts, sprints, {}, chosen };
    reading.stamps.reserve(sprints.size());
    // The 0 for a null sprint only keeps the two lists in step; it is not compared with anything.
    for (const ManagedObject *sprint : sprints)
        reading.stamps.append(sprint ? sprint->changeStamp() : 0);
    m_sprintField = std::move(reading);
}

QHash<qint64, ManagedObject *> *IssueImportCache::knownOf(const EntityDescription &entity, bool make)
{
    const size_t index = size_t(entity.index);
    if (index < m_known.size()) {
        Known &known = m_known[index];
        // A slot goes to the first entity recorded at its index. A mere look-up does not claim it,
        // and a different entity with that index falls through to m_knownElsewhere.
        if (!known.entity && make)
            known.entity = &entity;
        if (known.entity == &entity)
            return &known.objects;
    }
    // Unlike one into m_known, this pointer may not outlive the insertion of another entity, so it
    // is to be used at once.
    if (make)
        return &m_knownElsewhere[&entity];
    auto elsewhere = m_knownElsewhere.find(&entity);
    return elsewhere == m_knownElsewhere.end() ? nullptr : &*elsewhere;
}

// There are three answers: nullopt for an id not known, a null pointer for one known to be absent,
// and the object itself.
std::optional<ManagedObject *> IssueImportCache::lookup(const EntityDescription &entity, qint64 id) const
{
    const QHash<qint64, ManagedObject *> *perEntity = const_cast<IssueImportCache *>(this)->knownOf(entity, false);
    if (!perEntity)
        return std::nullopt;
    auto it = perEntity->constFind(id);
    if (it == perEntity->constEnd())
        return std::nullopt;
    return *it;
}

void IssueImportCache::record(const EntityDescription &entity, qint64 id, ManagedObject *object)
{
    // An insertion replaces what was there, which lets an object made later take the place of a
    // recorded absence.
    knownOf(entity, true)->insert(id, object);
}

ImportResult<User *> IssueImportCache::parseUser(const QJsonObject &userDictionary, ManagedObjectContext &context)
{
    return parseUser(userDictionary, User::identityKey(userDictionary), context);
}

ImportResult<User *> IssueImportCache::parseUser(const QJsonObject &userDictionary,
                                                 const std::optional<QString> &key, ManagedObjectContext &context)
{
    IssueImportCache *cache = active(context);
    if (cache && key) {
        // A known user is returned without reading the dictionary again.
        if (User *known = cache->user(*key))
            return known;
    }
    // Starts as a success holding no user, so an object refused by createDetailed() gives null
    // rather than an error.
    ImportResult<User *> read = static_cast<User *>(nullptr);
    if (cache && key && cache->knowsNoUser(*key)) {
        // Known to have none: made from the object, as User::parseJSON would (none when the
        // object is refused).
        if (auto created = User::createDetailed(userDictionary, context))
            read = created.value();
    } else {
        read = User::parseJSON(userDictionary, context);
    }
    if (cache && key && read)
        cache->rememberUser(*key, read.value());
    return read;
}

ImportResult<User *> IssueImportCache::findUser(const QString &identityKey, ManagedObjectContext &context)
{
    IssueImportCache *cache = active(context);
    if (cache) {
        if (User *known = cache->user(identityKey))
            return known;
        if (cache->knowsNoUser(identityKey))
            return static_cast<User *>(nullptr);
    }
    auto found = User::find(identityKey, context);
    if (cache && found)
        cache->rememberUser(identityKey, found.value());
    return found;
}

template <class T>
ImportResult<bool> IssueImportCache::prefetch(const QList<qint64> &ids)
{
    // None can be found where there was no object of the kind at its first prefetch (a new
    // store's first import), as long as the import runs.
    auto none = m_noneAtFirstPrefetch.constFind(&T::entityDescription());
    if (none == m_noneAtFirstPrefetch.cend()) {
        auto noObjects = m_context.hasNoObjects(T::entityDescription());
        if (!noObjects)
            return ImportError::store(noObjects.error());
        none = m_noneAtFirstPrefetch.insert(&T::entityDescription(), noObjects.value());
    }
    QSet<qint64> seen;
    QList<qint64> unknown;
    for (qint64 id : ids) {
        // An id recorded as absent counts as known, because the optional is set even though its
        // pointer is null. An object deleted or given another id since counts as unknown and is
        // asked for again.
        if (!seen.contains(id) && !find<T>(id)) {
            seen.insert(id);
            unknown.append(id);
        }
    }
    if (unknown.isEmpty())
        return true;
    QHash<qint64, ManagedObject *> &known = *knownOf(T::entityDescription(), true);
    known.reserve(known.size() + unknown.size());
    if (*none) {
        for (qint64 id : std::as_const(unknown))
            known.insert(id, nullptr);
        return true;
    }
    // Bounded lists keep every statement well under SQLite's limit of bound values.
    constexpr int kChunk = 500;
    for (int start = 0; start < unknown.size(); start += kChunk) {
        const QList<qint64> chunk = unknown.mid(start, kChunk);
        auto found = ModelFetch::byIds<T>(chunk, m_context);
        if (!found)
            return found.error();
        // The whole chunk is marked absent first and the objects found then overwrite their
        // entries: of 5, 6 and 7 with only 6 stored, 5 and 7 stay null. In the reverse order the
        // objects would be lost.
        for (qint64 id : chunk)
            record(T::entityDescription(), id, nullptr);
        remember(found.value());
    }
    return true;
}

// The template is defined in this source file, so each kind that other sources prefetch needs its
// instantiation here, or the program does not link.
template ImportResult<bool> IssueImportCache::prefetch<Issue>(const QList<qint64> &);
template ImportResult<bool> IssueImportCache::prefetch<ZuvoComment>(const QList<qint64> &);
template ImportResult<bool> IssueImportCache::prefetch<Worklog>(const QList<qint64> &);
template ImportResult<bool> IssueImportCache::prefetch<Attachment>(const QList<qint64> &);
template ImportResult<bool> IssueImportCache::prefetch<IssueLink>(const QList<qint64> &);
