/*
 * Fetches attachments into the cache and answers everyone who asked for them. download() queues
 * each caller in m_waiting under the attachment id, and only the first caller for an id starts any
 * work. A copy on disk, a refused request and a network answer all end in finish(), posted as a
 * queued call, which empties that queue and runs its callbacks.
 */
#include "Modules/IssueDetail/AttachmentDownloader.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/Authentication.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Services/LogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

AttachmentDownloader::AttachmentDownloader(
    std::shared_ptr<URLSessionProtocol> session, QString cacheRoot, QObject *parent, qint64 maximumSize)
    : QObject(parent), m_session(std::move(session)), m_cacheRoot(std::move(cacheRoot)), m_maximumSize(maximumSize)
{
}

std::optional<QString> AttachmentDownloader::downloadedPath(const AttachmentTableCellViewModel &attachment) const
{
    const std::optional<QString> path = attachment.localFilePath(m_cacheRoot);
    // A folder standing at that path does not count as a copy.
    if (path && QFileInfo(*path).isFile())
        return path;
    return std::nullopt;
}

void AttachmentDownloader::download(const AttachmentTableCellViewModel &attachment, QObject *context,
    std::function<void(const std::optional<QString> &path)> done)
{
    const qint64 id = attachment.attachmentId;
    // Read before the next line, which creates the entry. If id 7 is asked for twice before an
    // answer, the first call sends the request, the second only joins the queue, and one finish()
    // serves both.
    const bool alreadyAsked = m_waiting.contains(id);
    m_waiting[id].append({ context, std::move(done) });
    if (alreadyAsked)
        return;
    if (const auto path = downloadedPath(attachment)) {
        QMetaObject::invokeMethod(this, [this, id, path] { finish(id, path); }, Qt::QueuedConnection);
        return;
    }
    const std::optional<QString> path = attachment.localFilePath(m_cacheRoot);
    // A missing address gives an empty scheme and is refused below, so remoteURL holds a value
    // where the request is built.
    const QString scheme = attachment.remoteURL ? attachment.remoteURL->scheme().toLower() : QString();
    if (!path || !m_session || (scheme != u"http"_s && scheme != u"https"_s)) {
        QMetaObject::invokeMethod(this, [this, id] { finish(id, std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    URLRequest request(*attachment.remoteURL);
    request.maximumResponseSize = m_maximumSize;
    if (attachment.accountService)
        authenticateIfNeeded(request, *attachment.accountService);
    const QPointer<AttachmentDownloader> self(this);
    const QString target = *path;
    auto task = m_session->dataTask(request,
        [self, id, target, limit = m_maximumSize](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &response, const std::optional<URLError> &error) {
            // An answer for a downloader that has gone (the window closed) is dropped.
            if (!self)
                return;
            std::optional<QString> written;
            // An HTTP answer must have status 200, so 206 or 404 gives none; an answer without a
            // response, or one that is not HTTP, needs only data and no error.
            const bool answered = !error && data && (!response || !response->isHTTP || response->statusCode == 200);
            // A body of exactly the limit is still accepted.
            if (answered && data->size() <= limit) {
                QDir().mkpath(QFileInfo(target).absolutePath());
                // QSaveFile puts the file in place only on commit(), so a failed write leaves no
                // partial file that downloadedPath() would take for a finished copy.
                QSaveFile file(target);
                if (file.open(QIODevice::WriteOnly) && file.write(*data) == data->size() && file.commit())
                    written = target;
                else
                    qCWarning(lcScreens) << "attachment not written:" << file.errorString();
            }
            QMetaObject::invokeMethod(
                self.data(), [self, id, written] { if (self) self->finish(id, written); }, Qt::QueuedConnection);
        });
    task->resume();
}

void AttachmentDownloader::finish(qint64 attachmentId, const std::optional<QString> &path)
{
    // The entry is removed before the callbacks run, so a callback that asks for the same id again
    // starts a new round instead of joining one already answered.
    const QList<Waiting> waiting = m_waiting.take(attachmentId);
    for (const Waiting &entry : waiting)
        if (entry.context)
            entry.done(path);
}
