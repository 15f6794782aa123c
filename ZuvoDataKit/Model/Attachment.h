#pragma once

#include "Model/AttachmentBase.h"
#include "Model/ImportError.h"
#include "Model/IssueImportTypes.h"

#include <QJsonArray>
#include <QJsonObject>

// A file attached to an issue; its values are those of its first reading.
class Attachment : public AttachmentBase
{
public:
    using AttachmentBase::AttachmentBase;

    // An issue's "attachment" list or the answer of an upload: stored attachments come
    // back unchanged, first; new ones are made from their element.
    static ImportResult<QList<Attachment *>> parseJSON(const QJsonArray &attachmentsArray,
                                                       ManagedObjectContext &context);
    // The same of a list read beforehand (read()).
    static ImportResult<QList<Attachment *>> parseJSON(const AttachmentsValues &attachments,
                                                       ManagedObjectContext &context);
    // "id" (a decimal text), "content" and "mimeType" are required; a parsing error
    // inserts nothing.
    static ImportResult<Attachment *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static ImportResult<Attachment *> create(const AttachmentValues &values, ManagedObjectContext &context);

    // What an attachment object, or the objects of a list, say (elements of another type
    // are left out).
    static AttachmentValues read(const QJsonObject &dictionary);
    static AttachmentsValues read(const QJsonArray &attachmentsArray);

    static ImportResult<Attachment *> find(const QString &id, ManagedObjectContext &in);
    static ImportResult<QList<Attachment *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
};
