#include "UI/ImageLoader.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/Authentication.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Support/ZuvoLog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// About 64 MB of decoded images.
constexpr qsizetype cacheCost = 64 * 1024;

qsizetype costOf(const QImage &image)
{
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

} // namespace

ImageLoader::ImageLoader(std::shared_ptr<URLSessionProtocol> session,
                         std::shared_ptr<const AccountManagerService> accounts, QObject *parent)
    : QObject(parent), m_session(std::move(session)), m_accounts(std::move(accounts)), m_cache(cacheCost)
{
}

bool ImageLoader::isLoadable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http"_s || scheme == u"https"_s);
}

QImage ImageLoader::cached(const QUrl &url) const
{
    const QImage *image = m_cache.object(url);
    return image ? *image : QImage();
}

void ImageLoader::load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    const QPointer<QObject> receiver(context);
    const auto finish = [this, receiver, done = std::move(done)](const QImage &image) {
        // Always later, on this thread: a session may answer before dataTask returns.
        QMetaObject::invokeMethod(
            this,
            [receiver, done, image] {
                if (receiver)
                    done(image);
            },
            Qt::QueuedConnection);
    };
    if (const QImage *image = m_cache.object(url)) {
        finish(*image);
        return;
    }
    if (!isLoadable(url) || !m_session) {
        qCWarning(zuvoLog) << "image refused:" << url.scheme();
        finish(QImage());
        return;
    }
    URLRequest request(url);
    if (m_accounts)
        authenticateIfNeeded(request, *m_accounts);
    const QPointer<ImageLoader> self(this);
    auto task = m_session->dataTask(
        request, [self, url, finish](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                                     const std::optional<URLError> &error) {
            ImageLoader *loader = self.data();
            if (!loader)
                return;
            // As the REST client reads answers: a body that comes without a response (the
            // session's test double) is an answer too.
            const bool answered = !error
                && (response ? (!response->isHTTP || (response->statusCode >= 200 && response->statusCode < 300))
                             : data.has_value());
            const QImage image = answered && data ? QImage::fromData(*data) : QImage();
            QMetaObject::invokeMethod(
                loader,
                [self, url, image, finish] {
                    if (!self)
                        return;
                    if (!image.isNull())
                        self->m_cache.insert(url, new QImage(image), costOf(image));
                    finish(image);
                },
                Qt::QueuedConnection);
        });
    task->resume();
}
