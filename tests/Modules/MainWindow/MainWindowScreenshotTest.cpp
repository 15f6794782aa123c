#include "../MainView/MainViewTestSupport.h"
#include "ScreenshotGallery.h"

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
class MainWindowScreenshotTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders { m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new")) },
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        CoreDataStackController::setCurrent(m_stack.get());
        m_palette = QApplication::palette();
        m_style = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(GetParam() ? ScreenshotGallery::darkPalette() : ScreenshotGallery::lightPalette());
    }

    void TearDown() override
    {
        m_wireframe.reset();
        QTest::qWait(20);
        QApplication::setPalette(m_palette);
        QApplication::setStyle(QStyleFactory::create(m_style));
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    void save(const QImage &image, const char *moment) const
    {
        ASSERT_FALSE(image.isNull());
        const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        const QString name = QStringLiteral("MainWindow-%1-%2.png").arg(QLatin1String(moment), GetParam() ? u"dark" : u"light");
        EXPECT_TRUE(image.save(QDir(folder).filePath(name)));
    }

    template <class T>
    T *stored(const QString &format, const QVariantList &arguments)
    {
        FetchRequest request(T::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        const auto found = m_stack->mainManagedObjectContext()->fetch<T>(request);
        return found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
    }

    std::unique_ptr<CoreDataStackController> m_stack;
    std::shared_ptr<MainWindowWireframe> m_wireframe;

private:
    QTemporaryDir m_dir;
    QPalette m_palette;
    QString m_style;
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
