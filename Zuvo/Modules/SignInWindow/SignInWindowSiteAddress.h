#pragma once

#include "Accounts/AccountType.h"

#include <QByteArray>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The site address as the user typed it, made into the address the sign-in talks to.
class SignInWindowSiteAddress
{
public:
    // Trims surrounding white space (a pasted address brings a space or a line break along),
    // removes every "https://" and every "http://" (exact, case-sensitive), turns "." with a
    // following zero width joiner into a plain ".", and drops one trailing "/". Nothing else
    // changes: inner spaces stay (and are refused), no change of case, the path stays.
    static QString normalizedDomain(const QString &typed);

    // The site's base address: the scheme text and the normalised domain (a host, an
    // optional port and an optional context path), parsed strictly. None when that is no
    // http or https address with a host, when it carries user information (even empty), a
    // query or a fragment, an empty, malformed or zero port, or when the domain still holds
    // a scheme ("HTTPS://site" or "https:/site" would otherwise become the host "https").
    static std::optional<QUrl> siteURL(const QString &webProtocol, const QString &domain);

    // True when the host is one of the suffixes or ends with "." and one of them; hosts
    // compare without regard to case.
    static bool isCloudHost(const QString &host, const QStringList &suffixes);

    // The kind of site its server information answer names in "deploymentType" ("Cloud", or
    // "Server" and "Data Center" for an installation); none when the answer names no kind.
    static std::optional<AccountType> kindOfSite(const QByteArray &serverInfoAnswer);

    // True when a request to the host would carry the cookie: a domain cookie (".site.com")
    // for the domain and its subdomains, a host cookie for that host alone.
    static bool cookieBelongsToHost(const QNetworkCookie &cookie, const QString &host);
};
