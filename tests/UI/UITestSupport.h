#pragma once

#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/URLSessionDataTaskMock.h"
#include "UI/SearchTableHeaderViewDelegate.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

// Records the addresses the application hands to the system's opener, for one scheme at a
// time, instead of opening them.
class UrlRecorder final : public QObject
{
    Q_OBJECT

public:
    explicit UrlRecorder(QStringList schemes) : m_schemes(std::move(schemes))
    {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlRecorder() override
    {
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }

private:
    QStringList m_schemes;
};

// Records what a search header or a suggestion field tells a pick list.
class SearchRecorder : public SearchTableHeaderViewDelegate
{
public:
    void searchTextDidChange(const QString &text) override { events << QStringLiteral("text:") + text; }
    void searchFieldDidPressReturn() override { events << QStringLiteral("return"); }
    void searchFieldDidMoveDown() override { events << QStringLiteral("down"); }
    void searchFieldDidMoveUp() override { events << QStringLiteral("up"); }

    QStringList events;
};

// A session that records each request and answers it at once with a small PNG (or with a
// status without body).
class ImageSession final : public URLSessionProtocol
{
public:
    QList<URLRequest> requests;
    int status = 200;

    static QByteArray png(QSize size = {40, 20}, QColor colour = Qt::red)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler completionHandler) override
    {
        requests.append(request);
        completionHandler(status == 200 ? std::optional<QByteArray>(png()) : std::nullopt,
                          URLResponse(request.url, status), std::nullopt);
        return std::make_shared<URLSessionDataTaskMock>();
    }
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &, const std::optional<QByteArray> &,
                                                           URLSessionCompletionHandler) override
    {
        return std::make_shared<URLSessionDataTaskMock>();
    }
};
