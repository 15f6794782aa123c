/*
 * Opens the central view in a window, has its presenter show a board over the demo site's client,
 * and saves images of what appears. Each test stores a board, builds the module through its
 * wireframe, places the view controller in a window with open, and turns the event loop before it
 * looks at the result. The offline test hands the wireframe a reachability without a connection
 * instead of none at all. Both tests run once for the light and once for the dark appearance.
 */
#include "MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Model/Board.h"
#include "Model/ZuvoModel.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewView.h"
#include "Modules/MainView/Views/MainViewViewController.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Store/CoreDataStackController.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// The central view built by its wireframe, in a window, while it synchronises the demo
// site's board in full: its progress, then the board; and a first selection offline.
class MainViewScreenshotTest : public StoreScreenTest
{
protected:
    MainViewScreenshotTest() : StoreScreenTest(QStringLiteral("MainView")) { }

    void TearDown() override
    {
        // The fixture lets go of the presenters before the base class cleans up, so the order of
        // these two calls matters.
        m_presenters.clear();
        StoreScreenTest::TearDown();
    }

    // A window holding the module's view controller.
    MainViewViewController *open(const std::shared_ptr<MainViewPresenter> &presenter)
    {
        m_presenters.append(presenter);
        auto *controller = dynamic_cast<MainViewViewController *>(presenter->viewController());
        EXPECT_NE(controller, nullptr);
        auto *window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Zuvo"));
        window->resize(900, 560);
        // The window now owns the controller and deletes it with itself. Setting a parent hides a
        // widget, so this has to come before the window is shown, which then shows the controller
        // too.
        controller->setParent(window);
        controller->setGeometry(window->rect());
        window->show();
        m_windows.append(window);
        return controller;
    }

    // The board gets an id and a name but no columns, so the columns a test finds later must come
    // from the synchronisation.
    Board *storedBoard(qint64 id)
    {
        ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
        Board *board = Board::insertNew(context);
        board->setId(id);
        board->setName(QStringLiteral("Zuvo Desktop Scrum"));
        EXPECT_TRUE(context.save().ok());
        return board;
    }

    QList<std::shared_ptr<MainViewPresenter>> m_presenters;
    // A window deletes itself when it is closed, and its QPointer then turns null. The destructor
    // can therefore delete every entry, as deleting null does nothing.
    QList<QPointer<QWidget>> m_windows;

public:
    ~MainViewScreenshotTest() override
    {
        for (const auto &window : std::as_const(m_windows))
            delete window.data();
    }
};

TEST_P(MainViewScreenshotTest, TheFullBoardChainAgainstTheDemoSiteWithItsProgress)
{
    Board *board = storedBoard(1);
    auto presenter = MainViewWireframe::createModule(demoSiteClient(), nullptr);
    MainViewViewController *controller = open(presenter);
    MainViewView *view = controller->rootView();

    // Between the steps the event loop turns: look at the area each time.
    QImage progress;
    QStringList texts;
    QTimer watcher;
    // An interval of 0 fires whenever the event loop has handled its pending events, so
    // short-lived steps are less likely to be missed.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString text = view->currentStateTextField()->text();
        // Only changes are kept: a text seen on several turns in a row is listed once.
        if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
            texts.append(text);
        // The image is taken once, the first time the value has reached 5; from then on it is no
        // longer null.
        if (progress.isNull() && view->progressIndicator()->isVisible() && view->progressValue() >= 5)
            progress = controller->window()->grab().toImage();
    });
    watcher.start();
    presenter->showBoard(board);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    watcher.stop();
    QTest::qWait(50);

    EXPECT_GE(texts.size(), 5) << "the steps showed one after another: " << qPrintable(texts.join(u" | "));
    EXPECT_TRUE(texts.first().startsWith(u"0%")) << qPrintable(texts.first());
    save(progress, "progress");

    // The board fills the area: its columns in order, with their cards counted.
    QWidget *shown = view->mainView();
    ASSERT_NE(shown, nullptr) << "the board fills the area";
    EXPECT_TRUE(shown->isVisible());
    QList<KanbanColumnView *> columnViews = shown->findChildren<KanbanColumnView *>();
    // findChildren follows the object tree, not the screen. Each position is mapped to the shared
    // ancestor, because x alone is relative to a column's own parent.
    std::sort(columnViews.begin(), columnViews.end(), [shown](const QWidget *a, const QWidget *b) {
        return a->mapTo(shown, QPoint()).x() < b->mapTo(shown, QPoint()).x();
    });
    QStringList columns;
    for (const KanbanColumnView *column : std::as_const(columnViews))
        columns.append(QStringLiteral("%1 (%2)").arg(column->columnNameTextField()->text(),
                                                     column->numberOfIssuesTextField()->text()));
    // These names and counts come from the demo site's data and have to change with it.
    EXPECT_EQ(columns.join(u", "), QStringLiteral("To Do (4), In Progress (3), In Review (2), Testing (2), Done (3)"));
    save(controller->window()->grab().toImage(), "board");
}

TEST_P(MainViewScreenshotTest, AFirstSelectionOfflineSaysThatTheSiteCannotBeReached)
{
    Board *board = storedBoard(1);
    auto offline = std::make_shared<FakeReachability>();
    // The connection is taken away before the module is built, so the first selection already
    // meets it.
    offline->current = NetworkConnection::none;
    auto presenter = MainViewWireframe::createModule(demoSiteClient(), offline);
    MainViewViewController *controller = open(presenter);
    presenter->showBoard(board);
    QTest::qWait(50);
    EXPECT_EQ(presenter->viewMode(), MainViewViewMode::none(MainViewViewState::notReachable()));
    EXPECT_FALSE(controller->rootView()->progressIndicator()->isVisible());
    save(controller->window()->grab().toImage(), "offline");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, MainViewScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
