// The inline new-issue row of the backlog: the pending issue it edits (off the disk until
// its creation starts, given the value of the section it was started in), its creation
// chain, and what becomes of both when the user gives up or shows another board.
#include "BacklogTestSupport.h"

#include "Model/Board.h"
#include "Model/CustomField.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

using namespace BacklogTesting;

namespace {

using Answer = FakeJiraClient::Answer;

// Each test drives the presenter or interactor with a fake client and reads the outcome from three
// places: the fake view and row, the calls the client recorded, and the store. The helpers serve
// the last two, so that a test can tell an issue held only in memory from one on the disk, and a
// request sent from one held back.
class BacklogNewIssueTest : public BacklogTest
{
protected:
    // The issues being created as the disk holds them, read through the worker context.
    int storedPendingIssues()
    {
        // Starts at -1, and a failed count gives -1 too, so that a test expecting 0 cannot pass
        // because the count was never made.
        int count = -1;
        // The wait is needed: the block writes to a local by reference, which is returned right
        // after it.
        workerContext()->performAndWait([this, &count] {
            FetchRequest request(Issue::entityName());
            request.setPredicate(Predicate::fromFormat(QStringLiteral("isBeingCreated == true")));
            const auto counted = workerContext()->count(request);
            count = counted.ok() ? counted.value() : -1;
        });
        return count;
    }

    // The names in the order the calls were made. Tests compare the whole list where they must
    // prove that nothing else was sent.
    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : client->calls())
            names.append(call.name);
        return names;
    }

    // Made in the main context and left unsaved, with a name and nothing more; a test that needs
    // another type renames it.
    IssueType *story()
    {
        IssueType *type = IssueType::insertNew(mainContext());
        type->setName(QStringLiteral("Story"));
        return type;
    }

    // Answers the whole chain of a successful creation: the issue is made as 20099 / ZUV-99, the
    // move to its sprint returns no body, and the search that may follow finds an empty page. A
    // test that wants the creation refused sets its own answer for createIssue instead.
    void answerCreation()
    {
        client->answerJson(QStringLiteral("createIssue"), QByteArrayLiteral(R"({"id":"20099","key":"ZUV-99"})"), 201);
        client->handle(QStringLiteral("moveToSprint"), [](const auto &) { return Answer { QByteArray(), 204, std::nullopt }; });
        client->handle(QStringLiteral("search"), [](const auto &) {
            return Answer { QByteArrayLiteral(R"({"startAt":0,"maxResults":50,"total":0,"issues":[]})"), 200, std::nullopt };
        });
    }
};

TEST_F(BacklogNewIssueTest, ThePendingIssueStaysOffTheDiskUntilItsCreationStarts)
{
    answerCreation();
    BacklogModule module = makeModule();
    // The add button of Sprint 9's header.
    module.presenter->addIssue(0);
    Issue *pending = module.presenter->newPendingIssue();
    ASSERT_TRUE(pending);
    EXPECT_EQ(module.row->configured, QList<Issue *> { pending });
    EXPECT_EQ(pending->sprint(), future) << "the section's sprint";
    EXPECT_EQ(module.view->lastRevealing, pending);
    settle();
    // Sections are joined by "|", so this takes the first one. The "*" stands for the issue being
    // created, which comes before the stored issues of its section.
    EXPECT_EQ(module.sections().section(u'|', 0, 0).trimmed(), QStringLiteral("Sprint 9[future]: * ZUV-3 ZUV-4"));
    EXPECT_EQ(storedPendingIssues(), 0);
    EXPECT_FALSE(module.presenter->isAddIssueEnabled()) << "one inline row at a time";
    // A second press, in another section, must be ignored: the row stays configured for the first
    // issue alone.
    module.presenter->addIssue(2);
    EXPECT_EQ(module.row->configured.size(), 1);

    // Creation needs an issue type; without one the press ends in an alert and no request.
    pending->setIssueType(story());
    module.presenter->newIssueTableCellDidCreate({});
    // Checked straight after the press, with no wait, so the save has to happen within the call
    // itself and not once the site has answered.
    EXPECT_EQ(storedPendingIssues(), 1) << "the creation reads it from the store";
    ASSERT_TRUE(waitFor([&] { return module.row->progress.contains(false); }));
    // Only the first two calls are compared, since a fetch may follow them. The move must come
    // second because it needs the id that createIssue returns.
    ASSERT_EQ(callNames().mid(0, 2), (QStringList { QStringLiteral("createIssue"), QStringLiteral("moveToSprint") }));
    // 13 is the id of Sprint 9, the section the row was started in, and 20099 the id from the
    // answer to createIssue.
    EXPECT_EQ(client->calls(QStringLiteral("moveToSprint")).first().arguments, words("13 20099"));
    EXPECT_EQ(module.presenter->newPendingIssue(), nullptr);
    ASSERT_TRUE(module.view->selected);
    EXPECT_EQ(module.view->selected->key(), QStringLiteral("ZUV-99"));
    EXPECT_TRUE(module.view->errors.isEmpty());
}

TEST_F(BacklogNewIssueTest, ARefusedCreationIsReportedOnceAndKeepsTheRow)
{
    client->answerError(QStringLiteral("createIssue"), ZuvoDataKitError::custom(QStringLiteral("No"), QStringLiteral("Summary is required")), 400);
    BacklogModule module = makeModule();
    module.presenter->addIssue(2);
    Issue *pending = module.presenter->newPendingIssue();
    ASSERT_TRUE(pending);
    pending->setIssueType(story());
    module.presenter->newIssueTableCellDidCreate({});
    ASSERT_TRUE(waitFor([&] { return !module.view->errors.isEmpty(); }));
    // The extra pause gives a second report or a further request time to show up; without it the
    // counts below would prove little.
    settle(100);
    EXPECT_EQ(module.view->errors.size(), 1);
    EXPECT_EQ(module.view->errors.first().description(), QStringLiteral("Summary is required"));
    EXPECT_EQ(callNames(), QStringList { QStringLiteral("createIssue") });
    EXPECT_EQ(module.presenter->newPendingIssue(), pending) << "the user can correct it and try again";
    EXPECT_EQ(module.row->progress, QList<bool> { false });
    // The row of the issue is reloaded in place, and its progress ends, so that its fields can be
    // edited again.
    EXPECT_EQ(module.view->reloadedItems, QList<Issue *> { pending });
}

// The site made the row's issue but the store cannot keep it: the error names the issue,
// nothing more is sent for it, and the row goes rather than be offered again (another press
// would make a second issue); the next synchronisation brings the issue.
TEST_F(BacklogNewIssueTest, AnIssueTheSiteMadeButTheStoreCouldNotKeepClosesTheRow)
{
    answerCreation();
    BacklogModule module = makeModule();
    module.presenter->addIssue(2);
    Issue *pending = module.presenter->newPendingIssue();
    ASSERT_TRUE(pending);
    pending->setIssueType(story());
    // Holding keeps the answer to createIssue back, which leaves time to lock the store between
    // the request and its answer.
    client->setHolding(true);
    module.presenter->newIssueTableCellDidCreate({});
    // The lock may be taken only after this point: the press itself saves the pending issue, and
    // that save has to succeed.
    ASSERT_TRUE(waitFor([&] { return client->heldCount() == 1; }));

    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(container().storePath().toUtf8().constData(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so a
    // save through any other connection finds the database busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A short timeout, in milliseconds, makes the blocked save give up quickly while the lock is
    // still held.
    container().setBusyTimeout(20);
    client->setHolding(false);
    client->releaseHeld();
    // The result is kept and asserted only after the rollback and close, because a failing ASSERT
    // leaves the test at once and would leave the lock and the connection behind.
    const bool told = waitFor([&] { return !module.view->errors.isEmpty(); });
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(told);
    settle(100);

    EXPECT_EQ(callNames(), QStringList { QStringLiteral("createIssue") }) << "no move, no fetch";
    ASSERT_EQ(module.view->errors.size(), 1);
    // The title has to carry the key, as the row that stood for the issue is gone.
    EXPECT_TRUE(module.view->errors.first().title().contains(QStringLiteral("ZUV-99")));
    EXPECT_EQ(module.presenter->newPendingIssue(), nullptr) << "the row is not offered again";
    EXPECT_TRUE(pending->isDeleted());
    EXPECT_EQ(module.row->progress, QList<bool> { false });
}

TEST_F(BacklogNewIssueTest, ShowingAnotherBoardCancelsTheCreationAndDropsItsIssue)
{
    answerCreation();
    BacklogModule module = makeModule();
    module.presenter->addIssue(2);
    Issue *pending = module.presenter->newPendingIssue();
    pending->setIssueType(story());
    client->setHolding(true);
    module.presenter->newIssueTableCellDidCreate({});
    // The board changes while the request is under way: it has been sent, but its answer has not
    // arrived.
    ASSERT_TRUE(waitFor([&] { return client->heldCount() == 1; }));

    Board *other = Board::create(QStringLiteral("Other"), 2, mainContext());
    module.presenter->showBoard(other);
    // The presenter lets go of the issue at once, before the late answer is released.
    EXPECT_EQ(module.presenter->newPendingIssue(), nullptr);
    client->releaseHeld();
    settle(200);
    // The late answer reports success, yet neither the move nor a fetch may follow it.
    EXPECT_EQ(callNames(), QStringList { QStringLiteral("createIssue") }) << "nothing more for an issue let go of";
    EXPECT_TRUE(module.view->errors.isEmpty());
    // The press had already stored the issue, so this shows that it was deleted from the disk as
    // well as from memory.
    EXPECT_EQ(storedPendingIssues(), 0);
}

TEST_F(BacklogNewIssueTest, CancellingTheRowDeletesItsIssueAndKeepsTheSelection)
{
    BacklogModule module = makeModule();
    module.view->selected = issue(QStringLiteral("ZUV-6"));
    module.presenter->addIssue(2);
    module.presenter->newIssueTableCellDidCancel();
    EXPECT_EQ(module.presenter->newPendingIssue(), nullptr);
    EXPECT_EQ(module.view->lastSelecting, issue(QStringLiteral("ZUV-6")));
    settle();
    EXPECT_FALSE(module.sections().contains(u'*'));
    // Saving here gives the test its meaning: without a save the disk would hold no pending issue
    // whether or not the cancel had deleted it.
    saveMain();
    EXPECT_EQ(storedPendingIssues(), 0) << "an issue given up never reaches the disk";
}

TEST_F(BacklogNewIssueTest, WithoutAProjectOrIssueTypeNothingIsSent)
{
    BacklogModule module = makeModule();
    module.presenter->addIssue(2);
    module.presenter->newIssueTableCellDidCreate({});
    // The missing choice is told as an alert, checked without a wait since no request is involved.
    ASSERT_EQ(module.view->alerts.size(), 1);
    EXPECT_EQ(module.view->alerts.first().first(), QStringLiteral("Choose a project and an issue type"));
    EXPECT_EQ(module.row->progress, QList<bool> { false });
    EXPECT_TRUE(client->calls().isEmpty());
}

TEST_F(BacklogNewIssueTest, AnIssueLeftBeingCreatedByAnEarlierRunGoesWhenTheBoardShows)
{
    Issue *leftover = Issue::insertNew(mainContext());
    leftover->setIsBeingCreated(true);
    leftover->addToBacklog(board);
    // Saved before the module is made, so that the issue is on the disk as one left by an earlier
    // run would be.
    saveMain();
    BacklogModule module = makeModule();
    settle();
    EXPECT_FALSE(module.sections().contains(u'*'));
    // The row goes first and the deletion may reach the disk later, hence the wait.
    EXPECT_TRUE(waitFor([&] { return storedPendingIssues() == 0; }));
}

TEST_F(BacklogNewIssueTest, TheSectionsValueGoesToTheIssueAndItsRequest)
{
    Priority *high = Priority::insertNew(mainContext());
    high->setId(2);
    high->setName(QStringLiteral("High"));
    // Each value is first given to an issue of the board, because applyGroup receives the board's
    // issues along with the group's name. The name is an id for a priority, sprint or status ("2",
    // "13", "1") and a plain name for an epic or a type.
    issue(QStringLiteral("ZUV-3"))->setPriority(high);
    Epic *epic = Epic::insertNew(mainContext());
    epic->setName(QStringLiteral("Planning"));
    epic->setKey(QStringLiteral("ZUV-50"));
    issue(QStringLiteral("ZUV-4"))->setEpic(epic);
    IssueType *bug = story();
    bug->setName(QStringLiteral("Bug"));
    issue(QStringLiteral("ZUV-5"))->setIssueType(bug);
    CustomField *epicLink = CustomField::create(
        QStringLiteral("customfield_10008"), QStringLiteral("Epic Link"), bug, project, true, false, mainContext());
    // This key is what marks the field as the epic link; its id, customfield_10008, is then the
    // name under which the epic's key is sent.
    epicLink->setCustom(CustomField::Key::Greenhopper::epic());
    saveMain();
    struct Row
    {
        const char *name;
        GroupByMenuItem::Case group;
        const char *groupName;
        const char *fields;
    };
    const QList<Row> rows {
        { "a priority: the priority, by id", GroupByMenuItem::Case::priority, "2", "priority={\"id\":\"2\"}" },
        { "an epic: through the project's epic link field", GroupByMenuItem::Case::epic, "Planning",
            "customfield_10008=ZUV-50" },
        { "a type", GroupByMenuItem::Case::type, "Bug", "" },
        { "a sprint", GroupByMenuItem::Case::sprint, "13", "" },
        { "a status: nothing", GroupByMenuItem::Case::status, "1", "" },
    };
    BacklogModule module = makeModule();
    for (const Row &row : rows) {
        // A new issue for each row, discarded at the end of the loop, keeps the value of one group
        // from showing up in the checks of the next.
        Issue *pending = module.interactor->createPendingIssue(board);
        // The group's value is set on the issue itself, and the result holds only the extra fields
        // for the request. A type and a sprint add none: the sprint, for one, is sent as a
        // separate move after the creation.
        const auto fields = module.interactor->applyGroup(
            pending, GroupByMenuItem(row.group, true), QString::fromUtf8(row.groupName), board->backlog().values());
        QStringList described;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            const QVariant value = it.value();
            // A map is written as compact JSON and any other value as plain text, giving
            // priority={"id":"2"} and customfield_10008=ZUV-50.
            described.append(it.key().key() + u'='
                + (value.typeId() == QMetaType::QVariantMap
                        ? QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact))
                        : value.toString()));
        }
        EXPECT_EQ(described.join(u','), QString::fromUtf8(row.fields)) << row.name;
        switch (row.group) {
        case GroupByMenuItem::Case::priority:
            EXPECT_EQ(pending->priority(), high) << row.name;
            break;
        case GroupByMenuItem::Case::epic:
            EXPECT_EQ(pending->epic(), epic) << row.name;
            break;
        case GroupByMenuItem::Case::type:
            EXPECT_EQ(pending->issueType(), bug) << row.name;
            break;
        case GroupByMenuItem::Case::sprint:
            EXPECT_EQ(pending->sprint(), future) << row.name;
            break;
        default:
            // Only a status reaches this branch; none of the three values may have been set.
            EXPECT_FALSE(pending->priority() || pending->epic() || pending->sprint()) << row.name;
        }
        module.interactor->discardPendingIssue(pending);
    }
}

TEST_F(BacklogNewIssueTest, ARankKeyWithoutANumberOrAnUnknownSprintIsRefusedWithoutARequest)
{
    BacklogModule module = makeModule();
    client->handle(QStringLiteral("moveToSprint"), [](const auto &) { return Answer { QByteArray(), 204, std::nullopt }; });
    // A key such as customfield_10008 carries a number, while this one has none to send with a
    // rank request.
    board->setRankCustomFieldKey(QStringLiteral("rank"));
    // Dropped from the Backlog to the top of Sprint 9, the issue needs a new sprint as well as a
    // rank, which is why the move has an answer ready.
    module.presenter->moveDraggedIssues({ issue(QStringLiteral("ZUV-5")) }, 0, 0);
    ASSERT_TRUE(waitFor([&] { return module.delegate->loader == 0; }));
    ASSERT_FALSE(module.view->errors.isEmpty());
    EXPECT_EQ(module.view->errors.last().title(), QStringLiteral("Ranking key is not defined"));
    EXPECT_TRUE(client->calls(QStringLiteral("rank")).isEmpty());

    // No sprint has the id 999. The error is read without a wait, so the refusal must come within
    // the call.
    module.presenter->moveToSprint({ issue(QStringLiteral("ZUV-6")) }, 999);
    EXPECT_EQ(module.view->errors.last().description(),
        QStringLiteral("The sprint could not be found. Refresh the backlog and try again."));
    EXPECT_EQ(issue(QStringLiteral("ZUV-6"))->sprint(), nullptr);
    // Each showing of the loader is matched by a hiding, on the refused paths too, so none is left
    // on the screen.
    EXPECT_EQ(module.delegate->shows, module.delegate->hides);
}

} // namespace
