// The short and flat issue readers, with the two faults mended: no second issue with a
// stored id, and no issue with id 0 and no key for an object the reader refuses.

#include "ImportTestSupport.h"

#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/User.h"

class IssueLightImportTest : public ImportTest
{
};

TEST_F(IssueLightImportTest, SubtaskObjectMakesAnIssueOnceAndRefusesIncompleteObjects)
{
    // Stored before the reading, because the reader links to an issue type it finds and makes
    // none.
    IssueType *subtaskType = IssueType::create(5, context());
    auto made = Issue::createFromSubtaskDictionary(
        object(R"({"id": "10", "key": "T-10", "fields": {"summary": "Sub", "issuetype": {"id": "5"}}})"), context());
    ASSERT_TRUE(made.ok());
    Issue *issue = made.value();
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->id(), 10);
    EXPECT_EQ(issue->key(), QStringLiteral("T-10"));
    EXPECT_EQ(issue->summary(), QStringLiteral("Sub"));
    EXPECT_EQ(issue->issueType(), subtaskType);
    EXPECT_FALSE(issue->isBeingCreated());

    // The same id again gives the stored issue, unchanged.
    auto again = Issue::createFromSubtaskDictionary(
        object(R"({"id": "10", "key": "T-99", "fields": {"summary": "Other"}})"), context());
    // The second object carries another key and summary, so the old key below shows that a stored
    // id ends the reading before any value is taken over.
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), issue);
    EXPECT_EQ(issue->key(), QStringLiteral("T-10"));

    // Each object breaks one rule: the id must be text, the key must be there, "fields" must be
    // there, and the summary must be text.
    const char *refused[] = {
        R"({"id": 11, "key": "T-11", "fields": {"summary": "numeric id"}})",
        R"({"id": "12", "fields": {"summary": "no key"}})",
        R"({"id": "13", "key": "T-13"})",
        R"({"id": "14", "key": "T-14", "fields": {"summary": 3}})",
    };
    for (const char *json : refused) {
        SCOPED_TRACE(json);
        auto result = Issue::createFromSubtaskDictionary(object(json), context());
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().kind(), ZuvoDataKitError::Kind::Parsing);
    }
    // An issue type or status that is not stored is not made.
    auto untyped = Issue::createFromSubtaskDictionary(
        object(R"({"id": "15", "key": "T-15", "fields": {"summary": "s", "issuetype": {"id": "77"}, "status": {"id": "9"}}})"),
        context());
    ASSERT_TRUE(untyped.ok());
    EXPECT_EQ(untyped.value()->issueType(), nullptr);
    EXPECT_EQ(untyped.value()->status(), nullptr);
    // The issues are 10 and 15: neither the repeat of 10 nor the four refused objects left a row.
    // The one issue type is the one made at the top of the test.
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);
    EXPECT_EQ(count(QStringLiteral("IssueType")), 1);
    EXPECT_EQ(count(QStringLiteral("Status")), 0);

    // A stored status is taken: the far end of a link shows it before it is read in detail.
    Status *toDo = Status::create(10000, context());
    auto linked = Issue::createFromSubtaskDictionary(
        object(R"({"id": "16", "key": "T-16", "fields": {"summary": "s", "status": {"id": "10000", "name": "To Do"}}})"),
        context());
    ASSERT_TRUE(linked.ok());
    EXPECT_EQ(linked.value()->status(), toDo);
}

TEST_F(IssueLightImportTest, CloudObjectFillsFromStoredObjectsOnly)
{
    User *user = User::insertNew(context());
    user->setAccountId(QStringLiteral("557058:abc"));
    IssueType *type = IssueType::create(3, context());
    Project *project = Project::create(10000, context());
    Status *status = Status::create(1, context());
    Column *column = Column::insertNew(context());

    // The forms differ by field: the issue's own id is a number here and text in the subtask
    // object, while the ids of type, project and status are text. The user is matched by account
    // id.
    const char *json = R"({"id": 100, "key": "C-1", "summary": "Light", "assigneeAccountId": "557058:abc",
        "issueTypeId": "3", "projectId": "10000", "statusId": "1", "flagged": true})";
    auto made = Issue::createFromCloudDictionary(object(json), column, context());
    ASSERT_TRUE(made.ok());
    Issue *issue = made.value();
    EXPECT_EQ(issue->id(), 100);
    EXPECT_EQ(issue->key(), QStringLiteral("C-1"));
    EXPECT_EQ(issue->summary(), QStringLiteral("Light"));
    EXPECT_EQ(issue->assignee(), user);
    EXPECT_EQ(issue->issueType(), type);
    EXPECT_EQ(issue->project(), project);
    EXPECT_EQ(issue->status(), status);
    EXPECT_TRUE(issue->isFlagged());
    EXPECT_TRUE(issue->columns().contains(column));

    // The same id finds the stored issue; references not stored become nil, nothing is made.
    auto again = Issue::createFromCloudDictionary(
        object(R"({"id": 100, "key": "C-1", "summary": "Light", "assigneeAccountId": "nobody", "projectId": 10000})"),
        nullptr, context());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), issue);
    EXPECT_EQ(issue->assignee(), nullptr);
    EXPECT_EQ(issue->project(), nullptr); // a number is not the cloud form
    // The second object has no "flagged", and the flag set by the first is cleared, so a missing
    // value counts as false and not as "leave as it is".
    EXPECT_FALSE(issue->isFlagged());
    EXPECT_EQ(count(QStringLiteral("Issue")), 1);
    EXPECT_EQ(count(QStringLiteral("User")), 1);

    // Refused objects insert nothing, not even an issue with id 0.
    for (const char *refused : {R"({"id": "101", "key": "C-2", "summary": "s"})", R"({"id": 102, "key": "C-3"})"}) {
        // The first object gives the issue's id as text, the second has no summary; either is
        // enough for a refusal.
        SCOPED_TRACE(refused);
        auto result = Issue::createFromCloudDictionary(object(refused), column, context());
        EXPECT_FALSE(result.ok());
    }
    EXPECT_EQ(count(QStringLiteral("Issue")), 1);
    // The second reading passed no column and did not take the issue out of this one, and the
    // refused readings, which did pass it, added nothing to it.
    EXPECT_EQ(column->issuesCount(), 1);

    // The reader itself leaves an issue unchanged by an object it refuses.
    issue->cloud().updateWithLightDictionary(object(R"({"id": "100", "key": "X", "summary": "s"})"), context());
    EXPECT_EQ(issue->key(), QStringLiteral("C-1"));
}

TEST_F(IssueLightImportTest, ServerObjectReadsItsOwnKeysAndLeavesAssigneeAndFlag)
{
    Project *project = Project::create(10000, context());
    IssueType *type = IssueType::create(3, context());
    User *user = User::insertNew(context());
    Issue *issue = Issue::create(200, context());
    // Set before the reading, since the object names neither: a reader that took absence for
    // "none" would clear both, as the cloud form does.
    issue->setAssignee(user);
    issue->setIsFlagged(true);

    // The type comes from "typeId", so 3 wins and the "issueTypeId" 9 is ignored. The project id
    // is a number here, where the cloud form wants text. Status 4 is not stored and stays null.
    issue->server().updateWithLightDictionary(
        object(R"({"id": 200, "key": "S-1", "summary": "Server", "typeId": "3", "issueTypeId": "9",
                   "projectId": 10000, "statusId": "4"})"),
        context());
    EXPECT_EQ(issue->key(), QStringLiteral("S-1"));
    EXPECT_EQ(issue->issueType(), type);
    EXPECT_EQ(issue->project(), project);
    EXPECT_EQ(issue->status(), nullptr);
    EXPECT_EQ(issue->assignee(), user);
    EXPECT_TRUE(issue->isFlagged());

    issue->server().updateWithLightDictionary(object(R"({"id": 200, "key": "S-1", "summary": "s", "projectId": "10000"})"),
                                              context());
    // Given as text, the project id does not match this form, and the project read before is
    // cleared, not kept.
    EXPECT_EQ(issue->project(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Status")), 0);
}

TEST_F(IssueLightImportTest, LightRefreshOfIdKeyAndStatus)
{
    Issue *issue = Issue::create(300, context());
    // This reader differs from the light ones above: the id is text, it replaces the issue's own
    // id (300 becomes 301), and a status that is not stored is made, here the one with id 8.
    ASSERT_TRUE(issue->updateLightlyWithDetailedDictionary(object(R"({"id": "301", "key": "L-1", "statusId": "8"})"),
                                                           context())
                    .ok());
    EXPECT_EQ(issue->id(), 301);
    EXPECT_EQ(issue->key(), QStringLiteral("L-1"));
    ASSERT_TRUE(issue->status());
    EXPECT_EQ(issue->status()->id(), 8);
    Status *made = issue->status();

    // A numeric id is passed over without failing the call: the issue keeps 301, while the status
    // in the same object is still read and found again, not made twice.
    ASSERT_TRUE(issue->updateLightlyWithDetailedDictionary(object(R"({"id": 999, "statusId": "8"})"), context()).ok());
    EXPECT_EQ(issue->id(), 301);
    EXPECT_EQ(issue->status(), made);
    ASSERT_TRUE(issue->updateLightlyWithDetailedDictionary(object(R"({"status": {"id": "9", "name": "Done"}})"),
                                                           context())
                    .ok());
    EXPECT_EQ(issue->status()->name(), QStringLiteral("Done"));
    // With no status in the object the issue keeps the one it had, and the missing id changes
    // nothing either.
    ASSERT_TRUE(issue->updateLightlyWithDetailedDictionary(object(R"({"key": "L-2"})"), context()).ok());
    EXPECT_EQ(issue->status()->id(), 9);
    // Statuses 8 and 9, one row each, though 8 was named twice.
    EXPECT_EQ(count(QStringLiteral("Status")), 2);
}
