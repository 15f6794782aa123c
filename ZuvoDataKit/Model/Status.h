#pragma once

#include "Model/ImportError.h"
#include "Model/StatusBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// A workflow status. Readers overwrite a stored status with the latest answer.
class Status : public StatusBase
{
public:
    using StatusBase::StatusBase;

    static ImportResult<Status *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<Status *> findOrCreate(qint64 id, ManagedObjectContext &context);
    static Status *create(qint64 id, ManagedObjectContext &context);

    // Finds or creates the status by "id" (number or decimal string), then overwrites it
    // from the object, its category included (kept when the object has no "statusCategory");
    // nullptr (logged) without a usable id.
    static ImportResult<Status *> parseJSON(const QJsonObject &dictionary, ManagedObjectContext &context);
    // The statuses of the array in input order, elements without an id left out.
    static ImportResult<QList<Status *>> parseJSON(const QJsonArray &array, ManagedObjectContext &context);
    // Status ids given as decimal texts (a board's column configuration), each found or
    // created with only its id; stored statuses are not changed. Input order, repeats kept.
    static ImportResult<QList<Status *>> parseStatusIds(
        const QStringList &statusIds, ManagedObjectContext &context);
};
