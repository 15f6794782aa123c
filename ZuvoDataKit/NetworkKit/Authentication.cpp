/*
 * Decides whether a request may carry the current account's credentials and adds the matching
 * header. authenticateIfNeeded() first asks isAccountSiteURL(), which compares scheme, host and
 * port, and then sets a header according to the account's type. When something needed is absent,
 * the request is left as it was, with no error reported.
 */
#include "NetworkKit/Authentication.h"

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

} // namespace

QByteArray basicAuthorizationValue(const QString &username, const QString &password)
{
    // For "user" and "pass" the encoded text is "user:pass", giving "Basic dXNlcjpwYXNz".
    return QByteArrayLiteral("Basic ") + (username + u':' + password).toUtf8().toBase64();
}

bool isAccountSiteURL(const QUrl &url, const CurrentAccountValues &account)
{
    if (!account.hostname || !url.isValid())
        return false;
    // The two parts are joined as they stand, so webProtocol must bring its own "://".
    const QUrl site(account.webProtocol + *account.hostname, QUrl::StrictMode);
    if (!site.isValid() || site.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http")
        return false;
    return scheme == site.scheme().toLower() && url.host().compare(site.host(), Qt::CaseInsensitive) == 0
        && effectivePort(url) == effectivePort(site);
}

void authenticateIfNeeded(URLRequest &request, const CurrentAccountValues &account)
{
    if (!account.authenticationType || !isAccountSiteURL(request.url, account))
        return;
    switch (*account.authenticationType) {
    case AuthenticationType::basic:
        if (account.username && account.password) {
            request.setValue(basicAuthorizationValue(*account.username, *account.password),
                             QByteArrayLiteral("Authorization"));
        }
        return;
    case AuthenticationType::cookie:
        if (account.sessionCookie && !account.sessionCookie->name().isEmpty())
            request.setValue(account.sessionCookie->toRawForm(QNetworkCookie::NameAndValueOnly),
                             QByteArrayLiteral("Cookie"));
        return;
    case AuthenticationType::OAuth2:
        return;
    }
}

void authenticateIfNeeded(URLRequest &request, const AccountManagerService &accountManager)
{
    authenticateIfNeeded(request, accountManager.currentAccountValues());
}
