/*
 * Checks the events list from the presenter down to the store, with a fake client answering for
 * the site. The presenter tests store events, drive the presenter through its real interactor and
 * data managers, and read what reached the recording view, the delegate and the event tracker. New
 * events are written on a background context and have to find their way into the open list. The
 * remaining tests skip the presenter and turn an Event straight into the text, icon and avatar of
 * a row, once by the rules for a server and once by those for a cloud site.
 */
#include "EventsTestSupport.h"

#include "Modules/Events/EventTableCellViewModel.h"
#include "Modules/Events/EventsArrayController.h"
#include "Modules/Events/EventsInteractor.h"
#include "Modules/Events/EventsLocalDataManager.h"
#include "Modules/Events/EventsRemoteDataManager.h"
#include "Services/AnalyticsEvent.h"

#include <QAbstractItemModelTester>

// The view side as the presenter drives it.
class RecordingEventsView final : public QObject, public EventsViewControllerProtocol
{
public:
    // The array controller is merely remembered, to compare it with the presenter's own.
    void bind(EventsArrayController *arrayController) override { bound = arrayController; }
    // Reloads and scrolls go into one list, so a test can see their order and that nothing else
    // was asked for.
    void reloadKeepingSelection() override { calls.append(QStringLiteral("reload")); }
    void scrollToSelectedRow() override { calls.append(QStringLiteral("scroll")); }
    void setUnreadCount(qint64 count) override { header.append(count); }

    EventsArrayController *bound = nullptr;
    QStringList calls;
    // All counts in the order they came, so a test can tell a single update from repeated ones as
    // well as read the last value.
    QList<qint64> header;
};

// Puts the presenter together from real parts down to the local data manager; the client, the view
// and the delegate are fakes that record or answer as told.
class EventsPresenterTest : public EventsStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EventsStoreTest::SetUp());
        client = std::make_shared<FakeJiraClient>();
        presenter = std::make_shared<EventsPresenter>();
        auto interactor = std::make_shared<EventsInteractor>();
        interactor->setLocalDataManager(std::make_shared<EventsLocalDataManager>());
        interactor->setRemoteDataManager(std::make_shared<EventsRemoteDataManager>(client));
        presenter->setInteractor(interactor);
        // The presenter lets go of a view that no window took.
        view = new RecordingEventsView;
        // One object fills both parameters, being a QObject and the view protocol at once.
        presenter->setViewController(view, view);
        presenter->setDelegate(delegate);
        // Rows have no view model until the kind of site is set, so the tests start with one.
        presenter->setAccountType(AccountType::cloud);
        // The lambda holds a plain pointer to the fixture, which outlives the presenter because
        // TearDown lets the presenter go.
        presenter->setEventTracker([this](AnalyticsEvent event) { tracked.append(analyticsEventName(event)); });
    }

    void TearDown() override
    {
        // The presenter goes first, while the store behind its rows still stands.
        presenter.reset();
        EventsStoreTest::TearDown();
    }

    // Reads the rows from top to bottom through the model, so a comparison checks the order along
    // with the content.
    QStringList shownKeys()
    {
        QStringList keys;
        EventsArrayController *rows = presenter->arrayController();
        for (int row = 0; row < rows->rowCount(); ++row)
            keys.append(rows->eventAt(row)->issueKey());
        return keys;
    }

    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<EventsPresenter> presenter;
    std::shared_ptr<RecordingEventsDelegate> delegate = std::make_shared<RecordingEventsDelegate>();
    RecordingEventsView *view = nullptr;
    QStringList tracked;
};

TEST_F(EventsPresenterTest, AnEmptyStoreCountsNothing)
{
    presenter->viewDidLoad();
    presenter->reload();
    presenter->updateUnreadCount();
    EXPECT_EQ(view->bound, presenter->arrayController());
    // One entry after three calls: loading and reloading an empty list send no count of their own.
    EXPECT_EQ(view->header, QList<qint64>{0});
    EXPECT_EQ(delegate->counts, QList<qint64>{0});
    // Row 0 is already past the end here, and asking for it must give nothing instead of failing.
    EXPECT_EQ(presenter->event(0), nullptr);
    EXPECT_FALSE(presenter->cellViewModel(0));
}

TEST_F(EventsPresenterTest, TheNewestEventComesFirstAndNewEventsComeInWhileTheListIsOpen)
{
    // The last argument is an age: the event with 5 is newer than those with 30 and 60, so ABC-2
    // comes first although it was stored second.
    makeEvent(1, QStringLiteral("ABC-1"), 30);
    makeEvent(2, QStringLiteral("ABC-2"), 5);
    makeEvent(3, QStringLiteral("ABC-3"), 60);
    save();
    presenter->viewDidLoad();
    presenter->reload();
    // Attached before the new event arrives, so it watches the signals of that insertion and
    // aborts the test if they do not fit the rows.
    QAbstractItemModelTester tester(presenter->arrayController(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("ABC-2"), QStringLiteral("ABC-1"), QStringLiteral("ABC-3")}));

    // The notifier stores a new event on the worker context.
    delegate->counts.clear();
    ManagedObjectContext *background = worker();
    // The block runs to its end before the test goes on, so the event is saved by then, though not
    // yet in the list.
    background->performAndWait([background] {
        Event *event = Event::insertNew(*background);
        event->setId(4);
        event->setIssueKey(QStringLiteral("ABC-4"));
        event->setDate(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(background->save());
    });
    // The saved event reaches the main context and the list through the event loop, which this
    // wait keeps running for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return presenter->arrayController()->rowCount() == 4; }, 5000));
    EXPECT_EQ(shownKeys().constFirst(), QStringLiteral("ABC-4"));
    ASSERT_FALSE(delegate->counts.isEmpty()) << "the count follows new events";
    EXPECT_EQ(delegate->counts.constLast(), 4);
}

TEST_F(EventsPresenterTest, OpeningAnEventReadsEveryEventOfItsIssue)
{
    // Three events of ABC-1, one of ABC-2 and two without a key make six unread. Opening the first
    // reads three and leaves three. Opening a keyless one leaves two, ABC-2 and the other keyless
    // event, so a missing key must not count as a shared one.
    Event *first = makeEvent(1, QStringLiteral("ABC-1"), 1);
    makeEvent(2, QStringLiteral("ABC-1"), 2);
    makeEvent(3, QStringLiteral("ABC-1"), 3);
    makeEvent(4, QStringLiteral("ABC-2"), 4);
    Event *keyless = makeEvent(5, QString(), 5);
    makeEvent(6, QString(), 6);
    save();
    presenter->viewDidLoad();
    presenter->reload();
    presenter->updateUnreadCount();
    ASSERT_EQ(view->header.constLast(), 6);

    presenter->open(first, false);
    EXPECT_EQ(delegate->selected, QStringList{QStringLiteral("ABC-1")});
    EXPECT_EQ(view->header.constLast(), 3);
    // Marking three events takes one reload, not one for each.
    EXPECT_EQ(view->calls, QStringList{QStringLiteral("reload")});
    EXPECT_EQ(tracked, QStringList{QStringLiteral("Select event")});

    presenter->open(keyless, false);
    EXPECT_EQ(view->header.constLast(), 2) << "an event without issue key is read alone";
    // The marks are saved after open() returns, so pending work has to finish before the context
    // is asked.
    settle();
    EXPECT_FALSE(main().hasChanges()) << "the marks are saved";
}

TEST_F(EventsPresenterTest, MarkAllReadReadsEverythingAtOnceAndTellsTheSite)
{
    for (qint64 id = 1; id <= 5; ++id)
        makeEvent(id, QStringLiteral("ABC-%1").arg(id), int(id));
    save();
    // The second round finds nothing unread and still has to send its request, which the count of
    // two below relies on.
    for (const AccountType type : {AccountType::cloud, AccountType::server}) {
        client->setAccountType(type);
        client->answerError(QStringLiteral("eventsAllRead"), ZuvoDataKitError::empty(), 404);
        presenter->markAllRead();
        // Read right after the press and before settle(), so the count drops without waiting for
        // the site, whose answer here is a 404.
        EXPECT_EQ(view->header.constLast(), 0);
        EXPECT_EQ(delegate->counts.constLast(), 0);
    }
    EXPECT_EQ(client->calls(QStringLiteral("eventsAllRead")).size(), 2) << "one request per press, whatever the site";
    settle();
    EXPECT_TRUE(Event::findAllUnread(main()).valueOr({}).isEmpty()) << "a refusing site changes nothing here";
    EXPECT_EQ(tracked.constLast(), QStringLiteral("Mark all event read"));
}

TEST_F(EventsPresenterTest, ANotificationSelectsItsEventByIdOrFeedId)
{
    makeEvent(1, QStringLiteral("ABC-1"), 1);
    makeEvent(2, QStringLiteral("ABC-2"), 2);
    // An event from a server feed has the id 0 and is told apart by its feed id, hence the second
    // form of selectEvent, which takes a string.
    Event *server = makeEvent(0, QStringLiteral("ABC-3"), 3);
    server->setIdURN(QStringLiteral("urn:uuid:3"));
    save();
    presenter->viewDidLoad();

    // The casts choose the form that takes a number.
    presenter->selectEvent(qint64(99));
    presenter->selectEvent(QStringLiteral("urn:uuid:none"));
    EXPECT_TRUE(delegate->selected.isEmpty());
    EXPECT_TRUE(tracked.isEmpty()) << "an id no event has does nothing";

    presenter->selectEvent(qint64(2));
    EXPECT_EQ(delegate->selected, QStringList{QStringLiteral("ABC-2")});
    // The newest event stands first, so ABC-2, the second in age, is at index 1 and ABC-3 at index
    // 2.
    EXPECT_EQ(presenter->arrayController()->selectionIndex(), 1);
    EXPECT_TRUE(view->calls.contains(QStringLiteral("scroll")));

    presenter->selectEvent(QStringLiteral("urn:uuid:3"));
    EXPECT_EQ(delegate->selected.constLast(), QStringLiteral("ABC-3"));
    EXPECT_EQ(presenter->arrayController()->selectionIndex(), 2);
    presenter->clearSelection();
    EXPECT_FALSE(presenter->arrayController()->selectionIndex());
}

TEST_F(EventsPresenterTest, RowsHaveAViewModelOnlyOnceTheSiteKindIsKnown)
{
    makeEvent(1, QStringLiteral("ABC-1"), 1);
    save();
    presenter->reload();
    // Takes back the cloud type that SetUp gave, to reach the state before the site is known.
    presenter->setAccountType(std::nullopt);
    EXPECT_FALSE(presenter->cellViewModel(0));
    presenter->setAccountType(AccountType::cloud);
    ASSERT_TRUE(presenter->cellViewModel(0));
    EXPECT_EQ(presenter->cellViewModel(0)->id, QStringLiteral("1"));
    EXPECT_FALSE(presenter->cellViewModel(1)) << "past the last row";
}

TEST_F(EventsStoreTest, AServerRowSetsTheAuthorInBoldAndShowsTheRestAsItReads)
{
    struct Case
    {
        const char *title;
        const char *author;
        const char *text;
    };
    // The author is matched with its case and wherever it occurs: both "Ann" turn bold, "ann lee"
    // does not. Tags in the title are removed while their text stays, so the script becomes the
    // words "alert(1)". What was written as &lt;b&gt; stays escaped, and a lone < is escaped too,
    // so the <b> around the author is the one tag in the result.
    const QList<Case> cases = {
        {"Ann Lee commented on ABC-1", "Ann Lee", "<b>Ann Lee</b> commented on ABC-1"},
        {"Ann and Ann", "Ann", "<b>Ann</b> and <b>Ann</b>"},
        {"ann lee commented", "Ann Lee", "ann lee commented"},
        {"Bob moved ABC-2", "", "Bob moved ABC-2"},
        {"<script>alert(1)</script>Bob &lt;b&gt;x", "Bob", "alert(1) <b>Bob</b> &lt;b&gt;x"},
        {"Ann <img src=x onerror=y> said 1 < 2", "Ann", "<b>Ann</b> said 1 &lt; 2"},
    };
    for (const Case &entry : cases) {
        Event *event = Event::insertNew(main());
        event->setIdURN(QStringLiteral("urn:1"));
        event->setTitle(QString::fromUtf8(entry.title));
        event->setAuthorName(QString::fromUtf8(entry.author));
        const EventTableCellViewModel model = EventTableCellViewModel::serverEvent(event);
        EXPECT_EQ(model.text, QString::fromUtf8(entry.text)) << entry.title;
        EXPECT_EQ(model.id, QStringLiteral("urn:1"));
    }
    Event *untitled = Event::insertNew(main());
    // A missing title gives no text at all, not an empty one.
    EXPECT_FALSE(EventTableCellViewModel::serverEvent(untitled).text);
    EXPECT_FALSE(EventTableCellViewModel::serverEvent(untitled).id) << "no feed id, no identity";
}

TEST_F(EventsStoreTest, ACloudRowJoinsTitleAndDetailAsPlainText)
{
    Event *event = makeEvent(7, QStringLiteral("ABC-7"), 0, false, QStringLiteral("<b>Ann</b> commented"));
    event->setDetail(QStringLiteral("Looks <i>good</i> & fine"));
    event->setIcon(QStringLiteral("https://jira.example.com/avatar.png"));
    EventTableCellViewModel model = EventTableCellViewModel::cloudEvent(event);
    // Title and detail each lose their tags and are joined by one space; the & is escaped because
    // the result is shown as markup.
    EXPECT_EQ(model.text, QStringLiteral("Ann commented Looks good &amp; fine"));
    EXPECT_EQ(model.avatar, QUrl(QStringLiteral("https://jira.example.com/avatar.png")));
    EXPECT_EQ(model.icon, QStringLiteral("events-comment"));
    // Just the start is compared, since what follows the bullet depends on the time of the run.
    EXPECT_TRUE(model.keyLine().startsWith(QStringLiteral("ABC-7 \u2022 ")));

    // With neither title, detail, key nor date the separators are still there: a single space as
    // text, a bullet between two spaces as key line.
    Event *bare = Event::insertNew(main());
    bare->setIcon(QStringLiteral("not a url"));
    model = EventTableCellViewModel::cloudEvent(bare);
    EXPECT_EQ(model.text, QStringLiteral(" "));
    EXPECT_EQ(model.keyLine(), QStringLiteral(" \u2022 "));
    EXPECT_FALSE(model.avatar);
    EXPECT_EQ(model.icon, QStringLiteral("events-edit")) << "no type";

    // The last pair stands for types the code does not know, which get the same image as an edit.
    const QList<std::pair<const char *, const char *>> types = {{"issueAssignment", "events-assign"},
        {"issueTransitioned", "events-move"}, {"commentMention", "events-comment"},
        {"attachmentAdded", "events-add-file"}, {"edit", "events-edit"}, {"somethingElse", "events-edit"}};
    for (const auto &[type, image] : types) {
        bare->setType(QLatin1String(type));
        EXPECT_EQ(EventTableCellViewModel::iconName(bare, false), QLatin1String(image)) << type;
    }
    // The same function with its flag set also takes "post", a type the table above does not hold.
    bare->setType(QStringLiteral("post"));
    EXPECT_EQ(EventTableCellViewModel::iconName(bare, true), QStringLiteral("events-add-file"));
}

TEST_F(EventsStoreTest, AServerAvatarAsksForALargeImage)
{
    Event *event = Event::insertNew(main());
    event->setIdURN(QStringLiteral("urn:1"));
    event->setIcon(QStringLiteral("https://jira.example.com/secure/useravatar?size=small&ownerId=ann"));
    const EventTableCellViewModel model = EventTableCellViewModel::serverEvent(event);
    ASSERT_TRUE(model.avatar);
    // The old size is replaced and not repeated, the other parameter is kept, and the new ones go
    // to the end. The comparison is of the whole address, so their order counts as well.
    EXPECT_EQ(model.avatar->toString(),
        QStringLiteral("https://jira.example.com/secure/useravatar?ownerId=ann&size=xxxlarge&format=png"));
}
