#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

class ManagedObject;
class ManagedObjectContext;
struct EntityDescription;
class ModelDescription;

enum class AttributeType { Int64, Int32, Double, Float, Bool, String, Date, Transformable };

inline bool isScalar(AttributeType type)
{
    return type != AttributeType::String && type != AttributeType::Date
        && type != AttributeType::Transformable;
}

enum class DeleteRule { Nullify, Cascade };

struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::String;
    int index = -1; // position among the entity's attributes
    bool indexed = false;
    // A string whose folded form (case and diacritics, as [cd] compares) the store keeps
    // beside it, so that a [cd] comparison folds only its own text (see SqlSchema).
    bool folded = false;
};

struct RelationshipDescription
{
    QString name;
    QString destinationName;
    QString inverseName;
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    bool indexed = true; // a to-one's column has an index of its own
    int index = -1; // position among the entity's relationships

    // Resolved by ModelDescription::finalize().
    const EntityDescription *entity = nullptr;
    const EntityDescription *destination = nullptr;
    const RelationshipDescription *inverse = nullptr;
    // Many-to-many: the side that owns the join table, the smaller of "<Entity>.<name>" of
    // the two sides. Stored files name their join tables after it, so the rule never changes.
    const RelationshipDescription *joinOwner = nullptr;

    bool isManyToMany() const { return toMany && inverse && inverse->toMany; }
};

struct EntityDescription
{
    QString name;      // the entity name ("Comment")
    QString className; // the class that stands for it ("ZuvoComment")
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships;
    // Makes an empty object of the entity's class; the context registers it.
    std::function<ManagedObject *(const EntityDescription &, ManagedObjectContext *)> factory;
    const ModelDescription *model = nullptr;
    int index = -1;

    const AttributeDescription *attribute(const QString &key) const
    {
        auto it = attributeIndex.constFind(key);
        return it == attributeIndex.constEnd() ? nullptr : &attributes[*it];
    }
    const RelationshipDescription *relationship(const QString &key) const
    {
        auto it = relationshipIndex.constFind(key);
        return it == relationshipIndex.constEnd() ? nullptr : &relationships[*it];
    }

    QHash<QString, int> attributeIndex;
    QHash<QString, int> relationshipIndex;
    int toOneCount = 0; // relationships that are to-one (each a column of the entity's row)
};

// The whole model. Entities keep their addresses for the life of the model.
class ModelDescription
{
public:
    QString name;
    int version = 1; // the schema version written into the store file

    EntityDescription &addEntity(EntityDescription entity)
    {
        entity.index = int(m_entities.size());
        m_entities.push_back(std::move(entity));
        return m_entities.back();
    }

    // Fills indexes and resolves destinations and inverses. Returns an empty string when
    // the model is sound, else what is wrong with it.
    QString finalize()
    {
        m_serial = takeSerial();
        for (auto &e : m_entities) {
            e.model = this;
            m_entityIndex.insert(e.name, e.index);
            e.attributeIndex.clear();
            e.relationshipIndex.clear();
            e.toOneCount = 0;
            for (int i = 0; i < e.attributes.size(); ++i) {
                e.attributes[i].index = i;
                e.attributeIndex.insert(e.attributes[i].name, i);
            }
            for (int i = 0; i < e.relationships.size(); ++i) {
                e.relationships[i].index = i;
                e.relationshipIndex.insert(e.relationships[i].name, i);
                e.toOneCount += e.relationships[i].toMany ? 0 : 1;
            }
        }
        for (auto &e : m_entities) {
            // The change mask of a managed object has room for this many keys.
            if (e.attributes.size() + e.relationships.size() > 128)
                return e.name + QLatin1String(": more than 128 attributes and relationships");
            for (auto &r : e.relationships) {
                r.entity = &e;
                r.destination = entity(r.destinationName);
                if (!r.destination)
                    return e.name + QLatin1Char('.') + r.name + QLatin1String(": unknown destination ")
                        + r.destinationName;
                r.inverse = r.destination->relationship(r.inverseName);
                if (!r.inverse || r.inverse->inverseName != r.name
                    || r.inverse->destinationName != e.name)
                    return e.name + QLatin1Char('.') + r.name + QLatin1String(": inverse does not match");
            }
        }
        for (auto &e : m_entities) {
            for (auto &r : e.relationships) {
                if (!r.isManyToMany())
                    continue;
                const QString mine = e.name + QLatin1Char('.') + r.name;
                const QString theirs = r.inverse->entity->name + QLatin1Char('.') + r.inverse->name;
                r.joinOwner = mine <= theirs ? &r : r.inverse;
            }
        }
        return {};
    }

    const EntityDescription *entity(const QString &name) const
    {
        auto it = m_entityIndex.constFind(name);
        return it == m_entityIndex.constEnd() ? nullptr : &m_entities[size_t(*it)];
    }
    const std::deque<EntityDescription> &entities() const { return m_entities; }

    // Unique for each finalized model in the life of the program (an address may be
    // taken again by another model), for caches keyed by entity.
    quint64 serial() const { return m_serial; }

private:
    static quint64 takeSerial();

    std::deque<EntityDescription> m_entities;
    quint64 m_serial = 0;
    QHash<QString, int> m_entityIndex;
};
