/*
 * Runs the store controller on real files in temporary folders. The first tests cover what happens
 * at start: moving a store from the old folder to the new one, opening an empty store, refusing
 * one that cannot be written and removing placeholder users. The rest cover deleteAll, with its
 * effects on accounts, cookies and keychain items, the default folders, and the service that
 * reaches the controller through setCurrent. To check what is on disk, tests close one controller
 * or container before they open the next.
 */
#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Store/CoreDataStackController.h"
#include "Store/CoreDataStackService.h"
#include "ReadOnlyAccess.h"
#include "StoreAccount.h"
#include "StoreDraft.h"
#include "StoreIssueList.h"
#include "StoreQuickFilter.h"
#include "StoreServer.h"
#include "StoreTestModel.h"
#include "StoreUser.h"
#include "Testing/InMemoryKeychainStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives each test an old and a new folder path under a temporary root. Neither folder is created
// here, so a test decides which of them exist before its controller starts.
class StoreFolders : public ::testing::Test
{
protected:
    QTemporaryDir root;
    // Built from root, so it must stay declared after it. The old folder comes first, the new one
    // second.
    CoreDataStackController::Folders folders{root.filePath(QStringLiteral("com.kestrelvale.Zuvo")),
                                             root.filePath(QStringLiteral("Zuvo"))};

    // The suffix names the companions SQLite keeps beside a store: none for the store itself,
    // "-wal" for the log, "-shm" for the log's index.
    QString oldFile(const QString &suffix = {}) const
    {
        return QDir(folders.oldApplicationDocumentsDirectory).filePath(QStringLiteral("Zuvo.storedata") + suffix);
    }
    QString newFile(const QString &suffix = {}) const
    {
        return QDir(folders.newApplicationDocumentsDirectory).filePath(QStringLiteral("Zuvo.sqlite") + suffix);
    }

    // Writes a store with one user into the old folder while the store is still open, so
    // that the user is only in the write-ahead log: the three files are copied as a
    // program that stopped without closing its store leaves them.
    void writeOldStoreWithUserInLog(const QString &displayName)
    {
        QDir().mkpath(folders.oldApplicationDocumentsDirectory);
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("live.sqlite"));
        // Declared after scratch, so the container closes its store before the folder below it is
        // deleted. It must stay open during the copying, because closing the last connection lets
        // SQLite fold the log into the main file and remove it.
        PersistentContainer container(storeTestModel(), path);
        ASSERT_TRUE(container.load().ok());
        StoreUser::insertNew(*container.viewContext())->setDisplayName(displayName);
        ASSERT_TRUE(container.viewContext()->save().ok());
        // QFile::copy does not overwrite, so this helper works once for each set of folders; a
        // second call would fail on the first file.
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            ASSERT_TRUE(QFile::exists(path + suffix)) << qPrintable(suffix);
            ASSERT_TRUE(QFile::copy(path + suffix, oldFile(suffix)));
        }
    }

    // Returns the display names sorted, because the fetch asks for no order and the tests compare
    // whole lists.
    static QStringList userNames(ManagedObjectContext &context)
    {
        QStringList names;
        const auto users = context.fetch<StoreUser>(FetchRequest(StoreUser::entityName()));
        // A failed fetch is reported here, and valueOr then gives an empty list, so the loop does
        // not read a missing value.
        EXPECT_TRUE(users.ok());
        for (const StoreUser *user : users.valueOr({}))
            names.append(user->displayName());
        names.sort();
        return names;
    }
};

TEST_F(StoreFolders, OldStoreMovesWithItsLogIntoAnExistingFolder)
{
    writeOldStoreWithUserInLog(QStringLiteral("Ada"));
    // The new folder exists but holds no store, so its mere presence must not stop the move.
    QDir().mkpath(folders.newApplicationDocumentsDirectory);
    CoreDataStackController controller(folders, storeTestModel());
    ASSERT_TRUE(controller.isLoaded()) << qPrintable(controller.loadError().message);
    EXPECT_FALSE(QFile::exists(oldFile()));
    EXPECT_FALSE(QFile::exists(oldFile(QStringLiteral("-wal"))));
    // Ada was in the log and not yet in the main file, so finding her proves that both moved
    // together.
    EXPECT_EQ(userNames(*controller.mainManagedObjectContext()), QStringList{QStringLiteral("Ada")});
}

TEST_F(StoreFolders, OldStoreMovesWhenTheNewFolderDoesNotExistYet)
{
    writeOldStoreWithUserInLog(QStringLiteral("Ada"));
    // Guards the point of this test: the controller has to create the new folder itself before it
    // can move the store there.
    ASSERT_FALSE(QDir(folders.newApplicationDocumentsDirectory).exists());
    CoreDataStackController controller(folders, storeTestModel());
    ASSERT_TRUE(controller.isLoaded());
    EXPECT_FALSE(QFile::exists(oldFile()));
    EXPECT_EQ(userNames(*controller.mainManagedObjectContext()), QStringList{QStringLiteral("Ada")});
}

TEST_F(StoreFolders, ExistingNewStoreWinsAndTheOldOneStaysWhole)
{
    writeOldStoreWithUserInLog(QStringLiteral("Old"));
    {
        // The old folder given here does not exist, so this controller makes a new store without
        // moving the one that holds "Old".
        CoreDataStackController first({root.filePath(QStringLiteral("none")), folders.newApplicationDocumentsDirectory},
                                      storeTestModel());
        ASSERT_TRUE(first.isLoaded());
        StoreUser::insertNew(*first.mainManagedObjectContext())->setDisplayName(QStringLiteral("New"));
        ASSERT_TRUE(first.mainManagedObjectContext()->save().ok());
    }
    // Both folders now hold a store. The scope has closed the new one, so this start is a fresh
    // choice between the two.
    CoreDataStackController controller(folders, storeTestModel());
    ASSERT_TRUE(controller.isLoaded());
    EXPECT_EQ(userNames(*controller.mainManagedObjectContext()), QStringList{QStringLiteral("New")});
    // Checks all three files, since an old store without its log would have lost the user.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        EXPECT_TRUE(QFile::exists(oldFile(suffix))) << qPrintable(suffix);
}

TEST_F(StoreFolders, StartWithoutOldStoreOpensAnEmptyStore)
{
    CoreDataStackController controller(folders, storeTestModel());
    ASSERT_TRUE(controller.isLoaded());
    EXPECT_TRUE(QFile::exists(newFile()));
    EXPECT_TRUE(userNames(*controller.mainManagedObjectContext()).isEmpty());
    // Asking twice must give the same worker context, so that callers share one, and it must not
    // be the main context.
    EXPECT_EQ(controller.workerManagedObjectContext(), controller.workerManagedObjectContext());
    EXPECT_NE(controller.workerManagedObjectContext(), controller.mainManagedObjectContext());
}

TEST_F(StoreFolders, AStoreThatCannotBeWrittenIsALoadError)
{
    {
        // Creates a valid store and closes it, so that write permission is the one thing missing
        // at the second start.
        CoreDataStackController first(folders, storeTestModel());
        ASSERT_TRUE(first.isLoaded());
    }
    ReadOnlyAccess access;
    // Where writes succeed despite the file mode, as they do for root, the error cannot be
    // provoked and the test is skipped.
    if (!ReadOnlyAccess::holdsFor(root.filePath(QStringLiteral("probe"))))
        GTEST_SKIP() << "file modes do not forbid writing here";
    ASSERT_TRUE(QFile::setPermissions(newFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    CoreDataStackController controller(folders, storeTestModel());
    EXPECT_FALSE(controller.isLoaded());
    // After a failed load there is no main context, so code that uses the controller has to look
    // at isLoaded first.
    EXPECT_EQ(controller.mainManagedObjectContext(), nullptr);
    EXPECT_EQ(controller.loadError().code, PersistenceError::Code::ReadOnly);
    EXPECT_TRUE(controller.loadError().message.contains(QStringLiteral("cannot be written")))
        << qPrintable(controller.loadError().message);
    QFile::setPermissions(newFile(), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(StoreFolders, PlaceholderUsersAreRemovedAtStart)
{
    {
        CoreDataStackController first(folders, storeTestModel());
        ASSERT_TRUE(first.isLoaded()) << qPrintable(first.loadError().message);
        auto &context = *first.mainManagedObjectContext();
        // A null userKey or accountId means that the field is left unset on the new user.
        struct Row {
            const char *name;
            const char *userKey;
            const char *accountId;
        };
        // A user goes when either its key or its account id is exactly "-1". The key "-10" shows
        // that the whole value is compared and not its beginning.
        for (const Row &row : {Row{"key", "-1", "u1"}, Row{"account", nullptr, "-1"}, Row{"kept", "alice", "5b10"},
                               Row{"dash", "-10", nullptr}}) {
            StoreUser *user = StoreUser::insertNew(context);
            user->setDisplayName(QString::fromLatin1(row.name));
            if (row.userKey)
                user->setUserKey(QString::fromLatin1(row.userKey));
            if (row.accountId)
                user->setAccountId(QString::fromLatin1(row.accountId));
        }
        ASSERT_TRUE(context.save().ok());
    }
    {
        CoreDataStackController controller(folders, storeTestModel());
        ASSERT_TRUE(controller.isLoaded()) << qPrintable(controller.loadError().message);
        // Runs the event loop until the context has no unsaved changes, for at most 2 s, so that
        // the controller is not destroyed with the removal still unsaved.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller.mainManagedObjectContext()->hasChanges(); }, 2000));
    }
    // Opens the file with a plain container. Another controller would remove placeholder users at
    // its own start and hide a removal that had not reached the file.
    PersistentContainer check(storeTestModel(), newFile());
    ASSERT_TRUE(check.load().ok());
    EXPECT_EQ(userNames(*check.viewContext()), (QStringList{QStringLiteral("dash"), QStringLiteral("kept")}));
}

TEST_F(StoreFolders, DeleteAllKeepsAccountsUnlessAskedAndWipesCookiesWithThem)
{
    for (const bool includingAccounts : {false, true}) {
        SCOPED_TRACE(includingAccounts ? "including accounts" : "keeping accounts");
        // Fresh folders for each pass, so the second one does not count rows left by the first.
        QTemporaryDir dir;
        CoreDataStackController controller({dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new"))},
                                           storeTestModel());
        int wiped = 0;
        // Counts the calls, so the test can tell that cookies are wiped once with the accounts and
        // not at all without them.
        controller.setCookieWiper([&] { ++wiped; });
        ASSERT_TRUE(controller.isLoaded()) << qPrintable(controller.loadError().message);
        auto &context = *controller.mainManagedObjectContext();
        StoreAccount *account = StoreAccount::insertNew(context);
        account->setServer(StoreServer::insertNew(context));
        StoreUser *user = StoreUser::insertNew(context);
        user->setUserKey(QStringLiteral("alice"));
        // Ties the account that may be kept to a user that is deleted in both passes; the last
        // check of this test depends on this link.
        account->setUser(user);
        StoreQuickFilter::insertNew(context);
        StoreIssueList::insertNew(context);
        StoreDraft::insertNew(context);
        ASSERT_TRUE(context.save().ok());

        controller.deleteAll(includingAccounts);
        // A failed count gives -1, which matches neither 0 nor 1 and so cannot pass for an empty
        // table.
        auto count = [&](const QString &entity) { return context.count(FetchRequest(entity)).valueOr(-1); };
        const int kept = includingAccounts ? 0 : 1;
        EXPECT_EQ(count(QStringLiteral("Account")), kept);
        EXPECT_EQ(count(QStringLiteral("Server")), kept);
        // Quick filters and issue lists share the fate of the accounts, as servers do; users and
        // drafts go in both passes.
        EXPECT_EQ(count(QStringLiteral("QuickFilter")), kept);
        EXPECT_EQ(count(QStringLiteral("IssueList")), kept);
        EXPECT_EQ(count(QStringLiteral("User")), 0);
        EXPECT_EQ(count(QStringLiteral("Draft")), 0) << "every entity of the model is wiped";
        EXPECT_EQ(wiped, includingAccounts ? 1 : 0);
        if (!includingAccounts) {
            const auto accounts = context.fetch<StoreAccount>(FetchRequest(StoreAccount::entityName()));
            ASSERT_TRUE(accounts.ok() && accounts.value().size() == 1);
            EXPECT_EQ(accounts.value().first()->user(), nullptr) << "a kept account must not point at a deleted user";
        }
    }
}

TEST_F(StoreFolders, DeleteAllWithAccountsRemovesTheKeychainItemsOfEveryAccount)
{
    for (const bool includingAccounts : {false, true}) {
        SCOPED_TRACE(includingAccounts ? "including accounts" : "keeping accounts");
        QTemporaryDir dir;
        CoreDataStackController controller({dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new"))},
                                           zuvoModel());
        controller.setCookieWiper([] {});
        auto keychain = std::make_shared<InMemoryKeychainStore>();
        // The test keeps its own reference to the keychain, so it can count the items after
        // deleteAll.
        controller.setKeychain(keychain);
        ASSERT_TRUE(controller.isLoaded()) << qPrintable(controller.loadError().message);
        auto &context = *controller.mainManagedObjectContext();
        // Two accounts at the same server address give two keychain items, so a removal that stops
        // after the first or treats the address as one item would be noticed.
        for (const char *name : {"ada", "grace"}) {
            Server *server = Accounts::createServer(QStringLiteral("https://"), QStringLiteral("jira.example.net"), context);
            ASSERT_TRUE(Accounts::create(User::insertNew(context), server, QLatin1String(name), QStringLiteral("secret"),
                                         AccountType::server, context, *keychain)
                            .ok());
        }
        ASSERT_TRUE(context.save().ok());
        // Makes sure there is something to remove; without it a final count of 0 could come from
        // items that were never stored.
        ASSERT_EQ(keychain->items().size(), 2);

        controller.deleteAll(includingAccounts);
        EXPECT_EQ(context.count(FetchRequest(Account::entityName())).valueOr(-1), includingAccounts ? 0 : 2);
        EXPECT_EQ(keychain->items().size(), includingAccounts ? 0 : 2);
    }
}

TEST(StoreController, DefaultFoldersPutTheOldFolderBesideTheDataFolder)
{
    const auto folders = CoreDataStackController::defaultFolders();
    EXPECT_EQ(QFileInfo(folders.oldApplicationDocumentsDirectory).fileName(), QStringLiteral("com.kestrelvale.Zuvo"));
    // dir() is the folder that contains the path, so equal results mean that the two folders are
    // siblings.
    EXPECT_EQ(QFileInfo(folders.oldApplicationDocumentsDirectory).dir(), QFileInfo(folders.newApplicationDocumentsDirectory).dir());
}

TEST_F(StoreFolders, ServiceDefaultsReachTheCurrentController)
{
    CoreDataStackController controller(folders, storeTestModel());
    // The service is built without a controller and finds this one through the shared current
    // pointer, so that has to be set first.
    CoreDataStackController::setCurrent(&controller);
    const CoreDataStackService service;
    EXPECT_EQ(service.mainManagedObjectContext(), controller.mainManagedObjectContext());
    EXPECT_EQ(service.workerManagedObjectContext(), controller.workerManagedObjectContext());
    // The controller is a local of this test; without the reset the shared pointer would go on
    // naming it after its end.
    CoreDataStackController::setCurrent(nullptr);
}

} // namespace
