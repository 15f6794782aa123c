/*
 * Runs the events notifier against prepared answers and checks what it stores, announces and puts
 * on the badge. A test queues answers on the fake client, lets a poll run to its end, and then
 * reads the fixture's lists and the events in the main context. Cloud accounts are answered with
 * JSON pages, server accounts with an XML feed. Polls finish through the event loop, so results
 * may be read only after poll() or waitForPoll().
 */
#include "../Events/EventsTestSupport.h"

#include "Model/Account.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/EventsNotifier/EventsNotifierInteractor.h"
#include "Modules/EventsNotifier/EventsNotifierWireframe.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ApplicationBadge.h"
#include "Store/CoreDataStackController.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives empty bytes, so a wrong name shows up as a failed expectation
// in the test that uses it.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/events/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The issue key follows the id, so id 7 belongs to ABC-7. The timestamp is the same for all of
// them, so dates do not tell these events apart.
QJsonObject cloudEvent(qint64 id, bool read = false, const QString &title = QStringLiteral("Ann commented"))
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("read"), read}, {QStringLiteral("title"), title},
        {QStringLiteral("issueKey"), QStringLiteral("ABC-%1").arg(id)}, {QStringLiteral("type"), QStringLiteral("comment")},
        {QStringLiteral("timestamp"), QStringLiteral("2024-03-04T10:15:00.000+0000")}};
}

// An empty isLast leaves the field out of the page, which is a different case from false.
// maxResults is written as given, whatever number of events the page holds: one event with the
// default still claims a page size of 50.
QByteArray cloudPage(const QList<QJsonObject> &events, std::optional<bool> isLast = true, int maxResults = 50)
{
    QJsonArray values;
    for (const QJsonObject &event : events)
        values.append(event);
    QJsonObject page{{QStringLiteral("values"), values}, {QStringLiteral("maxResults"), maxResults}};
    if (isLast)
        page.insert(QStringLiteral("isLast"), *isLast);
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

} // namespace

// The notifier over a store of its own and the recording REST client, with fake badge and
// notification services that record what they were given.
class EventsNotifierTest : public EventsStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EventsStoreTest::SetUp());
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
        EventsNotifierPresenter::Services services;
        // The callbacks capture the fixture and write into its lists, so the presenter must not
        // outlive it.
        services.setBadgeCount = [this](qint64 count) { badges.append(count); };
        services.deliver = [this](const UserNotification &notification) { notifications.append(notification); };
        services.notificationsEnabled = [this] { return enabled; };
        // Numbered from the notifications delivered so far: the first one gets "n1".
        services.makeIdentifier = [this] { return QStringLiteral("n%1").arg(notifications.size() + 1); };
        presenter = EventsNotifierWireframe::createModule(client, services);
    }

    void TearDown() override
    {
        // Released before the base class tears down, while the lists its callbacks write to still
        // exist.
        presenter.reset();
        EventsStoreTest::TearDown();
    }

    // One poll, to its end, with the main context's queued save done.
    void poll()
    {
        presenter->synchronize();
        waitForPoll();
    }
    void waitForPoll()
    {
        // On a timeout the assertion leaves this helper only, and the test carries on with
        // whatever has arrived by then.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !presenter->interactor()->isPolling(); }, 5000));
        QTest::qWait(20);
    }

    // The first argument of each recorded fetchEvents call is the offset it asked for; they are
    // listed in call order, so the list also tells how many requests went out.
    QStringList startsAsked() const
    {
        QStringList starts;
        for (const FakeJiraClient::Call &call : client->calls(QStringLiteral("fetchEvents")))
            starts.append(call.arguments.value(0));
        return starts;
    }

    // A failed lookup comes back as null.
    Event *event(qint64 id) { return Event::find(id, main()).valueOr(nullptr); }

    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<EventsNotifierPresenter> presenter;
    QList<qint64> badges;
    QList<UserNotification> notifications;
    // Three states: on, off, and no value, which the tests expect to act like off.
    std::optional<bool> enabled = true;
};

TEST(EventsNotifierBadgeTest, TheBadgeTextOfAnUnreadCount)
{
    // The cases stand on both sides of the limit: 9 is still written out, 10 becomes "9+", and 0
    // gives empty text.
    const QList<std::pair<qint64, QString>> cases = {{0, QString()}, {1, QStringLiteral("1")}, {9, QStringLiteral("9")},
        {10, QStringLiteral("9+")}, {57, QStringLiteral("9+")}};
    for (const auto &[count, text] : cases) {
        EXPECT_EQ(EventsNotifierPresenter::badgeText(count), text) << count;
        ApplicationBadge::shared().setCount(count);
        EXPECT_EQ(ApplicationBadge::shared().label(), text) << count;
        EXPECT_EQ(ApplicationBadge::shared().count(), count);
    }
    // The badge is shared by the whole process, so the last case's 57 would otherwise stay for the
    // tests that follow.
    ApplicationBadge::shared().setCount(0);
}

TEST_F(EventsNotifierTest, OneNewEventGivesADetailedNotificationAndIsMarkedShown)
{
    // The title carries bold tags and an escaped ampersand, the description escaped angle
    // brackets. Tags are dropped and entities decoded, yet the word in decoded brackets must
    // survive, so decoded text may not be taken for a tag afterwards.
    QJsonObject only = cloudEvent(7, false, QStringLiteral("<b>Ann Lee</b> fixed &amp; closed"));
    only.insert(QStringLiteral("description"), QStringLiteral("Looks &lt;good&gt; to me"));
    client->answerJson(QStringLiteral("fetchEvents"), cloudPage({only}));
    // start() begins a poll by itself. That poll has to be under way when start() returns, or
    // waitForPoll() would find nothing to wait for.
    presenter->start();
    waitForPoll();

    ASSERT_EQ(notifications.size(), 1);
    const UserNotification &posted = notifications.constFirst();
    EXPECT_EQ(posted.title, QStringLiteral("Ann Lee fixed & closed"));
    EXPECT_EQ(posted.subtitle, QStringLiteral("Looks <good> to me"));
    EXPECT_EQ(posted.informativeText, QStringLiteral("ABC-7"));
    // The type is checked as well as the value, because toLongLong() would also convert a double
    // or a numeric string.
    EXPECT_EQ(posted.userInfo.value(QStringLiteral("id")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(posted.userInfo.value(QStringLiteral("id")).toLongLong(), 7);
    EXPECT_EQ(badges, QList<qint64>{1});
    ASSERT_TRUE(event(7));
    EXPECT_TRUE(event(7)->shownInNotificationCenter());
    EXPECT_FALSE(main().hasChanges()) << "the mark is saved";
    ASSERT_TRUE(presenter->fetchTimer());
    EXPECT_TRUE(presenter->fetchTimer()->isActive());
    // Three minutes between polls, in milliseconds: 180000.
    EXPECT_EQ(presenter->fetchTimer()->interval(), 180 * 1000);

    // The same page again announces nothing.
    client->answerJson(QStringLiteral("fetchEvents"), cloudPage({only}));
    poll();
    EXPECT_EQ(notifications.size(), 1);
    // The badge is told again although the count did not change, so the single unread event
    // appears twice.
    EXPECT_EQ(badges, (QList<qint64>{1, 1}));
}

TEST_F(EventsNotifierTest, SeveralNewEventsGiveOneCountedNotification)
{
    client->answerJson(QStringLiteral("fetchEvents"),
        cloudPage({cloudEvent(1), cloudEvent(2), cloudEvent(3), cloudEvent(4, true)}));
    poll();

    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications.constFirst().title, QStringLiteral("New activity"));
    EXPECT_EQ(notifications.constFirst().subtitle, QStringLiteral("3 new events")) << "the read one is not new";
    EXPECT_TRUE(notifications.constFirst().informativeText.isEmpty());
    // A counted notification stands for several events, so it carries no event id.
    EXPECT_TRUE(notifications.constFirst().userInfo.isEmpty());
    EXPECT_EQ(badges, QList<qint64>{3});
    // Event 4 came already read and is left out of the count of 3, but it is marked as shown like
    // the others.
    for (qint64 id : {1, 2, 3, 4})
        EXPECT_TRUE(event(id)->shownInNotificationCenter()) << id;
}

TEST_F(EventsNotifierTest, NotificationsSwitchedOffStillMarkTheEventsShown)
{
    for (const std::optional<bool> setting : {std::optional<bool>(false), std::optional<bool>()}) {
        notifications.clear();
        enabled = setting;
        // This tests whether the optional holds a value, not whether it is true: the one holding
        // false gives id 1 and the empty one id 2. Each round thus brings an event the store has
        // not seen.
        const qint64 id = setting ? 1 : 2;
        client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(id)}));
        poll();
        EXPECT_TRUE(notifications.isEmpty()) << id;
        EXPECT_TRUE(event(id)->shownInNotificationCenter()) << id;
    }
    // Switched on again, the earlier events stay unannounced.
    enabled = true;
    // Both events were marked as shown while notifications were off, and that mark keeps them from
    // being announced now.
    client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(1), cloudEvent(2)}));
    poll();
    EXPECT_TRUE(notifications.isEmpty());
}

// Every poll reads the pages from the first on; the follow-up pages step by the page size.
TEST_F(EventsNotifierTest, EveryPollWalksThePagesFromTheFirst)
{
    // The second round uses ids 11 to 13 in place of 1 to 3, so it has new events to announce and
    // yields a notification of its own.
    for (int round = 0; round < 2; ++round) {
        client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(1 + round * 10)}, false));
        client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(2 + round * 10)}, false));
        client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(3 + round * 10)}, true));
        poll();
    }
    // Each page holds one event but claims a size of 50, and the next offset follows the claimed
    // size: 0, 50, 100. The second poll begins at 0 again.
    EXPECT_EQ(startsAsked(), (QStringList{QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100"),
                                 QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("100")}));
    EXPECT_EQ(notifications.size(), 2) << "one notification per poll, however many pages";
    EXPECT_EQ(notifications.constFirst().subtitle, QStringLiteral("3 new events"));
}

TEST_F(EventsNotifierTest, PagesThatDoNotSayTheyAreLastOrHaveNoSizeEndThePoll)
{
    // Five ways for a poll to end after one request: no isLast field, a page size of 0 that would
    // ask for the same offset again, no page size at all, text that is not JSON, and JSON that is
    // not an object.
    const QList<QByteArray> lastPages = {
        cloudPage({cloudEvent(1)}, std::nullopt),
        cloudPage({cloudEvent(2)}, false, 0),
        QByteArrayLiteral(R"({"isLast": false, "values": []})"),
        QByteArrayLiteral("not json"),
        QByteArrayLiteral("[1, 2]"),
    };
    for (const QByteArray &page : lastPages) {
        const qsizetype before = startsAsked().size();
        client->answerJson(QStringLiteral("fetchEvents"), page);
        poll();
        EXPECT_EQ(startsAsked().size(), before + 1) << page.constData();
    }
    // The first two pages each add an unread event, giving counts of 1 and 2. The other three make
    // no badge call, not even one repeating the 2.
    EXPECT_EQ(badges, (QList<qint64>{1, 2})) << "pages without values tell nobody";

    // A site that never says it is done is read for a bounded number of pages.
    client->handle(QStringLiteral("fetchEvents"), [](const FakeJiraClient::Call &call) {
        // The id is built from the offset, so offset 0 gives event 100 and offset 50 gives event
        // 150. Each page brings a new event and says more will follow, which leaves the page limit
        // as the thing that ends the poll.
        return FakeJiraClient::Answer{cloudPage({cloudEvent(100 + call.arguments.value(0).toLongLong())}, false), 200, std::nullopt};
    });
    // The client's record still holds the requests of the five polls above, so the difference is
    // what counts.
    const qsizetype before = startsAsked().size();
    poll();
    EXPECT_EQ(startsAsked().size() - before, EventsNotifierInteractor::maximumPagesPerPoll);
}

TEST_F(EventsNotifierTest, PollsDoNotOverlap)
{
    // While the client is holding, answers are kept back, so the first poll stays in flight as the
    // next calls arrive. Two answers are queued: event 1 for that poll and event 2 for the one
    // that follows.
    client->setHolding(true);
    client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(1)}));
    client->answerJson(QStringLiteral("fetchEvents"), cloudPage({cloudEvent(2)}));
    presenter->start();
    presenter->synchronize();
    presenter->fetchLatestEvents();
    QTest::qWait(20);
    EXPECT_EQ(startsAsked(), QStringList{QStringLiteral("0")}) << "one poll in flight";

    // Holding is switched off before the kept answer is released; otherwise the follow-up poll's
    // request would be held too and the wait would run out. The two calls made meanwhile fold into
    // one poll, so there are two requests in all, both from offset 0.
    client->setHolding(false);
    client->releaseHeld();
    waitForPoll();
    // What was asked for meanwhile runs once, after the first poll.
    EXPECT_EQ(startsAsked(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_TRUE(event(1) && event(2));

    // If a failed request left the interactor polling, poll() would give up after 5 seconds and
    // the check after it would fail.
    client->answerError(QStringLiteral("fetchEvents"), ZuvoDataKitError::empty());
    poll();
    EXPECT_FALSE(presenter->interactor()->isPolling()) << "a failed request ends the poll";
}

TEST_F(EventsNotifierTest, ServerFeedEntriesByOthersOnWatchedIssuesAreStoredOnce)
{
    client->setAccountType(AccountType::server);
    // The account's user and the watched issues decide which feed entries are kept, so they are
    // saved before the first poll.
    User *me = User::insertNew(main());
    me->setUserKey(QStringLiteral("me"));
    Account *account = Account::insertNew(main());
    account->setUser(me);
    client->setStoredAccount(account);
    for (const char *key : {"ABC-1", "ABC-2"}) {
        Issue *issue = Issue::insertNew(main());
        issue->setKey(QLatin1String(key));
        issue->setIsWatching(true);
    }
    ASSERT_TRUE(main().save());

    // The same feed is answered twice; the second round must neither store the entries again nor
    // announce them.
    for (int round = 0; round < 2; ++round) {
        client->answerJson(QStringLiteral("fetchEvents"), fixture("server-feed.xml"));
        poll();
    }
    const QList<Event *> stored = Event::findAll(main()).valueOr({});
    QStringList ids;
    for (Event *event : stored)
        ids.append(event->idURN());
    // Sorted because the test relies on no particular order from findAll().
    ids.sort();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("urn:uuid:nobody-named"), QStringLiteral("urn:uuid:watched-by-ann")}));

    // Server events are looked up by their feed id, through the overload that takes a list of
    // strings. value(0) gives null when nothing matched, which the assertion below catches.
    Event *ann = Event::find(QStringList{QStringLiteral("urn:uuid:watched-by-ann")}, main()).valueOr({}).value(0);
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->issueKey(), QStringLiteral("ABC-1"));
    EXPECT_EQ(ann->authorName(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(ann->title(), QStringLiteral("Ann Lee commented on ABC-1"));
    EXPECT_EQ(ann->icon(), QStringLiteral("https://jira.example.com/avatar/ann-48.png"));
    EXPECT_EQ(ann->type(), QStringLiteral("post"));
    EXPECT_EQ(ann->date(), QDateTime(QDate(2024, 3, 4), QTime(10, 15), Qt::UTC));
    Event *automation = Event::find(QStringList{QStringLiteral("urn:uuid:nobody-named")}, main()).valueOr({}).value(0);
    ASSERT_TRUE(automation);
    // The feed's own wording is kept as text even when no date can be read from it, so the two
    // attributes can disagree like this.
    EXPECT_EQ(automation->timestamp(), QStringLiteral("4 March 2024"));
    EXPECT_FALSE(automation->date().isValid()) << "a date in another form is not read";

    // One notification for the two new events; the server events are named by their feed id.
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications.constFirst().subtitle, QStringLiteral("2 new events"));
    EXPECT_EQ(badges, (QList<qint64>{2, 2})) << "a feed with nothing new still refreshes the badge";
    // One request per poll: the feed is not read page by page.
    EXPECT_EQ(startsAsked(), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
}

TEST_F(EventsNotifierTest, ASingleServerEventIsNamedByItsFeedId)
{
    // The event has a feed id but no numeric id and no detail, and it is never saved;
    // notification() is called directly, without a poll.
    Event *event = Event::insertNew(main());
    event->setIdURN(QStringLiteral("urn:uuid:abc"));
    event->setIssueKey(QStringLiteral("ABC-1"));
    event->setTitle(QStringLiteral("Ann commented"));
    const auto posted = EventsNotifierPresenter::notification({event}, QStringLiteral("n1"));
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->userInfo, (QVariantMap{{QStringLiteral("idURN"), QStringLiteral("urn:uuid:abc")}}));
    EXPECT_FALSE(posted->subtitle) << "no detail, no subtitle";
    // No events, no notification.
    EXPECT_FALSE(EventsNotifierPresenter::notification({}, QStringLiteral("n2")));
}

TEST_F(EventsNotifierTest, AMalformedFeedStoresNothingAndEndsThePoll)
{
    client->setAccountType(AccountType::server);
    // The entry is never closed, so the XML breaks only after an id has been read. That partly
    // read entry must not be stored, and the badge is not told either.
    client->answerJson(QStringLiteral("fetchEvents"), QByteArrayLiteral("<feed><entry><id>x</id></feed>"));
    poll();
    EXPECT_TRUE(Event::findAll(main()).valueOr({}).isEmpty());
    EXPECT_TRUE(badges.isEmpty());
}
