#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QUrl>

#include <memory>

class QNetworkCookieJar;

// The process's one cookie storage. The real URL session reads and writes it through a
// jar of its own; sign-out empties it. Safe to use from any thread.
class HTTPCookieStorage
{
public:
    static HTTPCookieStorage &shared();

    HTTPCookieStorage();
    ~HTTPCookieStorage();

    QList<QNetworkCookie> cookies() const;
    QList<QNetworkCookie> cookiesForURL(const QUrl &url) const;
    // Stores cookies that `url` set, by the jar's rules (domain and path checks).
    bool setCookies(const QList<QNetworkCookie> &cookies, const QUrl &url);
    void setCookie(const QNetworkCookie &cookie);
    void deleteCookie(const QNetworkCookie &cookie);

private:
    class Jar;
    mutable QMutex m_mutex;
    std::unique_ptr<Jar> m_jar;
};
