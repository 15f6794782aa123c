/*
 * Checks how answers about statuses, status categories, priorities and resolutions become stored
 * objects, and what a repeated reading does to them. A known id leads back to the object already
 * in the context, but the kinds differ from there: a status takes over the new values, while a
 * priority keeps those of its first reading. A status or category without a usable id gives a null
 * value and a log line rather than an error, so the tests look at the value as well as the result.
 */
#include "ModelTestSupport.h"

#include "Model/Issue.h"
#include "Model/Priority.h"
#include "Model/Resolution.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"

class StatusTest : public ModelTest
{
};

TEST_F(StatusTest, StatusAnswerImportsStatusesWithSharedCategories)
{
    const QJsonArray answer = fixture(QStringLiteral("statuses.json")).array();
    auto statuses = Status::parseJSON(answer, context());
    ASSERT_TRUE(statuses.ok());
    ASSERT_EQ(statuses.value().size(), 3);
    Status *open = statuses.value().at(0);
    EXPECT_EQ(open->id(), 1);
    EXPECT_EQ(open->name(), QStringLiteral("Open"));
    EXPECT_EQ(open->url(), QStringLiteral("http://localhost:2990/jira/rest/api/2/status/1"));
    EXPECT_TRUE(open->summary().startsWith(QStringLiteral("The issue is open")));
    ASSERT_NE(open->category(), nullptr);
    EXPECT_EQ(open->category()->key(), QStringLiteral("new"));
    // "Open" and "Reopened" share the category with the numeric id 2.
    EXPECT_EQ(statuses.value().at(2)->category(), open->category());
    EXPECT_EQ(count(QStringLiteral("StatusCategory")), 2);

    // A second reading overwrites, but for the category when it does not name one (as a
    // transition's target does); a category said to be null is none.
    save();
    auto again = Status::parseJSON(json(R"({"id": 1, "name": "Opened"})"), context());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), open);
    EXPECT_EQ(open->name(), QStringLiteral("Opened"));
    // The second answer holds just an id and a name, so the url of the first one is cleared, while
    // the category below survives the same omission.
    EXPECT_TRUE(open->url().isNull());
    ASSERT_NE(open->category(), nullptr);
    EXPECT_EQ(open->category()->key(), QStringLiteral("new"));
    ASSERT_TRUE(Status::parseJSON(json(R"({"id": 1, "name": "Opened", "statusCategory": null})"), context()).ok());
    EXPECT_EQ(open->category(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Status")), 3);
}

TEST_F(StatusTest, CategoryIdAsNumberOrTextIsTheSameCategory)
{
    auto number = StatusCategory::parseJSON(json(R"({"id": 2, "key": "new"})"), context());
    auto text = StatusCategory::parseJSON(json(R"({"id": "2", "key": "new"})"), context());
    ASSERT_NE(number.value(), nullptr);
    EXPECT_EQ(number.value(), text.value());
    LogLines log;
    // Text that is not a number counts as no id: the category is null and one line is logged.
    auto none = StatusCategory::parseJSON(json(R"({"id": "two"})"), context());
    EXPECT_EQ(none.value(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("StatusCategory dictionary has no id")), 1);
}

TEST_F(StatusTest, StatusIdsKeepOrderAndRepeatsAndLogTheRest)
{
    LogLines log;
    // Of three ids, "x" is logged and left out, and the two "3"s give two entries for one object,
    // so the list has 2 entries and the store 1 status.
    auto statuses = Status::parseStatusIds(
        { QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("3") }, context());
    ASSERT_TRUE(statuses.ok());
    ASSERT_EQ(statuses.value().size(), 2);
    EXPECT_EQ(statuses.value().at(0), statuses.value().at(1)); // found though not saved
    EXPECT_EQ(log.count(QStringLiteral("Stauts: unable to cast to Int")), 1);
    EXPECT_EQ(count(QStringLiteral("Status")), 1);

    auto noId = Status::parseJSON(json(R"({"name": "x"})"), context());
    EXPECT_EQ(noId.value(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Status: no id found in dictionary")), 1);
}

TEST_F(StatusTest, PrioritiesKeepTheirFirstReading)
{
    const QJsonArray answer = fixture(QStringLiteral("priorities.json")).array();
    auto blocker = Priority::parseJSON(answer.at(0).toObject(), context());
    ASSERT_NE(blocker.value(), nullptr);
    EXPECT_EQ(blocker.value()->id(), 1);
    EXPECT_EQ(blocker.value()->name(), QStringLiteral("Blocker"));
    EXPECT_EQ(blocker.value()->order(), 0);
    EXPECT_EQ(blocker.value()->iconUrl(),
        QStringLiteral("http://localhost:2990/jira/images/icons/priority_blocker.gif"));

    // The id stays and the name changes, so the old name found below means that the stored
    // priority was not overwritten.
    QJsonObject renamed = answer.at(0).toObject();
    renamed.insert(QStringLiteral("name"), QStringLiteral("Showstopper"));
    EXPECT_EQ(Priority::parseJSON(renamed, context()).value(), blocker.value());
    EXPECT_EQ(blocker.value()->name(), QStringLiteral("Blocker"));

    // Refused: a numeric id, and a priority without "self".
    EXPECT_EQ(Priority::parseJSON(json(R"({"id": 2, "name": "Critical", "self": "u"})"), context()).value(),
        nullptr);
    EXPECT_EQ(Priority::parseJSON(json(R"({"id": "2", "name": "Critical"})"), context()).value(), nullptr);
    // Counted before create() below adds a second priority: neither refused answer left a row
    // behind.
    EXPECT_EQ(count(QStringLiteral("Priority")), 1);

    // create() takes the order from its caller: this is the second entry of the answer, yet its
    // order is the 4 passed in.
    auto ordered = Priority::create(answer.at(1).toObject(), 4, context());
    ASSERT_TRUE(ordered.ok());
    EXPECT_EQ(ordered.value()->order(), 4);
}

TEST_F(StatusTest, ResolutionsAreSharedByTheIssuesResolvedThatWay)
{
    const QJsonObject fixed = fixture(QStringLiteral("resolutions.json")).array().at(0).toObject();
    Issue *first = Issue::insertNew(context());
    Issue *second = Issue::insertNew(context());
    auto a = Resolution::parseJSON(fixed, context());
    auto b = Resolution::parseJSON(fixed, context());
    ASSERT_NE(a.value(), nullptr);
    ASSERT_EQ(a.value(), b.value());
    first->setResolution(a.value());
    second->setResolution(b.value());
    save();
    EXPECT_EQ(count(QStringLiteral("Resolution")), 1);
    // Resolving the second issue did not take the resolution from the first.
    EXPECT_EQ(first->resolution(), a.value());
    // Counts from the inverse side: setting the resolution on both issues is enough, no issue is
    // added to the resolution by hand.
    EXPECT_EQ(a.value()->issuesCount(), 2);
    EXPECT_EQ(a.value()->name(), QStringLiteral("Fixed"));
    // The resolution object carries "description", not "summary".
    EXPECT_TRUE(a.value()->summary().isNull());

    // The plain initialiser always inserts.
    auto c = Resolution::create(fixed, context());
    ASSERT_TRUE(c.ok());
    // The same JSON and id give another object, so code that wants one row per id has to go
    // through parseJSON.
    EXPECT_NE(c.value(), a.value());
    EXPECT_FALSE(Resolution::create(json(R"({"id": 1})"), context()).ok());
    // An unknown id is left out of the list and gives no null entry.
    EXPECT_EQ(Resolution::find(QList<qint64> { 404 }, context()).value().size(), 0);
}
