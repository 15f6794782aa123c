/*
 * Copies what a tile needs out of an attachment and derives its kind, icon and cache path from
 * those copies. What the attachment lacks stays empty, and the methods allow for that.
 */
#include "Modules/IssueDetail/AttachmentTableCellViewModel.h"

#include "Model/Attachment.h"
#include "Services/AttachmentFiles.h"

using namespace Qt::StringLiterals;

AttachmentTableCellViewModel::AttachmentTableCellViewModel(
    Attachment *attachment, int index, std::shared_ptr<AccountManagerService> accountService)
    : index(index), attachment(attachment), accountService(std::move(accountService))
{
    // Without an attachment the id stays 0 and the tile is a plain file with no address and no
    // local path.
    if (!attachment)
        return;
    attachmentId = attachment->id();
    if (!attachment->filename().isNull())
        attachmentFileName = attachment->filename();
    if (!attachment->mimeType().isNull())
        mimeType = attachment->mimeType();
    const QUrl url(attachment->content());
    // An invalid address leaves remoteURL empty, and AttachmentDownloader then sends no request.
    if (!attachment->content().isEmpty() && url.isValid())
        remoteURL = url;
}

AttachmentTableCellViewModel::Kind AttachmentTableCellViewModel::kind() const
{
    // The match is case-sensitive and may fall anywhere in the text: "image/png" is a picture,
    // "IMAGE/PNG" is not.
    if (mimeType && mimeType->contains(u"image"_s))
        return Kind::picture;
    if (mimeType && mimeType->contains(u"video"_s))
        return Kind::video;
    return Kind::file;
}

QString AttachmentTableCellViewModel::iconName() const
{
    switch (kind()) {
    case Kind::picture:
        return u"image-icon"_s;
    case Kind::video:
        return u"video-icon"_s;
    case Kind::file:
        break;
    }
    return u"file-icon"_s;
}

std::optional<QString> AttachmentTableCellViewModel::localFilePath(const QString &cacheRoot) const
{
    if (!attachmentFileName)
        return std::nullopt;
    return AttachmentFiles::localFilePath(attachmentId, *attachmentFileName, cacheRoot);
}
