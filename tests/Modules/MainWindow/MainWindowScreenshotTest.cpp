/*
 * Drives the main window against the demo site's client over the test store, saving a picture at
 * each stage and checking contrast, fit and visible state. A test gets its window from the
 * wireframe held by the fixture, waits until the boards it needs are in the store, then acts
 * through the presenter, the controller or simulated input. Synchronisation and layout finish
 * later on the event loop, so the order is action, bounded wait for a condition, short settling
 * time, then grab. Each test is run for both values of a bool parameter.
 */
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"
#include "ContrastRatio.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Model/Event.h"
#include "Modules/Events/EventsPresenter.h"
#include "Modules/Events/Views/EventsView.h"
#include "Modules/Events/Views/EventsViewController.h"
#include "Modules/EventsNotifier/EventsNotifierInteractor.h"
#include "Modules/EventsNotifier/EventsNotifierWireframe.h"
#include "UI/BadgeButton.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Store/CoreDataStackController.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QTabBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The main window the program opens against the demo site, built by its wireframe with the
// sidebar and the central view: it synchronises the boards and projects, shows the Scrum
// board after its first synchronisation, and an issue in the detail pane. Light and dark.
class MainWindowScreenshotTest : public StoreScreenTest
{
protected:
    MainWindowScreenshotTest() : StoreScreenTest(QStringLiteral("MainWindow")) { }

    void TearDown() override
    {
        // The fixture lets go of the wireframe before the base class's tear-down, so that what it
        // holds can go while the store is still there.
        m_wireframe.reset();
        // Runs the event loop for a moment, because objects released with deleteLater() are
        // destroyed only when their deferred events are handled.
        QTest::qWait(20);
        StoreScreenTest::TearDown();
    }

    // First object of type T in the main context that matches the predicate, or nullptr. A failed
    // fetch and an empty result look the same to the caller. The request sets no sort order, so
    // the predicate should match one object at most.
    template <class T>
    T *stored(const QString &format, const QVariantList &arguments)
    {
        FetchRequest request(T::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        const auto found = m_stack->mainManagedObjectContext()->fetch<T>(request);
        return found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
    }

    // The main window against the demo site, shown at the size; the Scrum board once the
    // sidebar's synchronisation brought it.
    MainWindowController *openMainWindow(QSize size, Board *&board)
    {
        // Kept in the fixture rather than in a local, so that the wireframe outlives this helper
        // and stays alive for the whole test.
        m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
        MainWindowController *controller = m_wireframe->createMainWindow(nullptr);
        // Sized before it is shown, so the first exposed layout already has the size of the
        // pictures.
        controller->window()->resize(size);
        controller->showWindow();
        // EXPECT is used here because the fatal ASSERT macros return without a value, which a
        // function returning a pointer can't do. Execution therefore continues after a failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        // The lambda assigns and tests at once: each poll fetches again and leaves the result in
        // the caller's board. After a timeout of 10 s board is still null, so callers assert it
        // before using it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (board = stored<Board>(QStringLiteral("id == %@"), { 1 })); }, 10000));
        return controller;
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
};

// Two pictures: the window before anything is chosen, then the board with an issue open in the
// detail pane.
TEST_P(MainWindowScreenshotTest, TheDemoSiteInTheMainWindow)
{
    // The sidebar's synchronisation brings the site's boards.
    Board *board = nullptr;
    MainWindowController *controller = openMainWindow(QSize(1360, 820), board);
    ASSERT_TRUE(board);
    QMainWindow *window = controller->window();
    QTest::qWait(200);
    const QImage start = window->grab().toImage();
    save(start, "start");
    // The streamed message is evaluated only when the expectation fails, so the second
    // faintTexts() call costs nothing in a passing run.
    EXPECT_TRUE(ScreenshotGallery::faintTexts(window, start).isEmpty()) << qPrintable(ScreenshotGallery::faintTexts(window, start).join(u"\n"));

    MainWindowPresenter *presenter = controller->presenter().get();
    // Calls what a choice in the sidebar would report, so the test doesn't depend on where the
    // board's row lies.
    presenter->sidebarDidSelectBoard(board, false);
    // The first synchronisation is awaited before the view mode, so the later checks of the title,
    // the segments and the issue run on a board whose data has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->hasBeenFullySyncedOnce(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zuvo Desktop Scrum"));
    EXPECT_TRUE(controller->isBoardSegmentEnabled());
    EXPECT_TRUE(controller->isBacklogSegmentEnabled());

    Issue *issue = stored<Issue>(QStringLiteral("key == %@"), { QStringLiteral("ZUV-6") });
    ASSERT_NE(issue, nullptr);
    presenter->selectIssue(issue);
    // No notifier is created in this test, so the badge is given a number by hand to appear in the
    // picture.
    controller->setEventsBadge(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible(); }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(presenter->currentIssueDetailPresenter()->issue(), issue);
    const QImage shown = window->grab().toImage();
    save(shown, "board");
    EXPECT_TRUE(ScreenshotGallery::faintTexts(window, shown).isEmpty()) << qPrintable(ScreenshotGallery::faintTexts(window, shown).join(u"\n"));
}

// With a desktop's larger default font the toolbar, the quick-filter bar and the board's
// controls show their texts whole and nothing lies outside the window.
TEST_P(MainWindowScreenshotTest, TheBoardAtALargerFont)
{
    // A named object, so it lives until the end of the test; an unnamed temporary would be gone
    // before the window is built. It comes first so that the widgets are created while it is in
    // effect.
    const ScreenshotGallery::LargerFont larger;
    Board *board = nullptr;
    MainWindowController *controller = openMainWindow(QSize(1360, 820), board);
    ASSERT_TRUE(board);
    QMainWindow *window = controller->window();
    MainWindowPresenter *presenter = controller->presenter().get();
    presenter->sidebarDidSelectBoard(board, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    QTest::qWait(300);
    save(window->grab().toImage(), "larger-font");
    QStringList misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u"\n"));

    // An issue in the detail pane and the activity pane beside it.
    Issue *issue = stored<Issue>(QStringLiteral("key == %@"), { QStringLiteral("ZUV-6") });
    ASSERT_NE(issue, nullptr);
    presenter->selectIssue(issue);
    controller->showEventsPanel();
    // Both panes are awaited together, since they share the unchanged width of 1360 with the board
    // and that tight layout is what gets checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible() && controller->isEventsPanelVisible(); }, 3000));
    QTest::qWait(300);
    save(window->grab().toImage(), "larger-font-detail");
    misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u"\n"));

    // The board's backlog, then a search's results.
    presenter->showBacklogView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::backlogBoard(board); }, 20000));
    QTest::qWait(500);
    save(window->grab().toImage(), "larger-font-backlog");
    misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << "backlog:\n" << qPrintable(misfits.join(u"\n"));
    QLineEdit *field = controller->searchField();
    field->setFocus();
    // The text and Return go to the field as key events, so the search takes the path of a user's
    // typing instead of a direct presenter call.
    QTest::keyClicks(field, QStringLiteral("sync"));
    QTest::keyClick(field, Qt::Key_Return);
    // No condition is polled for the end of the search, so the results get a fixed 1.5 s to arrive
    // and be laid out.
    QTest::qWait(1500);
    save(window->grab().toImage(), "larger-font-search");
    misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << "search:\n" << qPrintable(misfits.join(u"\n"));
}

// The activity pane with the demo site's events (read and unread) beside the board, and a
// second tab that shows the other board.
TEST_P(MainWindowScreenshotTest, TheActivityPaneAndTwoTabs)
{
    // One client serves both the window and the notifier below, which is why this test builds its
    // window itself instead of calling openMainWindow().
    const std::shared_ptr<JiraAPIClient> client = demoSiteClient();
    m_wireframe = std::make_shared<MainWindowWireframe>(client, nullptr);
    MainWindowController *controller = m_wireframe->createMainWindow(nullptr);
    QMainWindow *window = controller->window();
    window->resize(1500, 860);
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The events notifier reads the site's activity into the store.
    EventsNotifierPresenter::Services quiet = EventsNotifierPresenter::defaultServices();
    // Replaces the delivery by a function that does nothing, so the events found are stored
    // without a notification being sent. It must be set before the services are passed to
    // createModule().
    quiet.deliver = [](const UserNotification &) { };
    const auto notifier = EventsNotifierWireframe::createModule(client, quiet);
    notifier->synchronize();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier->interactor()->isPolling(); }, 10000));
    // A failed fetch counts as an empty list through valueOr({}), so it prolongs the wait instead
    // of ending it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Event::findAll(*m_stack->mainManagedObjectContext()).valueOr({}).size() >= 30; }, 5000));

    Board *scrum = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (scrum = stored<Board>(QStringLiteral("id == %@"), { 1 })); }, 10000));
    MainWindowPresenter *presenter = controller->presenter().get();
    presenter->sidebarDidSelectBoard(scrum, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(scrum); }, 20000));
    controller->showEventsPanel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isEventsPanelVisible(); }, 3000));
    auto *events = qobject_cast<EventsViewController *>(presenter->eventsPresenter()->viewController());
    ASSERT_TRUE(events);
    // The store having the events doesn't mean the list shows them yet, so the rows are awaited
    // separately before the unread count is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events->rootView()->tableView()->model()->rowCount() >= 30; }, 5000));
    EXPECT_EQ(events->rootView()->unreadTextField()->text(), QStringLiteral("6 unread"));
    auto *badge = qobject_cast<BadgeButton *>(controller->toolbarItemControl(MainWindowToolbarItem::events));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->badgeValue(), QStringLiteral("6"));

    // A click on the second event opens its issue and reads it.
    QListView *list = events->rootView()->tableView();
    // An item view receives its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click is sent there. Row 1 is the second event, counting from 0.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible(); }, 3000));
    // The clicked event was one of the 6 unread ones, so reading it leaves 5.
    EXPECT_EQ(badge->badgeValue(), QStringLiteral("5"));
    // The pane learns the event's issue from its fetch; until then its rows show their
    // placeholders.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->currentIssueDetailPresenter()->issue() != nullptr; }, 10000));
    QTest::qWait(300);
    const QImage activity = window->grab().toImage();
    save(activity, "activity");
    EXPECT_TRUE(ScreenshotGallery::faintTexts(window, activity).isEmpty())
        << qPrintable(ScreenshotGallery::faintTexts(window, activity).join(u"\n"));
    // The unread header and the first (unread) event's text, painted into the pane.
    QLabel *header = events->rootView()->unreadTextField();
    // Mapped to the window because the picture was grabbed from it and shares its origin.
    const QPoint headerAt = header->mapTo(window, QPoint(0, 0));
    EXPECT_GE(inkContrast(activity, QRect(headerAt, header->sizeHint())), 4.5);
    const QRect first = list->visualRect(list->model()->index(0, 0));
    // The measured strip starts 86 to the right of the row's left edge and is 120 narrower than
    // the row. In a row 400 wide it covers 86 to 366 and leaves out the last 34.
    const QPoint firstText = list->viewport()->mapTo(window, first.topLeft() + QPoint(86, 15));
    EXPECT_GE(inkContrast(activity, QRect(firstText, QSize(first.width() - 120, 20))), 4.5);

    // A second tab shows the other board.
    controller->newWindowForTab();
    MainWindowTabGroup *group = MainWindowTabGroup::of(window);
    ASSERT_TRUE(group);
    // The new tab is expected to be the current one; the next check fails if the group still
    // answers with the first controller.
    MainWindowController *second = MainWindowController::controllerOf(group->currentTab());
    ASSERT_TRUE(second && second != controller);
    // Fetched once without polling, so the second board has to be in the store by now.
    Board *kanban = stored<Board>(QStringLiteral("id == %@"), { 2 });
    ASSERT_TRUE(kanban);
    second->presenter()->sidebarDidSelectBoard(kanban, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->presenter()->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(kanban); }, 20000));
    // Index 1 is the second tab. Its text is polled because it may follow the change of view mode
    // with a delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return group->tabBar()->tabText(1) == kanban->name(); }, 3000));
    QTest::qWait(300);
    // The group is grabbed instead of the window, so that the tab bar is in the picture.
    save(group->grab().toImage(), "tabs");
}

// The lambda turns the parameter into the end of the test's name: false gives "Light" and true
// gives "Dark".
INSTANTIATE_TEST_SUITE_P(LightAndDark, MainWindowScreenshotTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
