#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QPair>
#include <QUrl>
#include <QtPlugin>

#include <functional>
#include <optional>

class QObject;
class QWidget;

// The site's own sign-in page in a web view, with a profile of its own that keeps cookies
// and caches in memory only. It runs on the web engine, which only the web sign-in needs:
// its libraries are loaded with the module that makes the first page
// (SignInWebPageLoader), not when the program starts.
class SignInWebPage
{
public:
    // Where a load failed: the web engine's own domains, in its order.
    enum class ErrorDomain {
        NoErrorDomain,
        InternalErrorDomain,
        ConnectionErrorDomain,
        CertificateErrorDomain,
        HttpErrorDomain,
        FtpErrorDomain,
        DnsErrorDomain,
        HttpStatusCodeDomain,
    };

    // What the page tells; none of it is called once `context` is destroyed.
    struct Observer
    {
        QObject *context = nullptr;
        std::function<void(const QUrl &)> didStartLoading;
        std::function<void(const QUrl &)> didFinishLoading;
        // The engine's error code (a negative network error, or an HTTP status).
        std::function<void(const QUrl &, ErrorDomain, int errorCode)> didFailLoading;
        // Each address the main frame asks for, redirects included, told on the thread
        // of `context`.
        std::function<void(const QUrl &)> willRequest;
        std::function<void(const QNetworkCookie &)> didAddCookie;
        std::function<void(const QNetworkCookie &)> didRemoveCookie;
    };

    virtual ~SignInWebPage() = default;

    // The web view: a child of the widget the page was made for, hidden at first. The page
    // goes with it.
    virtual QWidget *view() const = 0;
    virtual void observe(const Observer &observer) = 0;
    virtual void load(const QUrl &url, const QByteArray &method, const QList<QPair<QByteArray, QByteArray>> &headers,
        const std::optional<QByteArray> &body)
        = 0;
    virtual void stop() = 0;
    virtual void deleteAllCookies() = 0;
};

// What the web sign-in module gives: pages.
class SignInWebPageFactory
{
public:
    virtual ~SignInWebPageFactory() = default;
    virtual SignInWebPage *makePage(QWidget *parent) = 0;
};

#define SignInWebPageFactory_iid "com.kestrelvale.Zuvo.SignInWebPageFactory/1.0"
Q_DECLARE_INTERFACE(SignInWebPageFactory, SignInWebPageFactory_iid)
