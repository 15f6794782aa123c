#pragma once

// What one detailed import already knows about the objects its answer names: found in the
// store, made during the import, or known to be absent. Every issue of an answer names the
// same few statuses, priorities, projects, issue types, versions, sprints, labels and
// fields; the finders answer from here while an import runs on their context, so each is
// fetched once for the whole answer instead of once per issue.
//
// By id, only entities whose ids are the server's own and unique in the store are kept
// (transitions and field options repeat their ids across issues and fields). An object
// that was deleted meanwhile, or whose id changed, is not an answer: the finder fetches.
// Absence is only recorded for the kinds the import prefetches; only the readers of the
// import make objects of those kinds, and every object made through
// ModelFetch::insertWithId is recorded, so an id known as absent really has no object.

#include "Model/ImportError.h"
#include "Model/JsonKey.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CustomField;
class IssueType;
class ManagedObject;
class ManagedObjectContext;
class Project;
class Status;
class User;
struct EntityDescription;

class IssueImportCache
{
public:
    // User::parseJSON and User::find, answered from the import's cache when one runs.
    static ImportResult<User *> parseUser(const QJsonObject &userDictionary, ManagedObjectContext &context);
    // The same with the dictionary's identity key (User::identityKey) read beforehand.
    static ImportResult<User *> parseUser(const QJsonObject &userDictionary, const std::optional<QString> &identityKey,
                                          ManagedObjectContext &context);
    static ImportResult<User *> findUser(const QString &identityKey, ManagedObjectContext &context);

    explicit IssueImportCache(ManagedObjectContext &context);
    ~IssueImportCache();
    IssueImportCache(const IssueImportCache &) = delete;
    IssueImportCache &operator=(const IssueImportCache &) = delete;

    // The cache of the import running on this context, if any.
    static IssueImportCache *active(const ManagedObjectContext &context);
    // The same, when it keeps objects of T by id.
    template <class T>
    static IssueImportCache *keepingIds(const ManagedObjectContext &context)
    {
        IssueImportCache *cache = active(context);
        return cache && keepsIds(T::entityDescription()) ? cache : nullptr;
    }

    // The object with the id (nullptr: known to be absent), or none when not known.
    template <class T>
    std::optional<T *> find(qint64 id) const
    {
        auto known = lookup(T::entityDescription(), id);
        if (!known)
            return std::nullopt;
        T *object = static_cast<T *>(*known);
        if (object && (object->isDeleted() || object->id() != id))
            return std::nullopt;
        return object;
    }

    template <class T>
    void remember(qint64 id, T *object)
    {
        record(T::entityDescription(), id, object);
    }

    template <class T>
    void remember(const QList<T *> &objects)
    {
        for (T *object : objects)
            record(T::entityDescription(), object->id(), object);
    }

    // One fetch for every id not yet known; remembers the objects found and the absence
    // of the others.
    template <class T>
    ImportResult<bool> prefetch(const QList<qint64> &ids);

    // Objects known by a text (a label's name, an epic's key), found or made during the import.
    template <class T>
    T *findByText(const QString &text) const
    {
        auto *object = static_cast<T *>(m_byText.value(&T::entityDescription()).value(text));
        return object && !object->isDeleted() ? object : nullptr;
    }
    template <class T>
    void rememberText(const QString &text, T *object)
    {
        if (object)
            m_byText[&T::entityDescription()].insert(text, object);
    }

    // For the readers of objects that the issues of an answer name alike (a status, a
    // project), which set only the object's own values and to-one relationships from the
    // dictionary: whether the import running on the object's context read it earlier from
    // an equal dictionary and none of those changed since, so that reading it again would
    // change nothing. noteRead() records a reading just done.
    static bool readBefore(const ManagedObject *object, const QJsonObject &dictionary);
    static void noteRead(const ManagedObject *object, const QJsonObject &dictionary);
    // The same for objects read from a text (a sprint from a text of the sprint field): the
    // object of that kind read earlier from an equal text and unchanged since, or nullptr.
    template <class T>
    static T *readBefore(const QString &text, const ManagedObjectContext &context)
    {
        return static_cast<T *>(readBefore(T::entityDescription(), text, context));
    }
    static void noteRead(const ManagedObject *object, const QString &text);

    // The users found or made by their identity key (account id or user key) during the
    // import. Readers never change a stored user, so the first answer stays the answer.
    User *user(const QString &identityKey) const;
    void rememberUser(const QString &identityKey, User *user);
    // One fetch for the users of many identity keys not yet known, as User::find answers
    // each; remembers those found and that the others have none, until a user is made.
    ImportResult<bool> prefetchUsers(const QStringList &identityKeys);
    bool knowsNoUser(const QString &identityKey) const { return m_usersAbsent.contains(identityKey); }

    // The fields of one screen (issue type, project and the kind of metadata) found or made
    // during the import, by key.
    struct Screen
    {
        const IssueType *issueType;
        const Project *project;
        bool isCreateMeta;
        bool isEditMeta;
        friend bool operator==(const Screen &, const Screen &) = default;
        friend size_t qHash(const Screen &screen, size_t seed) noexcept
        {
            return qHashMulti(seed, screen.issueType, screen.project, screen.isCreateMeta, screen.isEditMeta);
        }
    };
    // With each field, the metadata entry it was last read from and its change stamp then.
    struct KnownField
    {
        CustomField *field = nullptr;
        QJsonObject entry;
        quint32 stamp = 0;
    };
    QHash<QString, KnownField> &fields(const Screen &screen) { return m_fields[screen]; }
    // The fields last read for the screen, when that reading was of an equal metadata
    // dictionary and none of the fields changed since: reading it again would change nothing.
    std::optional<QList<CustomField *>> screenReadBefore(const Screen &screen, const QJsonObject &dictionary) const;
    void noteScreenRead(const Screen &screen, const QJsonObject &dictionary, const QList<CustomField *> &fields);

    // The options of a field found or made during the import, by id.
    QHash<qint64, ManagedObject *> &options(const CustomField *field) { return m_options[field]; }

    // What an issue's "transitions" array said when last read for an issue of one status:
    // the transitions of a workflow step are the same on every issue in it, so an equal
    // array needs no element read again, but for a target that changed since (the status
    // of "to", or its category, read anew from another object meanwhile).
    struct OfferedTransition
    {
        qsizetype index = 0; // of its element in the array
        qint64 id = 0;
        bool isGlobal = false, hasConditions = false, hasScreen = false, isInitial = false;
        QString name;
        Status *target = nullptr;
        quint32 targetStamp = 0;
        const ManagedObject *category = nullptr; // the target's, as read
        quint32 categoryStamp = 0;
    };
    struct TransitionsReading
    {
        QJsonArray array;
        QList<OfferedTransition> transitions;
    };
    QHash<const ManagedObject *, TransitionsReading> &transitionReadings() { return m_transitionReadings; }

    // The value of a key of an issue's "fields" named at run time (the sprint, rank and
    // custom fields'), looked up where it stood in the last issue's (JsonKey) while an
    // import runs on the context; QJsonObject::value otherwise.
    static QJsonValue fieldValue(const QJsonObject &fields, const QString &key, const ManagedObjectContext &context);

    // What the sprint field's texts said when last read: the issues of a sprint name it with
    // the same texts, so an equal array whose sprints did not change since reads the same
    // sprints again and chooses the same one.
    struct SprintFieldReading
    {
        QJsonArray texts;
        QList<ManagedObject *> sprints; // each text's, null for one that names none
        QList<quint32> stamps;
        ManagedObject *chosen = nullptr;
    };
    // The sprint chosen at the last reading of an equal array, when it still holds.
    std::optional<ManagedObject *> sprintFieldReadBefore(const QJsonArray &texts) const;
    void noteSprintFieldRead(const QJsonArray &texts, const QList<ManagedObject *> &sprints, ManagedObject *chosen);

private:
    static bool keepsIds(const EntityDescription &entity);
    static const QList<const EntityDescription *> &kinds(); // of keepsIds()
    static ManagedObject *readBefore(const EntityDescription &entity, const QString &text,
                                     const ManagedObjectContext &context);
    std::optional<ManagedObject *> lookup(const EntityDescription &entity, qint64 id) const;
    void record(const EntityDescription &entity, qint64 id, ManagedObject *object);

    ManagedObjectContext &m_context;
    IssueImportCache *m_outer;
    // The objects known by id, by entity index (an entity of another model at a taken
    // index is kept in m_knownElsewhere): one hash look-up per id.
    QHash<qint64, ManagedObject *> *knownOf(const EntityDescription &entity, bool make);
    struct Known
    {
        const EntityDescription *entity = nullptr;
        QHash<qint64, ManagedObject *> objects;
    };
    std::vector<Known> m_known;
    QHash<const EntityDescription *, QHash<qint64, ManagedObject *>> m_knownElsewhere;
    QHash<const EntityDescription *, QHash<QString, ManagedObject *>> m_byText;
    QSet<QString> m_usersAbsent;
    // By kind prefetched: whether the context had no object of it at its first prefetch. Every
    // object of it made since is known by id, so an id not known has no object either.
    QHash<const EntityDescription *, bool> m_noneAtFirstPrefetch;
    QHash<Screen, QHash<QString, KnownField>> m_fields;
    struct ScreenReading
    {
        QJsonObject dictionary;
        QList<CustomField *> fields;
        QList<quint32> stamps;
    };
    QHash<Screen, ScreenReading> m_screenReadings;
    QHash<const CustomField *, QHash<qint64, ManagedObject *>> m_options;
    QHash<const ManagedObject *, TransitionsReading> m_transitionReadings;
    struct Reading
    {
        QJsonObject dictionary;
        quint32 stamp = 0;
    };
    QHash<const ManagedObject *, Reading> m_readings;
    struct TextReading
    {
        const ManagedObject *object = nullptr;
        quint32 stamp = 0;
    };
    QHash<const EntityDescription *, QHash<QString, TextReading>> m_textReadings;
    QHash<QString, std::shared_ptr<JsonKey>> m_fieldKeys;
    std::optional<SprintFieldReading> m_sprintField;
};
