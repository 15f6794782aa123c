#pragma once

#include <QStringList>
#include <QVariant>

class ManagedObject;
struct EntityDescription;

// What a key path reaches from one object: one value, or, when the path goes through a
// to-many (not directly followed by a final "@count"), the flattened values reached from
// each related object (nil entries included, for paths that break after the to-many).
struct KeyPathValue
{
    bool collection = false;
    QVariant single;
    QVariantList values;
};

// "self.owner.displayName" -> {"owner", "displayName"}; "SELF" -> {} (any case of "self").
QStringList splitKeyPath(const QString &keyPath);

KeyPathValue resolveKeyPath(const ManagedObject *object, const QStringList &components, int from = 0);

// Whether the path, read from the entity, reaches a collection (see KeyPathValue).
bool isCollectionKeyPath(const EntityDescription &entity, const QStringList &components, int from = 0);
