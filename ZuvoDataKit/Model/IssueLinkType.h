#pragma once

#include "Model/ImportError.h"
#include "Model/IssueLinkTypeBase.h"

#include <QJsonObject>

// A kind of issue link ("Blocks": "blocks" / "is blocked by").
class IssueLinkType : public IssueLinkTypeBase
{
public:
    using IssueLinkTypeBase::IssueLinkTypeBase;

    // Overwrites id, name, inward and outward; changes nothing without a decimal "id".
    void parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context);

    static ImportResult<IssueLinkType *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<IssueLinkType *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static IssueLinkType *create(qint64 id, ManagedObjectContext &context);
    // Deletes every link type from the context, one by one; a failed fetch deletes nothing.
    static void deleteAll(ManagedObjectContext &context);
};
