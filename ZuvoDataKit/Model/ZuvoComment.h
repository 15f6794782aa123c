#pragma once

#include "Model/ImportError.h"
#include "Model/IssueImportTypes.h"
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
    static ImportResult<QList<ZuvoComment *>> parseJSON(const CommentsValues &comments, ManagedObjectContext &context);
    // What the two lists say, read without the store (on any thread).
    static CommentsValues read(const QJsonArray &renderedCommentsArray, const QJsonArray &rawCommentsArray);
    // A new comment from one rendered comment object; "id" (decimal text), "body" and
    // "created" are required. A parsing error inserts nothing.
    static ImportResult<ZuvoComment *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static ImportResult<ZuvoComment *> create(const CommentValues &values, ManagedObjectContext &context);

    static ImportResult<ZuvoComment *> find(const QString &id, ManagedObjectContext &in);
    static ImportResult<QList<ZuvoComment *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
};
