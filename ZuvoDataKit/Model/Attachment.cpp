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

ImportResult<Attachment *> Attachment::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    auto id = decimalId(kAttachment.id.in(dictionary));
    QJsonValue content = kAttachment.content.in(dictionary);
    QJsonValue mimeType = kAttachment.mimeType.in(dictionary);
    if (!id || !content.isString() || !mimeType.isString())
        return ImportError::parsing();
    Attachment *attachment = ModelFetch::insertWithId<Attachment>(*id, context);
    attachment->setContent(content.toString());
    attachment->setFilename(text(kAttachment.filename.in(dictionary)));
    attachment->setThumbnail(text(kAttachment.thumbnail.in(dictionary)));
    attachment->setMimeType(mimeType.toString());
    return attachment;
}

ImportResult<QList<Attachment *>> Attachment::parseJSON(const QJsonArray &attachmentsArray,
                                                       ManagedObjectContext &context)
{
    return ModelFetch::readCreatingMissing<Attachment>(
        objects(attachmentsArray), JSONValue::IdForm::DecimalString,
        [&context](const QList<qint64> &ids) { return find(ids, context); },
        [&context](qint64, const QJsonObject &element) { return create(element, context).valueOr(nullptr); });
}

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
