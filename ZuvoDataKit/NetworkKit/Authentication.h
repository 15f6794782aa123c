#pragma once

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/URLRequest.h"

#include <QUrl>

// How a request is signed for the current account.
//
// Basic accounts get "Authorization: Basic base64(user:password)"; cookie accounts get
// their session cookie as a "Cookie" header, which the URL session sends together with the
// cookies the site set. Either is added only to a request for the
// account's own site (same scheme, host and port), so that credentials never reach another
// host through a URL the server or a page named. OAuth 2.0 accounts, and accounts without
// a user name, password or cookie, add nothing.
void authenticateIfNeeded(URLRequest &request, const CurrentAccountValues &account);
void authenticateIfNeeded(URLRequest &request, const AccountManagerService &accountManager);

// "Basic " followed by the Base64 text of "username:password" in UTF-8.
QByteArray basicAuthorizationValue(const QString &username, const QString &password);

// True when the URL has the scheme, host and port of the account's site.
bool isAccountSiteURL(const QUrl &url, const CurrentAccountValues &account);
