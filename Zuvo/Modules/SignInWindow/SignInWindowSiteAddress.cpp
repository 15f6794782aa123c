#include "Modules/SignInWindow/SignInWindowSiteAddress.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QString SignInWindowSiteAddress::normalizedDomain(const QString &typed)
{
    // A pasted address often brings a space or a line break along.
    QString domain = typed.trimmed();
    domain.remove(QStringLiteral("https://"));
    domain.remove(QStringLiteral("http://"));
    domain.replace(QStringLiteral(".\u200D"), QStringLiteral("."));
    if (domain.endsWith(u'/'))
        domain.chop(1);
    return domain;
}

namespace {

// The host and port part of the domain as typed (up to its path): an "@" there would
// make what stands before it user information ("@evil.example" is the host evil.example),
// and a ":" must be followed by a port number ("https:/site" would otherwise be the host
// "https" with an empty port and the path "/site").
bool hasPlainAuthority(QStringView domain)
{
    const qsizetype end = domain.indexOf(u'/');
    const QStringView authority = end < 0 ? domain : domain.left(end);
    if (authority.contains(u'@'))
        return false;
    // The port follows the last ":" after an IPv6 address in brackets.
    const qsizetype bracket = authority.lastIndexOf(u']');
    const qsizetype colon = authority.lastIndexOf(u':');
    if (colon < 0 || colon < bracket)
        return true;
    const QStringView port = authority.mid(colon + 1);
    if (port.isEmpty())
        return false;
    return std::all_of(port.begin(), port.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<QUrl> SignInWindowSiteAddress::siteURL(const QString &webProtocol, const QString &domain)
{
    if (domain.isEmpty() || domain.contains(QStringLiteral("://")) || !hasPlainAuthority(domain))
        return std::nullopt;
    const QUrl url(webProtocol + domain, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment() || url.port() == 0)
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

std::optional<AccountType> SignInWindowSiteAddress::kindOfSite(const QByteArray &serverInfoAnswer)
{
    const QString kind
        = QJsonDocument::fromJson(serverInfoAnswer).object().value(QStringLiteral("deploymentType")).toString();
    if (kind.compare(u"Cloud", Qt::CaseInsensitive) == 0)
        return AccountType::cloud;
    if (kind.compare(u"Server", Qt::CaseInsensitive) == 0 || kind.compare(u"Data Center", Qt::CaseInsensitive) == 0
        || kind.compare(u"DataCenter", Qt::CaseInsensitive) == 0)
        return AccountType::server;
    return std::nullopt;
}
