/*
 * Keeps cookies in a separate jar for each origin, so that a lookup for one address sees no
 * cookies set by another scheme, host or port. origin() turns a URL into the map key, and jar()
 * creates the jar when a cookie is first stored. The public methods that touch the map hold
 * m_mutex throughout, and results are returned as copies.
 */
#include "NetworkKit/HTTPCookieStorage.h"

#include <QNetworkCookieJar>

// Opens up protected members of QNetworkCookieJar, which the storage needs to list, insert and
// delete cookies directly.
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

HTTPCookieStorage::HTTPCookieStorage() = default;

HTTPCookieStorage::~HTTPCookieStorage() = default;

QString HTTPCookieStorage::origin(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    const int port = url.port(scheme == u"https" ? 443 : 80);
    return scheme + u"://"_qs + url.host().toLower() + u':' + QString::number(port);
}

// The caller must hold m_mutex, since this may add to m_jars. Null means the URL has no origin.
HTTPCookieStorage::Jar *HTTPCookieStorage::jar(const QUrl &url) const
{
    const QString key = origin(url);
    if (key.isEmpty())
        return nullptr;
    std::shared_ptr<Jar> &jar = m_jars[key];
    if (!jar)
        jar = std::make_shared<Jar>();
    return jar.get();
}

QList<QNetworkCookie> HTTPCookieStorage::cookies() const
{
    QMutexLocker locker(&m_mutex);
    QList<QNetworkCookie> all;
    for (const auto &jar : std::as_const(m_jars))
        all += jar->allCookies();
    return all;
}

QList<QNetworkCookie> HTTPCookieStorage::cookiesForURL(const QUrl &url) const
{
    QMutexLocker locker(&m_mutex);
    // constFind() keeps a lookup from creating an empty jar. An address without an origin has an
    // empty key, which jar() never stores.
    const auto found = m_jars.constFind(origin(url));
    return found == m_jars.cend() ? QList<QNetworkCookie>() : (*found)->cookiesForUrl(url);
}

QList<QNetworkCookie> HTTPCookieStorage::cookiesOfOrigin(const QUrl &url) const
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_jars.constFind(origin(url));
    return found == m_jars.cend() ? QList<QNetworkCookie>() : (*found)->allCookies();
}

bool HTTPCookieStorage::setCookies(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QMutexLocker locker(&m_mutex);
    Jar *target = jar(url);
    // True as soon as one cookie of the list was accepted.
    return target && target->setCookiesFromUrl(cookies, url);
}

bool HTTPCookieStorage::setCookie(const QNetworkCookie &cookie, const QUrl &url)
{
    const QString host = url.host().toLower();
    QString domain = cookie.domain().toLower();
    if (domain.startsWith(u'.'))
        domain = domain.mid(1);
    // The added dot keeps the match on whole labels: host "a.example.com" accepts "example.com",
    // but "notexample.com" does not.
    if (!domain.isEmpty() && host != domain && !host.endsWith(u'.' + domain))
        return false;
    // insertCookie() is given no URL to take defaults from, so a missing domain and path are
    // filled in here.
    QNetworkCookie kept = cookie;
    if (kept.domain().isEmpty())
        kept.setDomain(host);
    if (kept.path().isEmpty())
        kept.setPath(QStringLiteral("/"));
    QMutexLocker locker(&m_mutex);
    Jar *target = jar(url);
    return target && target->insertCookie(kept);
}

void HTTPCookieStorage::deleteCookie(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&m_mutex);
    for (const auto &jar : std::as_const(m_jars))
        jar->deleteCookie(cookie);
}

void HTTPCookieStorage::deleteCookie(const QNetworkCookie &cookie, const QUrl &url)
{
    QMutexLocker locker(&m_mutex);
    const auto found = m_jars.constFind(origin(url));
    if (found != m_jars.cend())
        (*found)->deleteCookie(cookie);
}
