#pragma once

#include "Model/ImportError.h"
#include "Model/ZuvoCommentBase.h"

#include <QJsonArray>
#include <QJsonObject>

// A comment of an issue: the rendered HTML body, the dates as the server wrote them.
class ZuvoComment : public ZuvoCommentBase
{
public:
    using ZuvoCommentBase::ZuvoCommentBase;

    // Merges an issue's rendered comment list (ids, HTML bodies, authors) with its raw
    // list (dates). Stored comments first, in the store's order, then the new ones.
    static ImportResult<QList<ZuvoComment *>> parseJSON(const QJsonArray &renderedCommentsArray,
                                                        const QJsonArray &rawCommentsArray,
                                                        ManagedObjectContext &context);
    // A new comment from one rendered comment object; "id" (decimal text), "body" and
    // "created" are required. A parsing error inserts nothing.
    static ImportResult<ZuvoComment *> create(const QJsonObject &dictionary, ManagedObjectContext &context);

    static ImportResult<ZuvoComment *> find(const QString &id, ManagedObjectContext &in);
    static ImportResult<QList<ZuvoComment *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
};
