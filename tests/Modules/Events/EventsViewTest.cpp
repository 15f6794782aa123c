/*
 * Shows the activity pane over a test store and checks its rows, header count, button and painted
 * contrast. The fixture builds the module through its wireframe with a fake client; tests insert
 * events in the main context, save, and read the outcome from the widgets and the recording
 * delegate. show() has to run before a test measures rows or clicks, since it gives the pane its
 * size and asks for the unread count. The tests take a bool parameter and run once for each look.
 */
#include "../StoreScreenTest.h"
#include "EventsTestSupport.h"

#include "Modules/Events/EventsArrayController.h"
#include "Modules/Events/Views/EventTableCellView.h"
#include "Modules/Events/Views/EventsView.h"
#include "Modules/Events/Views/EventsViewController.h"
#include "Modules/Events/Views/EventsWireframe.h"
#include "ContrastRatio.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>

namespace {

// The activity pane as the main window shows it, over a store of its own, light and dark.
class EventsViewTest : public StoreScreenTest
{
protected:
    EventsViewTest() : StoreScreenTest(QStringLiteral("Events")) { }

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function only, so the macro is
        // needed to stop this one too.
        ASSERT_NO_FATAL_FAILURE(StoreScreenTest::SetUp());
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
        presenter = EventsWireframe::createModule(client);
        presenter->setDelegate(delegate);
        presenter->setAccountType(AccountType::cloud);
        controller = qobject_cast<EventsViewController *>(presenter->viewController());
        ASSERT_TRUE(controller);
    }

    void TearDown() override
    {
        // The presenter goes first, and 20 ms of event loop lets queued calls and deferred
        // deletions run before the base class tears down.
        presenter.reset();
        QTest::qWait(20);
        StoreScreenTest::TearDown();
    }

    ManagedObjectContext &main() { return *m_stack->mainManagedObjectContext(); }

    Event *makeEvent(qint64 id, const QString &key, int minutesAgo, bool read, const QString &title,
        const QString &type = QStringLiteral("comment"), const QString &detail = QString())
    {
        Event *event = Event::insertNew(main());
        event->setId(id);
        event->setIssueKey(key);
        event->setTitle(title);
        event->setDetail(detail);
        event->setType(type);
        event->setRead(read);
        event->setShownInNotificationCenter(true);
        event->setDate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        return event;
    }

    void show()
    {
        // Titles wrap at the width they are given, so the row heights the tests compare hold for
        // this pane width.
        controller->resize(EventsView::paneWidth, 640);
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller));
        presenter->updateUnreadCount();
        QTest::qWait(50);
    }

    QListView *list() { return controller->rootView()->tableView(); }
    QLabel *header() { return controller->rootView()->unreadTextField(); }
    QPushButton *button() { return controller->rootView()->markAllReadButton(); }

    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<EventsPresenter> presenter;
    // Created with the fixture, so it exists before SetUp hands it over and is still alive when
    // TearDown releases the presenter.
    std::shared_ptr<RecordingEventsDelegate> delegate = std::make_shared<RecordingEventsDelegate>();
    EventsViewController *controller = nullptr;
};

TEST_P(EventsViewTest, ThePaneWithReadAndUnreadEvents)
{
    // The ages rise with the ids, from 3 minutes to 60 * 50 = 3000. With the newest first, the two
    // unread events are row 0 (ZUV-23) and row 1 (ZUV-6), which the checks below index directly.
    makeEvent(1, QStringLiteral("ZUV-23"), 3, false, QStringLiteral("Mira Okafor commented on the activity pane"),
        QStringLiteral("comment"), QStringLiteral("The badge should count only what is unread."));
    makeEvent(2, QStringLiteral("ZUV-6"), 40, false, QStringLiteral("Jonas Berg moved ZUV-6 to In Review"),
        QStringLiteral("issueTransitioned"));
    makeEvent(3, QStringLiteral("ZUV-12"), 90, true, QStringLiteral("Dana Reyes assigned ZUV-12 to you"),
        QStringLiteral("issueAssignment"));
    makeEvent(4, QStringLiteral("ZUV-31"), 60 * 26, true, QStringLiteral("Priya Natarajan attached design.png"),
        QStringLiteral("attachmentAdded"));
    makeEvent(5, QStringLiteral("ZUV-8"), 60 * 50, true, QStringLiteral("Mira Okafor changed the summary of ZUV-8 <b>&amp;</b> its due date"),
        QStringLiteral("edit"));
    ASSERT_TRUE(main().save());
    show();

    EXPECT_EQ(list()->model()->rowCount(), 5);
    EXPECT_EQ(header()->text(), QStringLiteral("2 unread"));
    EXPECT_TRUE(button()->isEnabled());
    EXPECT_FALSE(controller->rootView()->emptyTextField()->isVisible());
    const QImage pane = controller->grab().toImage();
    save(pane, "pane");
    // The header's count and an unread row's text read at 4.5 to 1, as painted.
    EXPECT_GE(inkContrast(pane, header()->geometry().intersected(QRect(header()->pos(), header()->sizeHint()))), 4.5);
    // visualRect() answers in viewport coordinates while the picture covers the whole controller,
    // so the corner is mapped across before sampling. The strip starts 86 to the right and 15 down
    // inside row 0, is 20 high, and leaves out 120 of the row's width.
    const QRect unread = list()->visualRect(list()->model()->index(0, 0));
    const QPoint unreadText = list()->viewport()->mapTo(controller, unread.topLeft() + QPoint(86, 15));
    EXPECT_GE(inkContrast(pane, QRect(unreadText, QSize(unread.width() - 120, 20))), 4.5);

    // A click opens the event: its issue goes to the window, it becomes read, and the row
    // shows the selected look.
    const QRect second = list()->visualRect(list()->model()->index(1, 0));
    // Row 1 is one of the two unread events, so the count goes from 2 to 1. No wait stands between
    // the click and the next checks: the delegate call, the read mark and the header must all
    // follow within the click itself.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(delegate->selected, QStringList{QStringLiteral("ZUV-6")});
    EXPECT_EQ(header()->text(), QStringLiteral("1 unread"));
    EXPECT_EQ(list()->selectionModel()->selectedRows().value(0).row(), 1);
    QTest::qWait(50);
    save(controller->grab().toImage(), "selected");

    QTest::mouseClick(button(), Qt::LeftButton);
    EXPECT_EQ(header()->text(), QStringLiteral("0 unread"));
    EXPECT_FALSE(button()->isEnabled());
    EXPECT_EQ(list()->selectionModel()->selectedRows().value(0).row(), 1) << "the selected row stays selected";
    // With nothing left unread the header is in the regular weight.
    EXPECT_EQ(header()->font().weight(), Appearance::font(Appearance::FontFace::regular, 13).weight());
}

TEST_P(EventsViewTest, RowsAreMeasuredOncePerEventAndAnEmptyListSaysSo)
{
    // Shown before there are events, so the empty state is seen first and the rows must then
    // appear in a pane that is already open.
    show();
    EXPECT_TRUE(controller->rootView()->emptyTextField()->isVisible());
    EXPECT_EQ(header()->text(), QStringLiteral("0 unread"));
    save(controller->grab().toImage(), "empty");

    Event *longOne = makeEvent(1, QStringLiteral("ZUV-1"), 1, false,
        QStringLiteral("Dana Reyes commented: the board should keep its columns in the order the site gives, and the "
                       "backlog should open where it was left the last time"));
    makeEvent(2, QStringLiteral("ZUV-2"), 2, false, QStringLiteral("Short"));
    ASSERT_TRUE(main().save());
    // Nothing asks the pane to reload here; the save alone has to bring the rows in, within 3
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list()->model()->rowCount() == 2; }, 3000)) << "new events come in";
    EXPECT_FALSE(controller->rootView()->emptyTextField()->isVisible());

    const int longHeight = list()->visualRect(list()->model()->index(0, 0)).height();
    const int shortHeight = list()->visualRect(list()->model()->index(1, 0)).height();
    // A one-line title gives a row of 87.
    EXPECT_EQ(shortHeight, 15 + 22 + 50) << "one line of text";
    EXPECT_GT(longHeight, shortHeight);
    // Measured heights are kept under the event's id as text, so id 1 is found under "1".
    EXPECT_EQ(controller->cellView()->heightCache().value(QStringLiteral("1")), longHeight);

    // Read, the row keeps its height.
    longOne->setRead(true);
    QTest::qWait(50);
    EXPECT_EQ(list()->visualRect(list()->model()->index(0, 0)).height(), longHeight);

    // Without an account type the size hint for row 0 falls back to the fixed height, although a
    // height was measured for that event earlier. The delegate is asked directly, so no layout
    // pass has to come first.
    presenter->setAccountType(std::nullopt);
    EXPECT_EQ(controller->cellView()->sizeHint({}, list()->model()->index(0, 0)).height(),
        EventTableCellView::unmodelledHeight);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, EventsViewTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
