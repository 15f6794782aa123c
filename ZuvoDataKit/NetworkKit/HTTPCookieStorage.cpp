#include "NetworkKit/HTTPCookieStorage.h"

#include <QNetworkCookieJar>

class HTTPCookieStorage::Jar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::deleteCookie;
    using QNetworkCookieJar::insertCookie;
};

HTTPCookieStorage &HTTPCookieStorage::shared()
{
    static HTTPCookieStorage storage;
    return storage;
}

HTTPCookieStorage::HTTPCookieStorage() : m_jar(std::make_unique<Jar>()) {}

HTTPCookieStorage::~HTTPCookieStorage() = default;

QList<QNetworkCookie> HTTPCookieStorage::cookies() const
{
    QMutexLocker locker(&m_mutex);
    return m_jar->allCookies();
}

QList<QNetworkCookie> HTTPCookieStorage::cookiesForURL(const QUrl &url) const
{
    QMutexLocker locker(&m_mutex);
    return m_jar->cookiesForUrl(url);
}

bool HTTPCookieStorage::setCookies(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QMutexLocker locker(&m_mutex);
    return m_jar->setCookiesFromUrl(cookies, url);
}

void HTTPCookieStorage::setCookie(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&m_mutex);
    m_jar->insertCookie(cookie);
}

void HTTPCookieStorage::deleteCookie(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&m_mutex);
    m_jar->deleteCookie(cookie);
}
