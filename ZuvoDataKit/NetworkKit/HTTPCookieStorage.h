#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkCookieJar;

// The process's one cookie storage. The real URL session reads and writes it through a
// jar of its own; sign-out empties it. Safe to use from any thread.
//
// Cookies are kept by the origin (scheme, host and port) of the address that set them, and
// go only back to that origin, by the usual domain, path, secure and expiry rules within it.
// The cookie rules alone tell neither ports nor schemes apart: a site's session would reach
// every port of its host, and a session set over https would travel over plain http.
class HTTPCookieStorage
{
public:
    static HTTPCookieStorage &shared();

    HTTPCookieStorage();
    ~HTTPCookieStorage();

    // Every cookie of every origin.
    QList<QNetworkCookie> cookies() const;
    // The cookies that the URL's origin set and that go to the URL.
    QList<QNetworkCookie> cookiesForURL(const QUrl &url) const;
    // Every cookie that the URL's origin set, whatever its path.
    QList<QNetworkCookie> cookiesOfOrigin(const QUrl &url) const;
    // Stores cookies that `url` set, by the jar's rules (domain and path checks).
    bool setCookies(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // Stores a cookie as set by the origin of `url` (one that came another way, from a web
    // view, say), as it stands; refused when its domain is not the URL's host or above it.
    bool setCookie(const QNetworkCookie &cookie, const QUrl &url);
    // Removes the cookie (its name, domain and path) from every origin, or from the URL's.
    void deleteCookie(const QNetworkCookie &cookie);
    void deleteCookie(const QNetworkCookie &cookie, const QUrl &url);

    // "scheme://host:port" in lower case, with the scheme's default port; empty for an
    // address that is not http or https.
    static QString origin(const QUrl &url);

private:
    class Jar;
    Jar *jar(const QUrl &url) const;

    mutable QMutex m_mutex;
    mutable QHash<QString, std::shared_ptr<Jar>> m_jars;
};
