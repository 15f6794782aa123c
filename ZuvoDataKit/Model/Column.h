#pragma once

#include "Model/ColumnBase.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A column of a board: a place on the board that stands for a set of statuses.
class Column : public ColumnBase
{
public:
    using ColumnBase::ColumnBase;

    // The columns of a board configuration ("columnsData" -> "columns"), in input order.
    // A column is created once, with its name and its index as order, which later reads
    // never change; its statuses are replaced on every read. Elements without a numeric
    // "id" are skipped; a column without "statusIds" is left out of the result.
    static ImportResult<QList<Column *>> parse(const QJsonArray &columnsArray, ManagedObjectContext &context);
    static ImportResult<Column *> create(const QJsonObject &dictionary, qint64 order, ManagedObjectContext &context);
    static ImportResult<Column *> find(qint64 id, ManagedObjectContext &in);
    // The column of that board that stands for that status.
    static ImportResult<Column *> find(qint64 statusId, qint64 boardId, ManagedObjectContext &in);
};
