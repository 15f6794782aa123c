#include "Modules/SignInWindow/SignInWindowSiteAddress.h"

QString SignInWindowSiteAddress::normalizedDomain(const QString &typed)
{
    QString domain = typed;
    domain.remove(QStringLiteral("https://"));
    domain.remove(QStringLiteral("http://"));
    domain.replace(QStringLiteral(".\u200D"), QStringLiteral("."));
    if (domain.endsWith(u'/'))
        domain.chop(1);
    return domain;
}

std::optional<QUrl> SignInWindowSiteAddress::siteURL(const QString &webProtocol, const QString &domain)
{
    if (domain.isEmpty() || domain.contains(QStringLiteral("://")))
        return std::nullopt;
    const QUrl url(webProtocol + domain, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

bool SignInWindowSiteAddress::isCloudHost(const QString &host, const QStringList &suffixes)
{
    const QString lowerHost = host.toLower();
    for (const QString &suffix : suffixes) {
        const QString lowerSuffix = suffix.toLower();
        if (lowerSuffix.isEmpty())
            continue;
        if (lowerHost == lowerSuffix || lowerHost.endsWith(u'.' + lowerSuffix))
            return true;
    }
    return false;
}

bool SignInWindowSiteAddress::cookieBelongsToHost(const QNetworkCookie &cookie, const QString &host)
{
    const QString domain = cookie.domain().toLower();
    const QString lowerHost = host.toLower();
    if (domain.isEmpty() || lowerHost.isEmpty())
        return false;
    if (domain.startsWith(u'.'))
        return lowerHost == QStringView(domain).mid(1) || lowerHost.endsWith(domain);
    return lowerHost == domain;
}
