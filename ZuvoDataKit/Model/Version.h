#pragma once

#include "Model/ImportError.h"
#include "Model/IssueImportTypes.h"
#include "Model/VersionBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A project version, met through the fix and affected versions of issues. Keeps the
// values of the answer that first brought it into the store.
class Version : public VersionBase
{
public:
    using VersionBase::VersionBase;

    // "id" as a decimal string only; stored versions first and unchanged, then new ones.
    static ImportResult<QList<Version *>> parseJSON(
        const QJsonArray &versionsArray, ManagedObjectContext &context);
    // The same of a list read beforehand (read()).
    static ImportResult<QList<Version *>> parseJSON(const VersionsValues &versions, ManagedObjectContext &context);
    static ImportResult<Version *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static Version *create(qint64 id, ManagedObjectContext &context);
    static ImportResult<Version *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<Version *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<Version *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<Version *>> findAll(ManagedObjectContext &in);

    // Overwrites url, name, summary, archived and released (both true when missing).
    void parseJSON(const QJsonObject &dictionary);
    void parseJSON(const VersionValues &values);

    // What a version object, or the objects of a list, say (elements of another type are
    // left out).
    static VersionValues read(const QJsonObject &dictionary);
    static VersionsValues read(const QJsonArray &versionsArray);
};
