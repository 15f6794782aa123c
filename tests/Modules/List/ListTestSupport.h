/*
 * Serves generated pictures in place of the network, so tests of images need no server. A data
 * request is noted under the mutex, then its handler runs on the caller's thread before dataTask
 * returns. Uploads get a mock task, but their handler is not called and their address is not
 * noted.
 */
#pragma once

#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/URLSessionDataTaskMock.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QMutex>
#include <QPainter>

#include <memory>

// A session that answers every image request at once with a 48-point PNG: a face in a
// colour of its own for each address, so that avatars and icons can be told apart.
class AvatarSession final : public URLSessionProtocol
{
public:
    static QByteArray png(const QColor &colour)
    {
        QImage image(48, 48, QImage::Format_ARGB32);
        image.fill(colour);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(colour.lighter(160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(14, 8, 20, 20));
        painter.drawEllipse(QRectF(6, 30, 36, 30));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
        URLSessionCompletionHandler completionHandler) override
    {
        {
            // The inner scope frees the lock before the handler runs. QMutex is not recursive, so
            // a handler that called urls() or asked for another picture would otherwise deadlock.
            QMutexLocker lock(&mutex);
            requested.append(request.url);
        }
        // Only the path is hashed, so addresses that differ just in their query get the same hue,
        // between 0 and 359.
        const QColor colour = QColor::fromHsv(int(qHash(request.url.path()) % 360), 140, 200);
        completionHandler(png(colour), URLResponse(request.url, 200), std::nullopt);
        return std::make_shared<URLSessionDataTaskMock>();
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &, const std::optional<QByteArray> &,
        URLSessionCompletionHandler) override
    {
        return std::make_shared<URLSessionDataTaskMock>();
    }

    QList<QUrl> urls() const
    {
        QMutexLocker lock(&mutex);
        return requested;
    }

private:
    mutable QMutex mutex;
    QList<QUrl> requested;
};
