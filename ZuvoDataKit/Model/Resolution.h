#pragma once

#include "Model/ImportError.h"
#include "Model/ResolutionBase.h"

#include <QJsonObject>
#include <QList>

// An issue resolution ("Done", "Won't Do"), shared by every issue resolved that way.
class Resolution : public ResolutionBase
{
public:
    using ResolutionBase::ResolutionBase;

    static ImportResult<Resolution *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<Resolution *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<Resolution *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static Resolution *create(qint64 id, ManagedObjectContext &context);
    // Always inserts a new resolution; "id" (decimal string) is required.
    static ImportResult<Resolution *> create(const QJsonObject &dictionary, ManagedObjectContext &context);

    // The reader for an issue's "resolution": finds the stored resolution by id or
    // creates it, then refreshes it from the object, so that issues share one object per
    // resolution. nullptr without a usable id.
    static ImportResult<Resolution *> parseJSON(
        const QJsonObject &resolutionDictionary, ManagedObjectContext &context);

    // Overwrites url ("self"), name and summary ("summary"); leaves the id alone.
    void parseJSON(const QJsonObject &dictionary);
};
