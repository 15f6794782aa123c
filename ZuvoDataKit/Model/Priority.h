#pragma once

#include "Model/ImportError.h"
#include "Model/PriorityBase.h"

#include <QJsonObject>

#include <optional>

// An issue priority; keeps the values of its first reading.
class Priority : public PriorityBase
{
public:
    using PriorityBase::PriorityBase;

    static ImportResult<Priority *> find(qint64 id, ManagedObjectContext &in);

    // A new priority; "id" (decimal string), "name" and "self" are required. `order` is 0
    // when not given. Does not look for a stored one.
    static ImportResult<Priority *> create(
        const QJsonObject &dictionary, std::optional<qint64> order, ManagedObjectContext &context);
    // The stored priority with the object's id, unchanged, or a new one; nullptr when the
    // object is refused.
    static ImportResult<Priority *> parseJSON(
        const QJsonObject &priorityDictionary, ManagedObjectContext &context);
};
