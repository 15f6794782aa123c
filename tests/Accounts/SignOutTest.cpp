/*
 * Signs out through a real API client and account manager, with an in-memory keychain, a mocked
 * URL session and a SQLite store in a temporary folder, and checks what is cleared and what
 * remains.
 */
#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionMock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The client's sign-out takes the signed-in account's secrets out of the keychain and
// leaves nobody signed in; other items stay.
TEST(SignOutTest, ClientSignOutRemovesTheAccountsKeychainItems)
{
    // Declared first so that the folder outlives the container whose database lies in it.
    QTemporaryDir dir;
    PersistentContainer container(zuvoModel(), dir.filePath(QStringLiteral("Zuvo.sqlite")));
    ASSERT_TRUE(container.load());
    ManagedObjectContext &context = *container.viewContext();
    // One keychain object serves both account creation and the manager, so the test can see what
    // sign-out took away.
    auto keychain = std::make_shared<InMemoryKeychainStore>();
    ASSERT_TRUE(keychain->write(QStringLiteral("someone-else"), QStringLiteral("kept")));

    Server *server = Accounts::createServer(QStringLiteral("https://"), QStringLiteral("jira.example.com"), context);
    auto account = Accounts::create(nullptr, server, QStringLiteral("ann"), QStringLiteral("pw"), AccountType::server,
                                    context, *keychain);
    ASSERT_TRUE(account);
    ASSERT_TRUE(context.save());

    auto manager = std::make_shared<AccountManager>(keychain);
    manager->setCurrentAccount(account.value());
    JiraAPIClient client(manager, std::make_shared<URLSessionMock>(URLSessionMock::ResponseTable{}));
    client.signOut();

    EXPECT_EQ(manager->currentAccountValues(), CurrentAccountValues());
    // Comparing the whole content catches any leftover item of the account without naming its key.
    EXPECT_EQ(keychain->items(), (QHash<QString, QString>{{QStringLiteral("someone-else"), QStringLiteral("kept")}}));
    EXPECT_NE(Accounts::findFirst(context), nullptr) << "the row goes with the store wipe, not here";
}

} // namespace
