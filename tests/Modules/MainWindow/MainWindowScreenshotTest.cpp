#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Store/CoreDataStackController.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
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
        m_wireframe.reset();
        QTest::qWait(20);
        StoreScreenTest::TearDown();
    }

    template <class T>
    T *stored(const QString &format, const QVariantList &arguments)
    {
        FetchRequest request(T::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        const auto found = m_stack->mainManagedObjectContext()->fetch<T>(request);
        return found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
};

TEST_P(MainWindowScreenshotTest, TheDemoSiteInTheMainWindow)
{
    m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
    MainWindowController *controller = m_wireframe->createMainWindow(nullptr);
    QMainWindow *window = controller->window();
    window->resize(1360, 820);
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    // The sidebar's synchronisation brings the site's boards.
    Board *board = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (board = stored<Board>(QStringLiteral("id == %@"), { 1 })); }, 10000));
    QTest::qWait(200);
    save(window->grab().toImage(), "start");

    MainWindowPresenter *presenter = controller->presenter().get();
    presenter->sidebarDidSelectBoard(board, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->hasBeenFullySyncedOnce(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter->mainViewPresenter()->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Zuvo Desktop Scrum"));
    EXPECT_TRUE(controller->isBoardSegmentEnabled());
    EXPECT_TRUE(controller->isBacklogSegmentEnabled());

    Issue *issue = stored<Issue>(QStringLiteral("key == %@"), { QStringLiteral("ZUV-6") });
    ASSERT_NE(issue, nullptr);
    presenter->selectIssue(issue);
    controller->setEventsBadge(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->isIssueDetailVisible(); }, 3000));
    QTest::qWait(300);
    EXPECT_EQ(presenter->currentIssueDetailPresenter()->issue(), issue);
    save(window->grab().toImage(), "board");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, MainWindowScreenshotTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Dark" : "Light"; });

} // namespace
