#include "ModelTestSupport.h"

#include "Model/Account.h"
#include "Model/CustomField.h"
#include "Model/IssueList.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Store/CoreDataStackController.h"

#include <sqlite3.h>

// A fetch that fails inside a reader stops the import with an error: it is never taken
// for "nothing stored", which would create a second object for a stored one.
class ImportFailureTest : public ModelTest
{
protected:
    // Breaks the store under the context: the entity's table disappears.
    void dropTable(const char *entity)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(qPrintable(storePath()), &db), SQLITE_OK);
        const QByteArray sql = QByteArray("DROP TABLE \"") + entity + "\"";
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << message;
        sqlite3_free(message);
        sqlite3_close(db);
    }

    template<class R> void expectStoreError(const R &result)
    {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind(), ZuvoDataKitError::Kind::CoreData);
    }
};

TEST_F(ImportFailureTest, EveryReaderKindStopsOnAFailedFetch)
{
    save();
    dropTable("User");
    dropTable("Status");
    dropTable("Version");
    expectStoreError(User::parseJSON(
        json(R"({"key": "a", "displayName": "A", "avatarUrls": {"48x48": "u"}})"), context()));
    expectStoreError(Status::parseJSON(json(R"({"id": "1", "name": "Open"})"), context()));
    expectStoreError(Version::parseJSON(jsonArray(R"([{"id": "1", "name": "1.0"}])"), context()));
    expectStoreError(User::findAll(context()));
    EXPECT_FALSE(context().hasChanges()); // nothing was created in their place
}

TEST_F(ImportFailureTest, NestedReadersPassTheFailureUp)
{
    save();
    dropTable("CustomFieldOption");
    const QJsonArray projects = fixture(QStringLiteral("createmeta.json")).object()[u"projects"].toArray();
    expectStoreError(Project::parseCreateProjectsMetaArray(projects, context()));
}

// The reset keeps accounts and issue lists but deletes users and sidebar nodes: the batch
// deletes clear the links to them, so nothing points at a freed row.
TEST(StoreWipeTest, ResetKeepsAccountsAndIssueListsWithoutDanglingLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CoreDataStackController controller(
        { dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new")) }, zuvoModel());
    ASSERT_TRUE(controller.isLoaded());
    ManagedObjectContext &context = *controller.mainManagedObjectContext();
    auto count = [&](const char *entity) {
        return context.count(FetchRequest(QString::fromLatin1(entity))).valueOr(-1);
    };

    Account *account = Account::insertNew(context);
    account->setUsername(QStringLiteral("admin"));
    User *user = User::insertNew(context);
    user->setUserKey(QStringLiteral("admin"));
    account->setUser(user);
    IssueList *list = IssueList::insertNew(context);
    list->setUuid(QStringLiteral("u-1"));
    list->setTreeNode(SidebarTreeNode::insertNew(context));
    Project::create(1, context);
    ASSERT_TRUE(context.save().ok());

    controller.deleteAll(false);
    EXPECT_EQ(count("User"), 0);
    EXPECT_EQ(count("SidebarTreeNode"), 0);
    EXPECT_EQ(count("Project"), 0);

    // Rows made after the reset are not mistaken for the deleted ones.
    User::insertNew(context)->setUserKey(QStringLiteral("someone else"));
    SidebarTreeNode::insertNew(context);
    ASSERT_TRUE(context.save().ok());
    context.reset();
    auto accounts = context.fetch<Account>(Account::fetchRequest());
    ASSERT_TRUE(accounts.ok());
    ASSERT_EQ(accounts.value().size(), 1);
    EXPECT_EQ(accounts.value().first()->username(), QStringLiteral("admin"));
    EXPECT_EQ(accounts.value().first()->user(), nullptr);
    auto lists = context.fetch<IssueList>(IssueList::fetchRequest());
    ASSERT_TRUE(lists.ok());
    ASSERT_EQ(lists.value().size(), 1);
    EXPECT_EQ(lists.value().first()->treeNode(), nullptr);

    controller.deleteAll(true);
    EXPECT_EQ(count("Account"), 0);
    EXPECT_EQ(count("IssueList"), 0);
}
