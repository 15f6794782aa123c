#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class AccountManagerService;
class URLSessionProtocol;

// Loads images over http and https through the session, signed like the REST client: the
// account's credentials go only to the account's own site, never to another host. Loaded
// images stay in a memory cache. Completions run on this object's thread, always after
// load() returned.
//
// Loads are bounded: an answer larger than the limit is abandoned as soon as that is known,
// each load has an overall time limit however steadily its answer trickles in, loads of an
// address already under way wait for that one request, and only so many run at once (the
// others wait their turn, and one whose callers have all gone is dropped unsent).
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    struct Limits
    {
        qint64 maximumBytes = 5 * 1024 * 1024;
        double seconds = 30;
        int loadsAtOnce = 4;

        // Icons, avatars and the images of descriptions and comments.
        static Limits images() { return {}; }
        // Attachment previews, which may be photographs of some size.
        static Limits attachmentPreviews() { return { 25 * 1024 * 1024, 60, 4 }; }
    };

    ImageLoader(std::shared_ptr<URLSessionProtocol> session, std::shared_ptr<const AccountManagerService> accounts,
                QObject *parent = nullptr);
    ImageLoader(std::shared_ptr<URLSessionProtocol> session, std::shared_ptr<const AccountManagerService> accounts,
                Limits limits, QObject *parent = nullptr);

    // The image, or a null image when it cannot be had (refused address, failed answer, too
    // large, too slow, data that is no image). Nothing runs once `context` is gone.
    void load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done);
    // The cached image, or a null one.
    QImage cached(const QUrl &url) const;

    // Only http and https addresses are loaded.
    static bool isLoadable(const QUrl &url);

    const Limits &limits() const { return m_limits; }
    // Loads sent and not answered yet.
    int loadsUnderWay() const { return m_running; }

private:
    struct Waiter
    {
        QPointer<QObject> receiver;
        std::function<void(const QImage &)> done;
    };

    void startWaitingLoads();
    void send(const QUrl &url);
    void arrived(const QUrl &url, const QImage &image);
    void deliver(const Waiter &waiter, const QImage &image);

    std::shared_ptr<URLSessionProtocol> m_session;
    std::shared_ptr<const AccountManagerService> m_accounts;
    Limits m_limits;
    QCache<QUrl, QImage> m_cache;
    // The callers of each address asked for and not answered yet, sent or waiting.
    QHash<QUrl, QList<Waiter>> m_waiters;
    QList<QUrl> m_queue; // waiting for their turn, in the order asked
    int m_running = 0;
};
