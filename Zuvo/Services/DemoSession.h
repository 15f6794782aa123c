#pragma once

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/URLSessionProtocol.h"

#include <QString>

#include <memory>
#include <optional>

class Account;
class AccountManager;
class URLSessionProtocol;
class ManagedObjectContext;

// What the program runs on instead of the network, when the environment asks for it:
//   - "ZUVO_DEMO_SITE": the folder of a seed ("site.json" and its images, as in
//     scripts/demo/); the demo site is the in-memory Jira site seeded from it, served
//     in-process, and the demo's account is the seed's person, signed in with Basic
//     credentials; the site keeps every write for as long as the program runs.
//   - "URLSessionMock": the URL session test double of that JSON form, which gives each
//     canned answer once, with a demo account on "demo.zuvo.invalid".
// A variable that is set but cannot be read is reported with what is wrong; the program
// then uses the network.
//
// The demo site signs in as a site does: its account is kept in the store like any other
// (its password in the demo's in-memory keychain), so that the program knows its user.
// scripts/run-demo.sh gives the demo a data folder of its own, new at every start.
class DemoSession
{
public:
    std::shared_ptr<URLSessionProtocol> session;
    CurrentAccountValues account;

    static QString siteVariable() { return QStringLiteral("ZUVO_DEMO_SITE"); }

    static std::optional<DemoSession> fromEnvironment();
    // The demo site of a seed folder; none, with the problem, when its seed cannot be read.
    static std::optional<DemoSession> fromSeedFolder(const QString &folder, QString *problem);

    // Whether the environment names a demo site.
    static bool isSiteActive();
    // The demo site's account, stored in the context as a sign-in stores it (its server,
    // the Basic account and the user the site names for it), made current and saved; null
    // when it cannot be made. `session` is the demo's, as fromEnvironment made it.
    static Account *signIn(AccountManager &accounts, URLSessionProtocol *session, ManagedObjectContext &context);
};
