#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class AccountManagerService;
class Attachment;

// One tile of the attachments strip: its place, the file's address and name, and where
// its downloaded copy goes.
class AttachmentTableCellViewModel
{
public:
    enum class Kind { picture, video, file };

    AttachmentTableCellViewModel(Attachment *attachment, int index, std::shared_ptr<AccountManagerService> accountService);

    int index = 0;
    qint64 attachmentId = 0;
    std::optional<QUrl> remoteURL;
    Attachment *attachment = nullptr;
    std::optional<QString> attachmentFileName;
    std::optional<QString> mimeType;
    std::shared_ptr<AccountManagerService> accountService;

    // By the MIME type, as the site wrote it: "image" makes a picture, "video" a video.
    Kind kind() const;
    // "image-icon", "video-icon" or "file-icon".
    QString iconName() const;
    // The downloaded copy's path; none without a name.
    std::optional<QString> localFilePath(const QString &cacheRoot = {}) const;
};
