/*
 * Builds a session and a matching account from an environment variable, so that the program can
 * run without a network. A seed folder gives a JiraSiteSession around an in-memory site, and
 * canned answers give a URLSessionMock. signIn() is a later, separate step for the seeded site
 * alone: it reads the credentials back from the account manager, asks the site who they belong to,
 * and stores the account.
 */
#include "Services/DemoSession.h"

#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/User.h"
#include "NetworkKit/Authentication.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Testing/File.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteSeed.h"
#include "Testing/JiraSiteSession.h"
#include "Testing/URLSessionMock.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

std::optional<DemoSession> DemoSession::fromSeedFolder(const QString &folder, QString *problem)
{
    // The seed may be given as its folder or as the file itself: "/demo" reads "/demo/site.json",
    // and "/demo/other.json" is read as it stands with "/demo" as the resource folder. A path that
    // does not exist is treated as a file, and reading it fails below.
    const QFileInfo info(folder);
    const QString directory = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    const QString seedPath = info.isDir() ? QDir(directory).filePath(QStringLiteral("site.json")) : info.absoluteFilePath();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    auto seed = JiraSiteSeed::readFile(seedPath, QDateTime::currentDateTime(), zone, problem);
    if (!seed)
        return std::nullopt;
    // This points into seed->state, which is moved into the site at the end. The account's fields
    // have to be copied from the person before that.
    const JiraSiteState::Person *person = seed->state.person(seed->signedInPerson);
    if (!person) {
        if (problem)
            *problem = QStringLiteral("the seed names no person for the demo to sign in as");
        return std::nullopt;
    }
    const QUrl base(seed->baseUrl);
    DemoSession demo;
    demo.account.webProtocol = base.scheme() + QStringLiteral("://");
    demo.account.hostname = base.authority() + base.path();
    // Cloud sites take the e-mail address with the password (an API token); server sites the
    // user name.
    demo.account.username = seed->kind == JiraSite::Kind::cloud ? person->email : person->key;
    demo.account.password = person->password;
    demo.account.accountType = seed->kind == JiraSite::Kind::cloud ? AccountType::cloud : AccountType::server;
    demo.account.authenticationType = AuthenticationType::basic;

    JiraSite::Options options;
    options.kind = seed->kind;
    options.baseUrl = seed->baseUrl;
    options.resourceFolder = directory;
    options.timeZone = zone;
    demo.session = std::make_shared<JiraSiteSession>(std::make_shared<JiraSite>(std::move(seed->state), options));
    return demo;
}

std::optional<DemoSession> DemoSession::fromEnvironment()
{
    const QByteArray siteName = siteVariable().toLocal8Bit();
    // The seeded site takes precedence. Once its variable is set, the canned answers are not
    // tried, even when the seed cannot be read.
    if (qEnvironmentVariableIsSet(siteName.constData())) {
        QString problem;
        auto demo = fromSeedFolder(qEnvironmentVariable(siteName.constData()), &problem);
        if (!demo)
            qCWarning(lcApp).noquote() << "The environment variable" << siteVariable()
                                         << "is set but its site cannot be read, so the real network is used:" << problem;
        return demo;
    }

    const QByteArray variable = URLSessionMock::tag().toLocal8Bit();
    if (!qEnvironmentVariableIsSet(variable.constData()))
        return std::nullopt;
    QString problem;
    const auto mock = URLSessionMock::decode(qgetenv(variable.constData()), File::resourceFolder(), &problem);
    if (!mock) {
        // Someone meant to run the program or a test against canned answers: say why it does not.
        qCWarning(lcApp).noquote() << "The environment variable" << URLSessionMock::tag()
                                     << "is set but cannot be read, so the real network is used:" << problem;
        return std::nullopt;
    }
    // These credentials are placeholders for the canned answers. signIn() returns null for this
    // session, since it is no JiraSiteSession.
    DemoSession demo;
    demo.session = mock;
    demo.account.hostname = QStringLiteral("demo.zuvo.invalid");
    demo.account.username = QStringLiteral("demo");
    demo.account.password = QStringLiteral("demo");
    demo.account.accountType = AccountType::cloud;
    demo.account.authenticationType = AuthenticationType::basic;
    return demo;
}

bool DemoSession::isSiteActive()
{
    // Tells only that the variable is set, even to an empty text. It does not tell whether the
    // seed could be read.
    return qEnvironmentVariableIsSet(siteVariable().toLocal8Bit().constData());
}

Account *DemoSession::signIn(AccountManager &accounts, URLSessionProtocol *session, ManagedObjectContext &context)
{
    // The account manager must already hold the demo's account values when this is called. A
    // missing value, a null session or one of another type ends the sign-in before the context is
    // touched.
    const CurrentAccountValues values = accounts.currentAccountValues();
    auto *siteSession = dynamic_cast<JiraSiteSession *>(session);
    if (!siteSession || !values.hostname || !values.username || !values.password || !values.accountType)
        return nullptr;
    // Who the credentials name, as the sign-in asks the site.
    JiraSite::Request myself;
    // The request goes straight to the site object, not through the session, so the answer is
    // there at once and no event loop is needed.
    myself.path = QStringLiteral("/rest/api/2/myself");
    myself.headers.insert("authorization", basicAuthorizationValue(*values.username, *values.password));
    const JiraSite::Answer answer = siteSession->site()->answer(myself);
    const auto user = User::parseJSON(QJsonDocument::fromJson(answer.body).object(), context);
    // Parsing can fail with an error or give a null user, and both are refused along with a status
    // other than 200.
    if (answer.status != 200 || !user || !user.value()) {
        qCWarning(lcApp) << "The demo site does not know its own person:" << answer.status;
        return nullptr;
    }
    Server *server = Accounts::createServer(values.webProtocol, *values.hostname, context);
    auto account = Accounts::create(user.value(), server, *values.username, *values.password, *values.accountType, context,
        accounts.keychain());
    // Rolling back keeps the user and server prepared above from being stored by a later save. It
    // covers the whole context, so the caller should have no other unsaved changes in it.
    if (!account) {
        context.rollback();
        return nullptr;
    }
    if (const auto saved = context.save(); !saved) {
        qCWarning(lcApp) << "The demo's account could not be saved:" << saved.error().message;
        context.rollback();
        return nullptr;
    }
    // The account becomes current only after the save has succeeded, so a failed save leaves the
    // manager's current account as it was.
    accounts.setCurrentAccount(account.value());
    return account.value();
}
