/*
 * Checks which answers make a user, by which key that user is found again, and how unusable input
 * is reported. The identity key is the account id or, without one, the user key. User::parseJSON
 * returns a user already stored under that key unchanged; for unusable input it succeeds with a
 * null user, where createDetailed gives a Parsing error. User::Cloud::parseJSON reads several
 * light users at once, skipping and logging those it cannot use.
 */
#include "ModelTestSupport.h"

#include "Model/User.h"

class UserTest : public ModelTest
{
};

TEST_F(UserTest, ServerUserFromTheRecordedAnswerIsFoundByKeyAfterwards)
{
    const QJsonObject answer = fixture(QStringLiteral("myself_server.json")).object();
    auto user = User::parseJSON(answer, context());
    ASSERT_TRUE(user.ok());
    ASSERT_NE(user.value(), nullptr);
    EXPECT_EQ(user.value()->userKey(), QStringLiteral("rooneg"));
    EXPECT_TRUE(user.value()->accountId().isNull());
    EXPECT_EQ(user.value()->name(), QStringLiteral("rooneg"));
    EXPECT_EQ(user.value()->displayName(), QStringLiteral("Garrett Rooney"));
    EXPECT_EQ(user.value()->avatarUrl(),
        QStringLiteral("https://issues.apache.org/jira/secure/useravatar?avatarId=10452"));

    // A second reading with another display name gives the same, unchanged user.
    QJsonObject renamed = answer;
    renamed.insert(QStringLiteral("displayName"), QStringLiteral("G. Rooney"));
    auto again = User::parseJSON(renamed, context());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), user.value());
    EXPECT_EQ(again.value()->displayName(), QStringLiteral("Garrett Rooney"));
    EXPECT_EQ(count(QStringLiteral("User")), 1);
    EXPECT_EQ(User::find(QStringLiteral("rooneg"), context()).value(), user.value());
}

TEST_F(UserTest, IdentityKeyIsTheAccountIdThenTheKey)
{
    // Cloud user with both: found by account id, key still stored.
    auto cloud = User::parseJSON(json(R"({"accountId": "5b10a2844c20165700ede21g", "key": "admin",
        "displayName": "Admin", "avatarUrls": {"48x48": "https://a/48"}})"),
        context());
    ASSERT_NE(cloud.value(), nullptr);
    EXPECT_EQ(cloud.value()->accountId(), QStringLiteral("5b10a2844c20165700ede21g"));
    EXPECT_EQ(cloud.value()->userKey(), QStringLiteral("admin"));
    EXPECT_EQ(User::find(QStringLiteral("5b10a2844c20165700ede21g"), context()).value(), cloud.value());

    // A null account id falls back to the key.
    auto server = User::parseJSON(json(R"({"accountId": null, "key": "jsmith",
        "displayName": "John", "avatarUrls": {"48x48": "https://a/48"}})"),
        context());
    ASSERT_NE(server.value(), nullptr);
    EXPECT_EQ(server.value()->userKey(), QStringLiteral("jsmith"));

    // The user name is never an identity key.
    const QJsonObject nameOnly = json(R"({"name": "x", "displayName": "X", "avatarUrls": {"48x48": "u"}})");
    auto none = User::parseJSON(nameOnly, context());
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), nullptr);
    // The cloud and the server user make 2; the name-only answer added none. Counted before
    // createDetailed(), which does build a user from that same answer.
    EXPECT_EQ(count(QStringLiteral("User")), 2);
    // The initialiser itself does not need one.
    auto created = User::createDetailed(nameOnly, context());
    ASSERT_TRUE(created.ok());
    EXPECT_TRUE(created.value()->accountId().isNull());
    EXPECT_TRUE(created.value()->userKey().isNull());
}

TEST_F(UserTest, DetailedObjectWithoutItsRequiredKeysCreatesNothing)
{
    // All entries have the key "a", so a missing identity cannot be the cause of the refusal; what
    // is missing or mistyped is the part named beside each.
    const char *refused[] = {
        R"({"key": "a", "avatarUrls": {"48x48": "u"}})", // no displayName
        R"({"key": "a", "displayName": "A"})", // no avatarUrls
        R"({"key": "a", "displayName": "A", "avatarUrls": {"16x16": "u"}})", // no 48x48
        R"({"key": "a", "displayName": 7, "avatarUrls": {"48x48": "u"}})", // mistyped
    };
    for (const char *text : refused) {
        // The same text goes through both readers: parseJSON turns the failure into a null user,
        // createDetailed passes it on as an error.
        auto parsed = User::parseJSON(json(text), context());
        ASSERT_TRUE(parsed.ok()) << text;
        EXPECT_EQ(parsed.value(), nullptr) << text;
        auto created = User::createDetailed(json(text), context());
        ASSERT_FALSE(created.ok()) << text;
        EXPECT_EQ(created.error().kind(), ZuvoDataKitError::Kind::Parsing);
    }
    // Eight attempts, two per text, must leave no half-filled user in the context.
    EXPECT_EQ(count(QStringLiteral("User")), 0);
}

TEST_F(UserTest, LightUsersSkipAndLogWhatTheyCannotUse)
{
    LogLines log;
    // The outer keys are mere labels for the entries. Of four, "c" becomes a user; "a" is no
    // object, "b" has neither account id nor key, and "d" lacks a display name, which matches the
    // three messages counted below.
    auto users = User::Cloud::parseJSON(json(R"({
        "a": "not a user",
        "b": {"displayName": "No Key", "avatarUrl": "u"},
        "c": {"accountId": "557058:1", "displayName": "Ann", "avatarUrl": "https://a/ann", "emailAddress": "ann@x"},
        "d": {"accountId": "557058:2", "avatarUrl": "u"}
    })"),
        context());
    ASSERT_TRUE(users.ok());
    ASSERT_EQ(users.value().size(), 1);
    User *ann = users.value().first();
    EXPECT_EQ(ann->accountId(), QStringLiteral("557058:1"));
    EXPECT_EQ(ann->emailAddress(), QStringLiteral("ann@x"));
    EXPECT_TRUE(ann->name().isNull());
    EXPECT_EQ(log.count(QStringLiteral("User: the dictionary is empty")), 1);
    EXPECT_EQ(log.count(QStringLiteral("User: userKey or accountId is empty")), 1);
    // filter() looks for the text anywhere in a line, so whatever follows the colon is left open.
    EXPECT_EQ(log.texts().filter(QStringLiteral("Unable to create User from dictionary: ")).size(), 1);
    EXPECT_EQ(count(QStringLiteral("User")), 1);
}

TEST_F(UserTest, FindAllOfAnEmptyStoreIsEmpty)
{
    // An empty store is a success with an empty list, not an error.
    auto all = User::findAll(context());
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(all.value().isEmpty());
}
