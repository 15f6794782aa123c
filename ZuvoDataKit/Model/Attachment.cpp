/*
 * Turns attachment JSON into stored attachments in two steps: read() copies the fields into plain
 * values without touching a context, and create() checks those values and inserts an object. The
 * JSON overloads of create() and parseJSON() only chain the two steps. The list path asks find()
 * for the stored ids and leaves it to create() to make the missing ones.
 */
#include "Model/Attachment.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

namespace {

// The keys read of an attachment object.
struct AttachmentKeys
{
    JsonKey id { "id" }, content { "content" }, mimeType { "mimeType" }, filename { "filename" },
        thumbnail { "thumbnail" };
};
const AttachmentKeys kAttachment;

} // namespace

AttachmentValues Attachment::read(const QJsonObject &dictionary)
{
    AttachmentValues values;
    values.id = decimalId(kAttachment.id.in(dictionary));
    const QJsonValue content = kAttachment.content.in(dictionary);
    // Only a text counts. Anything else leaves the value unset, which create() refuses as missing;
    // an empty text is still a value and passes that check.
    if (content.isString())
        values.content = content.toString();
    const QJsonValue mimeType = kAttachment.mimeType.in(dictionary);
    if (mimeType.isString())
        values.mimeType = mimeType.toString();
    // create() does not check the file name or the thumbnail, so an attachment without them is
    // still imported.
    values.filename = text(kAttachment.filename.in(dictionary));
    values.thumbnail = text(kAttachment.thumbnail.in(dictionary));
    return values;
}

AttachmentsValues Attachment::read(const QJsonArray &attachmentsArray)
{
    return AttachmentsValues::readFrom(attachmentsArray, [](const QJsonObject &element) {
        return read(element);
    });
}

ImportResult<Attachment *> Attachment::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    return create(read(dictionary), context);
}

ImportResult<Attachment *> Attachment::create(const AttachmentValues &values, ManagedObjectContext &context)
{
    if (!values.id || !values.content || !values.mimeType)
        return ImportError::parsing();
    Attachment *attachment = ModelFetch::insertWithId<Attachment>(*values.id, context);
    attachment->setContent(*values.content);
    attachment->setFilename(values.filename);
    attachment->setThumbnail(values.thumbnail);
    attachment->setMimeType(*values.mimeType);
    return attachment;
}

ImportResult<QList<Attachment *>> Attachment::parseJSON(const QJsonArray &attachmentsArray,
                                                       ManagedObjectContext &context)
{
    return parseJSON(read(attachmentsArray), context);
}

ImportResult<QList<Attachment *>> Attachment::parseJSON(const AttachmentsValues &attachments,
                                                       ManagedObjectContext &context)
{
    // valueOr(nullptr) drops the error of an element that create() refuses: the helper sees only a
    // null pointer in its place.
    return ModelFetch::readCreatingMissing<Attachment, AttachmentValues>(
        attachments, [&context](const QList<qint64> &ids) { return find(ids, context); },
        [&context](qint64, const AttachmentValues &values) { return create(values, context).valueOr(nullptr); });
}

// An id that is not a decimal number, such as "abc", gives a successful null result, the same
// answer as an id that is not stored, and no query is run.
ImportResult<Attachment *> Attachment::find(const QString &id, ManagedObjectContext &in)
{
    auto number = JSONValue::decimalInteger(id);
    if (!number)
        return static_cast<Attachment *>(nullptr);
    return ModelFetch::byId<Attachment>(*number, in);
}

ImportResult<QList<Attachment *>> Attachment::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Attachment>(ids, in);
}
