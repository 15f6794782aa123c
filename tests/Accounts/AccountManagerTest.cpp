/*
 * Drives account creation, the current-account manager, sign-out and bulk deletion against a real
 * SQLite store in a temporary directory and an in-memory keychain. Account objects hold the fields
 * that are stored, while the password or cookie value goes to the keychain under a key derived
 * from the account. Making an account current joins the two halves into one set of values, which
 * the tests then compare field by field. The keychain can be told to fail writes, reads or
 * removals, so each failure path is reached without a real one. A test that needs rows in the
 * store has to save the context itself.
 */
#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Testing/InMemoryKeychainStore.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's directory, store or
// keychain items. The helpers insert into the container's view context, the same one that
// findFirst and the counts are given.
class AccountManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so the tests may use the
        // container and the keychain without checking them again.
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
        ASSERT_TRUE(m_container->load());
        m_keychain = std::make_shared<InMemoryKeychainStore>();
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }

    // Creates the account and its keychain item but does not save the context: until a test saves,
    // the account is a pending insert. Returns null on failure, since ASSERT cannot be used in a
    // function that returns a value; callers that depend on the account assert it themselves.
    Account *basicAccount(const QString &username, const QString &password, AccountType type = AccountType::server,
                          const QString &host = QStringLiteral("jira.example.com"))
    {
        Server *server = Accounts::createServer(QStringLiteral("https://"), host, context());
        auto account = Accounts::create(User::insertNew(context()), server, username, password, type, context(),
                                        *m_keychain);
        // The streamed text is evaluated only when the expectation fails, so error() is not called
        // on a successful result.
        EXPECT_TRUE(account) << account.error().description().toStdString();
        return account ? account.value() : nullptr;
    }

    // Builds an equal cookie on each call, so a test can compare a cookie put back together from
    // store and keychain with a fresh one.
    static QNetworkCookie sessionCookie()
    {
        QNetworkCookie cookie("cloud.session.token", "eyJ-secret-token");
        cookie.setDomain(QStringLiteral(".kestrel.example.net"));
        cookie.setPath(QStringLiteral("/"));
        cookie.setExpirationDate(QDateTime(QDate(2027, 12, 19), QTime(3, 0), Qt::UTC));
        cookie.setHttpOnly(true);
        return cookie;
    }

    // The cookie counterpart of basicAccount, also unsaved. No username is passed, which leaves
    // the account's username null and its keychain item filed under the cookie's name and domain.
    Account *cookieAccount()
    {
        Server *server = Accounts::createServer(QStringLiteral("https://"), QStringLiteral("kestrel.example.net"), context());
        auto account = Accounts::create(User::insertNew(context()), server, sessionCookie(), AccountType::cloud,
                                        context(), *m_keychain);
        EXPECT_TRUE(account) << account.error().description().toStdString();
        return account ? account.value() : nullptr;
    }

    // Counts through the context, so accounts not yet saved are meant to show up too. A failed
    // count gives -1, which cannot pass for the zero that a test expects.
    int storedAccounts()
    {
        auto count = context().count(Account::fetchRequest());
        return count ? count.value() : -1;
    }

    // Members are destroyed in reverse order, so the container is gone before the directory that
    // holds its database file is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
    std::shared_ptr<InMemoryKeychainStore> m_keychain;
};

TEST_F(AccountManagerTest, NewManagerHasNoAccount)
{
    AccountManager manager(m_keychain);
    EXPECT_EQ(manager.currentAccount(), nullptr);
    EXPECT_EQ(manager.currentAccountWebProtocol(), QStringLiteral("https://"));
    EXPECT_EQ(manager.currentAccountValues(), CurrentAccountValues());
}

TEST_F(AccountManagerTest, BasicAccountKeepsItsPasswordInTheKeychainOnly)
{
    Account *account = basicAccount(QStringLiteral("ann"), QStringLiteral("s3cret:pw"));
    ASSERT_TRUE(account);
    EXPECT_EQ(account->authenticationType(), QStringLiteral("BASIC"));
    EXPECT_EQ(account->type(), QStringLiteral("SERVER"));
    EXPECT_EQ(m_keychain->items(), (QHash<QString, QString>{{QStringLiteral("ann"), QStringLiteral("s3cret:pw")}}));
    ASSERT_TRUE(context().save());

    AccountManager manager(m_keychain);
    // Looks the account up instead of passing the pointer, and the next line expects that very
    // pointer: within one context a row is represented by one object.
    manager.setCurrentAccount(Accounts::findFirst(context()));
    EXPECT_EQ(manager.currentAccount(), account);
    const CurrentAccountValues values = manager.currentAccountValues();
    EXPECT_EQ(values.webProtocol, QStringLiteral("https://"));
    EXPECT_EQ(values.hostname, QStringLiteral("jira.example.com"));
    EXPECT_EQ(values.username, QStringLiteral("ann"));
    EXPECT_EQ(values.password, QStringLiteral("s3cret:pw"));
    EXPECT_EQ(values.accountType, AccountType::server);
    EXPECT_EQ(values.authenticationType, AuthenticationType::basic);
    EXPECT_FALSE(values.sessionCookie);

    QFile store(m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    // In write-ahead mode a commit can still sit in the -wal file and be missing from the main
    // one, so both are searched. If there is no such file, it adds nothing to the bytes searched.
    QFile wal(m_dir.filePath(QStringLiteral("Zuvo.sqlite-wal")));
    wal.open(QIODevice::ReadOnly);
    EXPECT_FALSE((store.readAll() + wal.readAll()).contains("s3cret:pw")) << "no password in the store";
}

TEST_F(AccountManagerTest, CookieAccountKeepsTheCookieValueInTheKeychain)
{
    Account *account = cookieAccount();
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->username().isNull());
    EXPECT_EQ(account->authenticationType(), QStringLiteral("COOKIE"));
    // The stored cookie must keep its name, since name and domain form the key that leads back to
    // the value; the value itself must be absent from it.
    EXPECT_FALSE(account->cookie().contains("eyJ-secret-token")) << account->cookie().constData();
    EXPECT_TRUE(account->cookie().contains("cloud.session.token"));
    EXPECT_EQ(m_keychain->items().value(Accounts::cookieKey(QStringLiteral("cloud.session.token"),
                                                            QStringLiteral(".kestrel.example.net"))),
              QStringLiteral("eyJ-secret-token"));

    AccountManager manager(m_keychain);
    // Taken after the account and the manager exist, so the difference covers setCurrentAccount
    // alone.
    const int readsBefore = m_keychain->readCount();
    manager.setCurrentAccount(account);
    EXPECT_EQ(m_keychain->readCount(), readsBefore + 1) << "only the cookie value is read, no password";
    const CurrentAccountValues values = manager.currentAccountValues();
    EXPECT_EQ(values.authenticationType, AuthenticationType::cookie);
    EXPECT_EQ(values.accountType, AccountType::cloud);
    EXPECT_FALSE(values.username);
    EXPECT_FALSE(values.password);
    ASSERT_TRUE(values.sessionCookie);
    EXPECT_EQ(values.sessionCookie->name(), QByteArray("cloud.session.token"));
    EXPECT_EQ(values.sessionCookie->value(), QByteArray("eyJ-secret-token"));
    EXPECT_EQ(values.sessionCookie->domain(), QStringLiteral(".kestrel.example.net"));
    EXPECT_EQ(values.sessionCookie->path(), QStringLiteral("/"));
    EXPECT_EQ(values.sessionCookie->expirationDate(), sessionCookie().expirationDate());
}

// Only the exact stored text maps to an enum value: "CLOUD" gives cloud, while "server" in lower
// case gives nothing, although "SERVER" is a type that accounts are stored with. Empty and null
// texts also give no value rather than a default.
TEST_F(AccountManagerTest, TypeTextsMatchExactly)
{
    struct TypeCase
    {
        QString type;
        QString authentication;
        std::optional<AccountType> accountType;
        std::optional<AuthenticationType> authenticationType;
    };
    const QList<TypeCase> cases = {
        {QStringLiteral("CLOUD"), QStringLiteral("OAUTH2.0"), AccountType::cloud, AuthenticationType::OAuth2},
        {QStringLiteral("server"), QStringLiteral("basic"), std::nullopt, std::nullopt},
        {QStringLiteral(""), QStringLiteral(""), std::nullopt, std::nullopt},
        {QString(), QString(), std::nullopt, std::nullopt},
    };
    AccountManager manager(m_keychain);
    // One manager goes through all the cases, so a value left from the first, valid case would
    // show up as a failure in those after it.
    for (const TypeCase &c : cases) {
        Account *account = Account::insertNew(context());
        account->setType(c.type);
        account->setAuthenticationType(c.authentication);
        manager.setCurrentAccount(account);
        EXPECT_EQ(manager.currentAccountType(), c.accountType) << c.type.toStdString();
        EXPECT_EQ(manager.currentAuthenticationType(), c.authenticationType) << c.authentication.toStdString();
        // No server: the default protocol and no host.
        EXPECT_EQ(manager.currentAccountWebProtocol(), QStringLiteral("https://"));
        EXPECT_FALSE(manager.currentAccountHostname());
    }
}

TEST_F(AccountManagerTest, MakingAnotherAccountCurrentReplacesEveryValue)
{
    Account *first = basicAccount(QStringLiteral("ann"), QStringLiteral("pw"), AccountType::server);
    Account *second = cookieAccount();
    Server *plain = Accounts::createServer(QStringLiteral("http://"), QStringLiteral("intranet"), context());
    // Moves the cookie account to a server with another protocol and host, so that both differ
    // from the first account's and from the default https.
    second->setServer(plain);
    AccountManager manager(m_keychain);
    manager.setCurrentAccount(first);
    manager.setCurrentAccount(second);
    const CurrentAccountValues values = manager.currentAccountValues();
    EXPECT_EQ(values.webProtocol, QStringLiteral("http://"));
    EXPECT_EQ(values.hostname, QStringLiteral("intranet"));
    EXPECT_FALSE(values.username);
    EXPECT_FALSE(values.password);
    EXPECT_EQ(values.authenticationType, AuthenticationType::cookie);

    // Passing null clears the values back to the default-constructed state, the same as that of a
    // new manager.
    manager.setCurrentAccount(nullptr);
    EXPECT_EQ(manager.currentAccountValues(), CurrentAccountValues());
    EXPECT_EQ(manager.currentAccount(), nullptr);
}

TEST_F(AccountManagerTest, KeychainWriteFailureCreatesNoAccount)
{
    // Set before either create call, so the basic and the cookie variant both fail at the
    // keychain. The error must name the keychain but must not carry the password or the cookie
    // value, as its text may be shown or logged.
    m_keychain->setFailsWrites(true);
    Server *server = Accounts::createServer(QStringLiteral("https://"), QStringLiteral("jira.example.com"), context());
    auto basic = Accounts::create(nullptr, server, QStringLiteral("ann"), QStringLiteral("pw"), AccountType::server,
                                  context(), *m_keychain);
    ASSERT_FALSE(basic);
    EXPECT_TRUE(basic.error().isCustom());
    EXPECT_TRUE(basic.error().description().contains(QStringLiteral("keychain"))) << basic.error().description().toStdString();
    EXPECT_FALSE(basic.error().description().contains(QStringLiteral("pw")));

    auto cookie = Accounts::create(nullptr, server, sessionCookie(), AccountType::cloud, context(), *m_keychain);
    ASSERT_FALSE(cookie);
    EXPECT_FALSE(cookie.error().description().contains(QStringLiteral("eyJ-secret-token")));
    EXPECT_EQ(storedAccounts(), 0) << "nothing half-made is left in the context";
}

TEST_F(AccountManagerTest, KeychainReadFailureLeavesThePasswordAbsent)
{
    Account *account = basicAccount(QStringLiteral("ann"), QStringLiteral("pw"));
    // Switched on after the account was created, so the item does exist and only reading it fails.
    // The manager still takes the username and leaves the password empty, whereas
    // Accounts::password hands the failure to its caller.
    m_keychain->setFailsReads(true);
    AccountManager manager(m_keychain);
    manager.setCurrentAccount(account);
    EXPECT_EQ(manager.currentAccountUsername(), QStringLiteral("ann"));
    EXPECT_FALSE(manager.currentAccountPassword());
    EXPECT_FALSE(Accounts::password(*account, *m_keychain)) << "the failure is visible to callers that ask";
}

TEST_F(AccountManagerTest, FindFirstAndDeleteAllOnAnEmptyStore)
{
    EXPECT_EQ(Accounts::findFirst(context()), nullptr);
    EXPECT_TRUE(Accounts::deleteAll(*m_container, *m_keychain));
    EXPECT_EQ(Accounts::findFirst(context()), nullptr);
}

TEST_F(AccountManagerTest, DeleteAllRemovesStoredAccountsAndTheirKeychainItems)
{
    Account *basic = basicAccount(QStringLiteral("ann"), QStringLiteral("pw"));
    ASSERT_TRUE(cookieAccount());
    ASSERT_TRUE(context().save());
    // An item that belongs to no account: it must outlast deleteAll, which shows that items are
    // removed by the accounts' own keys and the keychain is not simply emptied.
    m_keychain->write(QStringLiteral("someone-else"), QStringLiteral("kept"));
    AccountManager manager(m_keychain);
    manager.setCurrentAccount(basic);

    ASSERT_TRUE(Accounts::deleteAll(*m_container, *m_keychain));
    EXPECT_EQ(Accounts::findFirst(context()), nullptr);
    EXPECT_EQ(m_keychain->items(), (QHash<QString, QString>{{QStringLiteral("someone-else"), QStringLiteral("kept")}}));
    EXPECT_EQ(manager.currentAccount(), nullptr) << "the deleted account is not handed out";

    // An account only inserted into the context is not the batch delete's to remove.
    Account *unsaved = basicAccount(QStringLiteral("bob"), QStringLiteral("pw2"));
    ASSERT_TRUE(Accounts::deleteAll(*m_container, *m_keychain));
    EXPECT_EQ(Accounts::findFirst(context()), unsaved);
    EXPECT_EQ(m_keychain->items().value(QStringLiteral("bob")), QStringLiteral("pw2"));
}

TEST_F(AccountManagerTest, DeleteAllReportsKeychainItemsThatStay)
{
    ASSERT_TRUE(basicAccount(QStringLiteral("ann"), QStringLiteral("pw")));
    ASSERT_TRUE(context().save());
    // The rows are deleted even though the keychain refuses, so a failed result does not mean that
    // the accounts are still there. Callers must not count on finding them for a second try.
    m_keychain->setFailsRemovals(true);
    const DataKitResult<void> deleted = Accounts::deleteAll(*m_container, *m_keychain);
    ASSERT_FALSE(deleted);
    EXPECT_TRUE(deleted.error().isCustom());
    EXPECT_EQ(Accounts::findFirst(context()), nullptr) << "the rows are gone all the same";
}

TEST_F(AccountManagerTest, SignOutRemovesTheSecretsOfTheCurrentAccount)
{
    Account *account = cookieAccount();
    ASSERT_TRUE(basicAccount(QStringLiteral("other"), QStringLiteral("kept")));
    // Gives the cookie account a username and a matching password item as well, so it owns two
    // secrets. Sign-out has to remove both and leave the other account's item alone.
    account->setUsername(QStringLiteral("ann"));
    m_keychain->write(QStringLiteral("ann"), QStringLiteral("pw"));
    ASSERT_TRUE(context().save());
    AccountManager manager(m_keychain);
    manager.setCurrentAccount(account);

    ASSERT_TRUE(manager.signOut());
    EXPECT_EQ(manager.currentAccountValues(), CurrentAccountValues());
    EXPECT_EQ(m_keychain->items(), (QHash<QString, QString>{{QStringLiteral("other"), QStringLiteral("kept")}}));
    EXPECT_EQ(Accounts::findFirst(context()) != nullptr, true) << "the rows stay until deleteAll";
}

TEST_F(AccountManagerTest, CurrentAccountSurvivesAContextReset)
{
    Account *account = basicAccount(QStringLiteral("ann"), QStringLiteral("pw"));
    AccountManager manager(m_keychain);
    manager.setCurrentAccount(account); // made current before its first save
    ASSERT_TRUE(context().save());
    EXPECT_EQ(manager.currentAccount(), account);
    context().reset();
    // The pointer from before the reset is not used again. The manager is asked anew, and the
    // answer is recognised by its username, not by its address.
    Account *again = manager.currentAccount();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->username(), QStringLiteral("ann"));
}

// Both accounts follow one pattern: user "ann" goes with "ann-pw" and "ann.example.com". A
// snapshot with user "ann" and password "bob-pw" therefore counts as mixed, without the reader
// knowing which account was current.
TEST_F(AccountManagerTest, ReadersOnOtherThreadsNeverSeeTwoAccountsMixed)
{
    Account *ann = basicAccount(QStringLiteral("ann"), QStringLiteral("ann-pw"), AccountType::server,
                                QStringLiteral("ann.example.com"));
    Account *bob = basicAccount(QStringLiteral("bob"), QStringLiteral("bob-pw"), AccountType::cloud,
                                QStringLiteral("bob.example.com"));
    AccountManager manager(m_keychain);
    // Must come before the readers start: a snapshot with no account has no password, which
    // differs from "-pw" and would be counted as mixed.
    manager.setCurrentAccount(ann);

    std::atomic<bool> stop = false;
    std::atomic<int> mixed = 0;
    std::atomic<int> reads = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        // The lambda captures by reference, so the manager and the counters must outlive the
        // threads; the joins below see to that. Readers touch the value snapshot alone, while the
        // account objects stay with the main thread.
        readers.emplace_back([&] {
            while (!stop) {
                const CurrentAccountValues v = manager.currentAccountValues();
                const QString user = v.username.value_or(QString());
                if (v.password != user + QStringLiteral("-pw") || v.hostname != user + QStringLiteral(".example.com"))
                    ++mixed;
                ++reads;
            }
        });
    }
    // Even turns choose bob and odd ones ann, so each call changes the account, from the first
    // switch away from ann to the last one at 1999, which ends on ann.
    for (int i = 0; i < 2000; ++i)
        manager.setCurrentAccount(i % 2 ? ann : bob);
    // The switches may be over before the threads have got going. Waiting for 1000 reads in total
    // keeps the test from passing with hardly a snapshot checked.
    while (reads < 1000)
        std::this_thread::yield();
    // Has to precede the joins, as the readers loop until they see it.
    stop = true;
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(mixed, 0);
}

} // namespace
