#pragma once

#include "Model/ImportError.h"
#include "Model/IssueImportTypes.h"
#include "Model/WorklogBase.h"

#include <QJsonArray>
#include <QJsonObject>

// A work log entry of an issue.
class Worklog : public WorklogBase
{
public:
    using WorklogBase::WorklogBase;

    // Stored work logs come back unchanged, first; new ones are made from their element.
    static ImportResult<QList<Worklog *>> parseJSON(const QJsonArray &worklogsArray, ManagedObjectContext &context);
    static ImportResult<QList<Worklog *>> parseJSON(const WorklogsValues &worklogs, ManagedObjectContext &context);
    // A new work log; "id" (a decimal text) is required. A parsing error inserts nothing.
    static ImportResult<Worklog *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    // A new work log with only its id set.
    static Worklog *create(qint64 id, ManagedObjectContext &context);
    // Fills this work log; its author and issue are taken from the store only.
    ImportResult<bool> parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context);
    ImportResult<bool> parseJSON(const WorklogValues &values, ManagedObjectContext &context);

    // What the objects say, read without the store (on any thread).
    static WorklogValues read(const QJsonObject &dictionary);
    static WorklogsValues read(const QJsonArray &worklogsArray);

    static ImportResult<Worklog *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<Worklog *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<Worklog *> findOrCreate(qint64 id, ManagedObjectContext &in);
};
