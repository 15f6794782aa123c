/*
 * Checks how permissions and versions are read from JSON into the context, and how their finders
 * behave. The two differ on repeated input: each reading of permissions makes new objects, while a
 * version is matched by id and a stored one keeps its values. The tests therefore read twice and
 * compare both the returned lists and the entity counts.
 */
#include "ModelTestSupport.h"

#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Version.h"

class PermissionVersionTest : public ModelTest
{
};

TEST_F(PermissionVersionTest, PermissionsAreReadAsNewObjectsEveryTime)
{
    const QJsonObject answer
        = fixture(QStringLiteral("mypermissions.json")).object()[u"permissions"].toObject();
    const QList<Permission *> first = Permission::parseJSON(answer, context());
    // Skipped: a numeric id, a missing "havePermission" and a value that is no object.
    ASSERT_EQ(first.size(), 2);
    QStringList keys;
    for (Permission *permission : first)
        keys.append(permission->key() + (permission->havePermission() ? u'+' : u'-'));
    // Sorted so that the check does not depend on the order in which the permissions are returned.
    keys.sort();
    EXPECT_EQ(keys, (QStringList { QStringLiteral("CREATE_ISSUES+"), QStringLiteral("EDIT_ISSUES-") }));
    EXPECT_EQ(Permission::parseJSON(answer, context()).size(), 2);
    // Two readings of two permissions each make four objects. Nothing has been saved yet, so the
    // count takes in the context's pending objects.
    EXPECT_EQ(count(QStringLiteral("Permission")), 4);
    EXPECT_TRUE(Permission::parseJSON(QJsonObject(), context()).isEmpty());

    // The stored key is the object's own, not the map's.
    const QList<Permission *> renamed = Permission::parseJSON(
        json(R"({"CREATE_ISSUES": {"id": "1", "key": "BROWSE", "havePermission": true}})"), context());
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_EQ(renamed.first()->key(), QStringLiteral("BROWSE"));
}

TEST_F(PermissionVersionTest, PermissionFindersAndEnumerations)
{
    Project *project = Project::create(1, context());
    auto created = Permission::findOrCreate(Permission::Key::createIssues, project, context());
    ASSERT_NE(created.value(), nullptr);
    EXPECT_EQ(created.value()->key(), QStringLiteral("CREATE_ISSUES"));
    EXPECT_EQ(created.value()->project(), project);
    // The second call must return the very same object, which the pointer comparison and the count
    // of 1 both show.
    EXPECT_EQ(
        Permission::findOrCreate(Permission::Key::createIssues, project, context()).value(), created.value());
    EXPECT_EQ(count(QStringLiteral("Permission")), 1);
    // Raw values are matched with their case: CREATE_ISSUES is the key, its lower-case form is
    // none.
    EXPECT_EQ(Permission::Key::fromRawValue(QStringLiteral("create_issues")), std::nullopt);
    EXPECT_EQ(
        Permission::Type::fromRawValue(QStringLiteral("GLOBAL")), Permission::Type(Permission::Type::global));
}

TEST_F(PermissionVersionTest, VersionsKeepTheirFirstReading)
{
    const QJsonArray answer = fixture(QStringLiteral("versions.json")).array();
    auto first = Version::parseJSON(answer, context());
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first.value().size(), 3);
    Version *v022 = Version::find(12312506, context()).value();
    ASSERT_NE(v022, nullptr);
    EXPECT_EQ(v022->name(), QStringLiteral("0.2.2"));
    EXPECT_TRUE(v022->released());
    EXPECT_FALSE(v022->archived());
    save();

    // Of these four elements, the first matches a stored version and leaves its name alone, the
    // numeric id is skipped, and the two with id 1 become one version named by the later. That
    // makes two results, and 3 + 1 = 4 versions in all.
    auto second = Version::parseJSON(jsonArray(R"([
        {"id": "12312506", "name": "renamed"},
        {"id": 12312999, "name": "numeric id"},
        {"id": "1", "name": "one"},
        {"id": "1", "name": "uno"}
    ])"),
        context());
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.value().size(), 2);
    EXPECT_EQ(v022->name(), QStringLiteral("0.2.2"));
    Version *one = Version::find(1, context()).value();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->name(), QStringLiteral("uno"));
    EXPECT_TRUE(one->released()); // missing "released" reads true
    EXPECT_TRUE(one->archived());
    EXPECT_EQ(count(QStringLiteral("Version")), 4);
    EXPECT_TRUE(Version::parseJSON(QJsonArray(), context()).value().isEmpty());
    // An id that nothing has is no error: the look-up succeeds with an empty list.
    EXPECT_TRUE(Version::find(QList<qint64> { 404 }, context()).value().isEmpty());
}

// A long batch (the allowed values of a long select list are read by the same reader): an
// id repeated far from its first element still takes the later element, and the stored
// ones among many stay as they are, each id read once.
TEST_F(PermissionVersionTest, ALongBatchKeepsOneVersionPerIdAndTheLaterElement)
{
    // Ids 100 to 119 are saved first, so that the batch below meets both stored and new versions.
    QJsonArray stored;
    for (int i = 0; i < 20; ++i)
        stored.append(QJsonObject { { QStringLiteral("id"), QString::number(100 + i) }, { QStringLiteral("name"), QStringLiteral("stored") } });
    ASSERT_TRUE(Version::parseJSON(stored, context()).ok());
    save();

    QJsonArray batch;
    for (int i = 0; i < 40; ++i)
        batch.append(QJsonObject { { QStringLiteral("id"), QString::number(100 + i) }, { QStringLiteral("name"), QStringLiteral("first") } });
    // 105 is already stored; 130 and 139 are new and stand earlier in this same batch. The 43
    // elements thus hold 40 different ids.
    for (int i : { 105, 130, 139 })
        batch.append(QJsonObject { { QStringLiteral("id"), QString::number(i) }, { QStringLiteral("name"), QStringLiteral("later") } });
    auto read = Version::parseJSON(batch, context());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().size(), 40);
    EXPECT_EQ(count(QStringLiteral("Version")), 40);
    // 105 stays "stored" although the batch names it twice. 125 is new and named once, so it is
    // "first", while 130 and 139 take their later element.
    EXPECT_EQ(Version::find(105, context()).value()->name(), QStringLiteral("stored"));
    EXPECT_EQ(Version::find(125, context()).value()->name(), QStringLiteral("first"));
    EXPECT_EQ(Version::find(130, context()).value()->name(), QStringLiteral("later"));
    EXPECT_EQ(Version::find(139, context()).value()->name(), QStringLiteral("later"));
}
