/*
 * Drives the issue detail from an event to the issue it names, against a simulated site that
 * answers inside the process. The fixture builds the site from a JSON seed, puts a REST client
 * over it and gives the presenter's interactor a remote data manager that uses that client. Each
 * test then hands the presenter saved events, which name their issue by key only, and waits until
 * an issue is there and no loader is left. What came of it is read back from the presenter and
 * from the main context that they share.
 */
#include "IssueDetailTestSupport.h"

#include "Accounts/AccountManager.h"
#include "Model/Event.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/ZuvoComment.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteSeed.h"
#include "Testing/JiraSiteSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// A site whose issue EVT-1 has two comments and a sub-task, and blocks EVT-2.
const char *eventSeed()
{
    // The tests depend on details here: the order of EVT-1's comments, the id 5001, and EVT-2
    // being Open while EVT-1 and EVT-3 are Doing, so that a status taken from the wrong issue
    // would show.
    return R"({
 "demo": {"kind": "cloud", "baseUrl": "https://site.invalid", "person": "ann"},
 "title": "Events",
 "people": [
  {"key": "ann", "accountId": "a-1", "name": "Ann Lee", "email": "ann@site.invalid", "password": "pw"},
  {"key": "bob", "accountId": "b-2", "name": "Bob Stone", "email": "bob@site.invalid", "password": "pw"}
 ],
 "statuses": [{"id": 10, "name": "Open", "category": "new"}, {"id": 30, "name": "Doing", "category": "indeterminate"}],
 "priorities": [{"id": 2, "name": "Medium"}],
 "issueTypes": [{"id": 3, "name": "Task"}, {"id": 5, "name": "Sub-task", "subtask": true}],
 "linkTypes": [{"id": 10000, "name": "Blocks", "inward": "is blocked by", "outward": "blocks"}],
 "workflows": [{"name": "Flow", "initial": "Open", "transitions": [{"id": 21, "name": "Start", "to": "Doing", "from": ["Open"]}]}],
 "projects": [{"id": 500, "key": "EVT", "name": "Events", "lead": "ann", "workflow": "Flow"}],
 "issues": [
  {"key": "EVT-1", "id": 5001, "type": "Task", "summary": "Sync a board", "status": "Doing", "priority": "Medium",
   "reporter": "ann", "created": "-3d 09:00",
   "comments": [{"author": "bob", "body": "The first word", "created": "-2d 10:00"},
                {"author": "ann", "body": "The second word", "created": "-1d 10:00"}],
   "links": [{"type": "Blocks", "outward": "EVT-2"}]},
  {"key": "EVT-2", "id": 5002, "type": "Task", "summary": "Show the progress", "status": "Open", "priority": "Medium",
   "reporter": "bob", "created": "-2d 09:00"},
  {"key": "EVT-3", "id": 5003, "type": "Sub-task", "summary": "Name each step", "status": "Doing", "priority": "Medium",
   "reporter": "bob", "created": "-1d 09:00", "parent": "EVT-1"}
 ]
})";
}

// The fixture's issue detail, whose remote data manager asks that site through the REST
// client, as the program does.
class IssueDetailEventTest : public IssueDetailTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to run first, since the code below reaches into its presenter; a
        // fatal failure there ends this set-up too.
        ASSERT_NO_FATAL_FAILURE(IssueDetailTest::SetUp());
        QString problem;
        // A fixed noon and a named zone stand in for the machine's clock, so the seed's day
        // offsets read the same wherever and whenever the tests run.
        const QTimeZone zone("Europe/Berlin");
        auto seed = JiraSiteSeed::read(QByteArray(eventSeed()), QDateTime(QDate(2026, 12, 27), QTime(12, 0), zone), zone,
            &problem);
        // Stops here with the reader's message when the seed cannot be read, because its state is
        // moved out below.
        ASSERT_TRUE(seed) << qPrintable(problem);
        JiraSite::Options options;
        options.kind = JiraSite::Kind::cloud;
        options.baseUrl = u"https://site.invalid"_s;
        options.timeZone = zone;
        auto site = std::make_shared<JiraSite>(std::move(seed->state), options);
        auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
        // The user name and password are those of ann in the seed, and the host is that of the
        // site's base URL.
        CurrentAccountValues account;
        account.hostname = u"site.invalid"_s;
        account.username = u"ann@site.invalid"_s;
        account.password = u"pw"_s;
        account.accountType = AccountType::cloud;
        account.authenticationType = AuthenticationType::basic;
        accounts->setCurrentAccountValues(account);
        siteClient = std::make_shared<JiraAPIClient>(accounts, std::make_shared<JiraSiteSession>(site));
        auto *interactor = static_cast<IssueDetailInteractor *>(presenter->interactor());
        auto remote = std::make_shared<IssueDetailRemoteDataManager>(siteClient, reachability);
        // The interactor is made the handler before it is given the manager, so no request can
        // start without a receiver for its answer. The cast brings the shared pointer back to the
        // concrete type.
        remote->setRemoteRequestHandler(std::static_pointer_cast<IssueDetailInteractor>(interactor->shared_from_this()));
        interactor->setRemoteDataManager(remote);
    }

    // Saves an event that holds nothing of its issue but the key. A failed save is reported with
    // EXPECT, as a fatal assertion cannot be used in a function that returns a value.
    Event *makeEvent(const QString &issueKey, qint64 id = 77)
    {
        auto *event = static_cast<Event *>(main().insertNewObject(Event::entityDescription()));
        event->setId(id);
        event->setIssueKey(issueKey);
        event->setType(Event::rawValue(Event::EventType::comment));
        EXPECT_TRUE(main().save().ok());
        return event;
    }

    // Kept for the tests that ask the site directly, through the same client as the remote data
    // manager.
    std::shared_ptr<JiraAPIClient> siteClient;
};

} // namespace

// The store holds the site's statuses, read at the program's start, but none of its issues
// and nothing of its project.
TEST_F(IssueDetailEventTest, AnIssueOfAnEventThatTheStoreLacksComesWithItsCommentsAndItsLinkedIssuesStatus)
{
    bool read = false;
    siteClient->fetchStatus([&](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
                                const std::optional<ZuvoDataKitError> &) {
        // A failed assertion leaves only this callback; the flag then stays false and the wait
        // below fails the test. Absent data parses as an empty array.
        ASSERT_TRUE(Status::parseJSON(QJsonDocument::fromJson(data.value_or(QByteArray())).array(), main()).ok());
        read = true;
    });
    ASSERT_TRUE(waitFor([&] { return read; }, 5000));
    ASSERT_TRUE(main().save().ok());

    presenter->showEvent(makeEvent(u"EVT-1"_s));
    // Both conditions are needed: an issue may be set while loading goes on, and no loader alone
    // does not mean that an issue came.
    ASSERT_TRUE(waitFor([&] { return presenter->issue() && delegate.loaders == 0; }, 5000));
    Issue *issue = presenter->issue();
    EXPECT_EQ(issue->key(), u"EVT-1"_s);
    ASSERT_TRUE(presenter->commentsViewModel());
    // A missing list becomes an empty one, which the size check then reports.
    const QList<ZuvoComment *> comments = presenter->commentsViewModel()->comments.value_or(QList<ZuvoComment *>());
    ASSERT_EQ(comments.size(), 2);
    EXPECT_TRUE(comments.first()->body().contains(u"The first word"_s));
    EXPECT_TRUE(presenter->cellTypes().contains(IssueDetailCellType::issueLinks));
    const auto groups = IssueDetailRelatedIssues::linkGroups(issue);
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().issues.size(), 1);
    const Issue *linked = groups.first().issues.first();
    EXPECT_EQ(linked->key(), u"EVT-2"_s);
    ASSERT_TRUE(linked->status());
    EXPECT_EQ(linked->status()->name(), u"Open"_s);

    // The project was never synchronised, so its issue types are not known: the sub-task
    // shows all the same.
    EXPECT_TRUE(issue->project() && issue->project()->issueTypes().isEmpty());
    EXPECT_TRUE(presenter->cellTypes().contains(IssueDetailCellType::subtasks));
    const QList<Issue *> subtasks = IssueDetailRelatedIssues::subtasks(issue);
    ASSERT_EQ(subtasks.size(), 1);
    EXPECT_EQ(subtasks.first()->key(), u"EVT-3"_s);
    EXPECT_TRUE(subtasks.first()->status() && subtasks.first()->status()->name() == u"Doing"_s);
}

// Events selected in quick succession: only the last one's issue is fetched and shown.
TEST_F(IssueDetailEventTest, OfEventsSelectedInQuickSuccessionOnlyTheLastIsShown)
{
    // Nothing waits between the two calls, so the second selection arrives while the first is
    // still pending.
    presenter->debounceSelectEvent(makeEvent(u"EVT-1"_s, 77));
    presenter->debounceSelectEvent(makeEvent(u"EVT-2"_s, 78));
    EXPECT_FALSE(presenter->issue()) << "nothing before the selections paused";
    ASSERT_TRUE(waitFor([&] { return presenter->issue() && delegate.loaders == 0; }, 5000));
    EXPECT_EQ(presenter->issue()->key(), u"EVT-2"_s);
    // EVT-2's links name EVT-1, whose comments come only with a fetch of its own.
    const Issue *first = Issue::find(5001, main()).valueOr(nullptr);
    // Passes when the store lacks EVT-1 or holds it without comments; a fetch of it would have
    // brought the seed's two.
    EXPECT_TRUE(!first || first->comments().isEmpty()) << "the first event's issue was fetched";

    // A selection that waits can be dropped: nothing is shown then.
    presenter->debounceSelectEvent(makeEvent(u"EVT-1"_s, 79));
    // The first call finds the waiting selection and drops it; the second finds none left and
    // returns false.
    EXPECT_TRUE(presenter->cancelPendingEvent());
    EXPECT_FALSE(presenter->cancelPendingEvent());
    // The condition never holds, so this waits out the selection delay and 100 more, long enough
    // for a selection still pending to take effect.
    waitFor([] { return false; }, IssueDetailPresenter::selectEventDelay.count() + 100);
    EXPECT_EQ(presenter->issue()->key(), u"EVT-2"_s);
}
