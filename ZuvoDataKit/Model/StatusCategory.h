#pragma once

#include "Model/ImportError.h"
#include "Model/StatusCategoryBase.h"

#include <QJsonObject>

class StatusCategory : public StatusCategoryBase
{
public:
    using StatusCategoryBase::StatusCategoryBase;

    static ImportResult<StatusCategory *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<StatusCategory *> findOrCreate(qint64 id, ManagedObjectContext &context);
    static StatusCategory *create(qint64 id, ManagedObjectContext &context);

    // Finds or creates by "id" (number or decimal string) and overwrites key, colour name
    // and name; nullptr (logged) without a usable id.
    static ImportResult<StatusCategory *> parseJSON(
        const QJsonObject &dictionary, ManagedObjectContext &context);
};
