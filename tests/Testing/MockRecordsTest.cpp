/*
 * Checks that two records of mock settings survive being written as JSON and read back, and that
 * damaged JSON gives no record. The cases decode a text or a record's own json() and compare whole
 * records. The last case sends the text through an environment variable named like the record's
 * tag, which is where ProcessInfo looks for it; the variable belongs to the whole process, so the
 * case removes it again.
 */
#include "Testing/MockRecords.h"
#include "Testing/ProcessInfo.h"

#include <gtest/gtest.h>

namespace {

const char *kAccount = R"({"webProtocol": "https://", "hostname": "site.example", "username": "ann",
                            "password": "pw", "accountType": "SERVER", "userFile": {"name": "myself", "extension": "json"}})";

// The account goes in unquoted, as a nested object, so a caller can damage the account while the
// outer record stays well formed.
QByteArray coreDataMockWith(const QByteArray &account)
{
    return R"({"shouldClearDatabase": true, "shouldClearAccounts": false, "accountMock": )" + account + "}";
}

TEST(MockRecordsTest, CoreDataMockDecodesWithAndWithoutAccount)
{
    const auto withAccount = CoreDataMock::decode(coreDataMockWith(kAccount));
    ASSERT_TRUE(withAccount);
    EXPECT_TRUE(withAccount->shouldClearDatabase);
    EXPECT_FALSE(withAccount->shouldClearAccounts);
    ASSERT_TRUE(withAccount->accountMock);
    EXPECT_EQ(withAccount->accountMock->accountType, AccountType::server);
    EXPECT_EQ(withAccount->accountMock->userFile, File(QStringLiteral("myself"), File::Extension::json));
    EXPECT_EQ(CoreDataMock::decode(withAccount->json()), withAccount);

    const auto withoutAccount = CoreDataMock::decode(R"({"shouldClearDatabase": false, "shouldClearAccounts": true})");
    ASSERT_TRUE(withoutAccount);
    EXPECT_FALSE(withoutAccount->accountMock);
    // An absent account is left out of the text, not written as null.
    EXPECT_FALSE(withoutAccount->json().contains("accountMock"));
    EXPECT_EQ(CoreDataMock::decode(withoutAccount->json()), withoutAccount);
}

TEST(MockRecordsTest, MalformedRecordsDoNotDecode)
{
    // The two account texts show that a bad nested account fails the whole record, whereas a
    // missing account decodes, as the case above shows.
    const QList<QByteArray> texts = {
        R"({"shouldClearDatabase": false})",
        R"({"shouldClearDatabase": 1, "shouldClearAccounts": true})",
        coreDataMockWith(R"({"webProtocol": "https://", "hostname": "h", "username": "u", "password": "p", "accountType": "cloud"})"),
        coreDataMockWith(R"({"webProtocol": "https://", "hostname": "h", "username": "u", "accountType": "CLOUD"})"),
        "not json",
    };
    for (const QByteArray &text : texts)
        EXPECT_FALSE(CoreDataMock::decode(text)) << text.constData();
    // A value has to be a JSON boolean, and keyValues has to be present.
    EXPECT_FALSE(UserDefaultsMock::decode(R"({"keyValues": {"a": "yes"}})"));
    EXPECT_FALSE(UserDefaultsMock::decode(R"({})"));
}

TEST(MockRecordsTest, UserDefaultsMockRoundTripsThroughTheEnvironment)
{
    UserDefaultsMock mock{{{QStringLiteral("UserDefaultKeys.autosync.enabled"), true},
                           {QStringLiteral("UserDefaultKeys_issues_showEpics"), false}}};
    EXPECT_EQ(UserDefaultsMock::tag(), QStringLiteral("UserDefaultsMock"));
    EXPECT_EQ(CoreDataMock::tag(), QStringLiteral("CoreDataMock"));
    qputenv("UserDefaultsMock", mock.json());
    EXPECT_EQ(ProcessInfo::decode<UserDefaultsMock>(), mock);
    qunsetenv("UserDefaultsMock");
    EXPECT_FALSE(ProcessInfo::decode<UserDefaultsMock>());
}

} // namespace
