/*
 * Fetches images for callers and remembers the decoded ones. A load() is answered from the cache,
 * refused, joined to a request for the same address, or queued. startWaitingLoads() moves
 * addresses from the queue to send() while there are free slots, and arrived() stores the image,
 * answers the waiters and fills the freed slot. An address stays in m_waiters from the first
 * request until its answer, and is in m_queue only until it is sent.
 */
#include "UI/ImageLoader.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/Authentication.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Services/LogCategories.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// About 64 MB of decoded images.
constexpr qsizetype cacheCost = 64 * 1024;

// Counts in kilobytes, the unit of cacheCost: a 100 x 100 image of 4 bytes a pixel is 40000 / 1024
// = 39. The minimum of 1 keeps tiny images from being free, which would let them pile up without
// limit.
qsizetype costOf(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

ImageLoader::ImageLoader(std::shared_ptr<URLSessionProtocol> session,
                         std::shared_ptr<const AccountManagerService> accounts, QObject *parent)
    : ImageLoader(std::move(session), std::move(accounts), Limits::images(), parent)
{
}

ImageLoader::ImageLoader(std::shared_ptr<URLSessionProtocol> session,
                         std::shared_ptr<const AccountManagerService> accounts, Limits limits, QObject *parent)
    : QObject(parent), m_session(std::move(session)), m_accounts(std::move(accounts)), m_limits(limits),
      m_cache(cacheCost)
{
    // With zero or fewer slots the queue would never move and no caller would be answered.
    m_limits.loadsAtOnce = std::max(1, m_limits.loadsAtOnce);
}

bool ImageLoader::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

QImage ImageLoader::cached(const QUrl &url) const
{
    // The lookup counts as a use, so it also puts off the image's eviction. Callers get a copy
    // that outlives the cache entry.
    const QImage *image = m_cache.object(url);
    return image ? *image : QImage();
}

void ImageLoader::deliver(const Waiter &waiter, const QImage &image)
{
    // Always later, on this thread: a session may answer before dataTask returns.
    QMetaObject::invokeMethod(
        this,
        [receiver = waiter.receiver, done = waiter.done, image] {
            // Checked at delivery, not when queued, since the receiver may be destroyed in
            // between. A null context therefore never gets an answer.
            if (receiver && done)
                done(image);
        },
        Qt::QueuedConnection);
}

void ImageLoader::load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    const Waiter waiter{QPointer<QObject>(context), std::move(done)};
    if (const QImage *image = m_cache.object(url)) {
        deliver(waiter, *image);
        return;
    }
    if (!isLoadable(url) || !m_session) {
        qCWarning(lcUi) << "image refused:" << url.scheme();
        deliver(waiter, QImage());
        return;
    }
    const auto waiting = m_waiters.find(url);
    // Queued or already sent, the address needs no second request; the caller just joins the list.
    if (waiting != m_waiters.end()) {
        waiting->append(waiter);
        return;
    }
    // Must come before startWaitingLoads(), which drops a queued address that has no waiters.
    m_waiters.insert(url, {waiter});
    m_queue.append(url);
    startWaitingLoads();
}

void ImageLoader::startWaitingLoads()
{
    // With 4 slots and 6 new addresses, 4 are sent and 2 stay queued until arrived() frees a slot.
    while (m_running < m_limits.loadsAtOnce && !m_queue.isEmpty()) {
        const QUrl url = m_queue.takeFirst();
        QList<Waiter> &waiters = m_waiters[url];
        waiters.removeIf([](const Waiter &waiter) { return !waiter.receiver; });
        if (waiters.isEmpty()) {
            m_waiters.remove(url);
            continue;
        }
        send(url);
    }
}

void ImageLoader::send(const QUrl &url)
{
    // Takes a slot that only arrived() gives back, so each send must end in exactly one arrived().
    ++m_running;
    URLRequest request(url);
    request.totalTimeoutInterval = m_limits.seconds;
    request.maximumResponseSize = m_limits.maximumBytes;
    if (m_accounts)
        authenticateIfNeeded(request, *m_accounts);
    // The session is shared and may outlive the loader, so the callbacks hold a guarded pointer
    // instead of this.
    const QPointer<ImageLoader> self(this);
    auto task = m_session->dataTask(
        request, [self, url](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                             const std::optional<URLError> &error) {
            if (!self)
                return;
            // As the REST client reads answers: a body that comes without a response (the
            // session's test double) is an answer too.
            const bool answered = !error
                && (response ? (!response->isHTTP || (response->statusCode >= 200 && response->statusCode < 300))
                             : data.has_value());
            const qint64 limit = self->m_limits.maximumBytes;
            // An answer of exactly the limit still passes. Bytes that are no image decode to a
            // null image, the same result as a failure.
            const QImage image = answered && data && data->size() <= limit ? QImage::fromData(*data) : QImage();
            if (error && error->code != URLError::Code::Cancelled)
                qCInfo(lcUi) << "image not loaded:" << error->localizedDescription;
            QMetaObject::invokeMethod(
                self.data(),
                [self, url, image] {
                    if (self)
                        self->arrived(url, image);
                },
                Qt::QueuedConnection);
        });
    task->resume();
}

void ImageLoader::arrived(const QUrl &url, const QImage &image)
{
    --m_running;
    // Failures are not cached, so a later load() asks again. QCache discards at once an image that
    // costs more than the whole cache, but the waiters still get theirs from the argument.
    if (!image.isNull())
        m_cache.insert(url, new QImage(image), costOf(image));
    // Taking the list out ends the shared request: from here a load() of this address finds the
    // cache or starts afresh.
    const QList<Waiter> waiters = m_waiters.take(url);
    for (const Waiter &waiter : waiters)
        deliver(waiter, image);
    startWaitingLoads();
}
