#pragma once

#include "Modules/IssueDetail/AttachmentTableCellViewModel.h"
#include "Services/AttachmentFiles.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class URLSessionProtocol;

// Downloads attachments into the application's cache folder (one folder per attachment
// id), signed like the REST client's requests. Only a 200 answer is a file. A file is
// written whole or not at all, so that a copy on disk is always complete; an answer larger
// than `maximumSize` is abandoned on the wire as soon as that is known. Each attachment is
// downloaded once while its copy stays; completions run on this object's thread, always
// after download() returned, and an answer that comes after this object has gone writes
// nothing.
class AttachmentDownloader final : public QObject
{
public:
    AttachmentDownloader(std::shared_ptr<URLSessionProtocol> session, QString cacheRoot = {}, QObject *parent = nullptr,
        qint64 maximumSize = AttachmentFiles::maximumSize);

    // The path of the complete copy, or none when it cannot be had. Nothing runs once
    // `context` is gone.
    void download(const AttachmentTableCellViewModel &attachment, QObject *context,
        std::function<void(const std::optional<QString> &path)> done);
    // The copy's path when it is on disk.
    std::optional<QString> downloadedPath(const AttachmentTableCellViewModel &attachment) const;

private:
    void finish(qint64 attachmentId, const std::optional<QString> &path);

    std::shared_ptr<URLSessionProtocol> m_session;
    QString m_cacheRoot;
    qint64 m_maximumSize;
    struct Waiting
    {
        QPointer<QObject> context;
        std::function<void(const std::optional<QString> &)> done;
    };
    QHash<qint64, QList<Waiting>> m_waiting;
};
