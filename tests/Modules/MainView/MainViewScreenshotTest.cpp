#include "MainViewTestSupport.h"
#include "ScreenshotGallery.h"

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

// Saves the image where ZUVO_SCREENSHOTS_DIR points, when it is set, named as the
// gallery names its pages.
void save(const QImage &image, const QString &name)
{
    ASSERT_FALSE(image.isNull()) << qPrintable(name);
    const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

// The central view built by its wireframe, in a window, while it synchronises the demo
// site's board in full: its progress, then the board; and a first selection offline.
class MainViewScreenshotTest : public ::testing::TestWithParam<bool>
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
        QApplication::setPalette(dark() ? ScreenshotGallery::darkPalette() : ScreenshotGallery::lightPalette());
    }

    void TearDown() override
    {
        m_presenters.clear();
        QApplication::setPalette(m_palette);
        QApplication::setStyle(QStyleFactory::create(m_style));
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    bool dark() const { return GetParam(); }
    QString name(const char *moment) const
    {
        return QStringLiteral("MainView-%1-%2").arg(QLatin1String(moment), dark() ? u"dark" : u"light");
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
        controller->setParent(window);
        controller->setGeometry(window->rect());
        window->show();
        m_windows.append(window);
        return controller;
    }

    Board *storedBoard(qint64 id)
    {
        ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
        Board *board = Board::insertNew(context);
        board->setId(id);
        board->setName(QStringLiteral("Zuvo Desktop Scrum"));
        EXPECT_TRUE(context.save().ok());
        return board;
    }

    std::unique_ptr<CoreDataStackController> m_stack;
    QList<std::shared_ptr<MainViewPresenter>> m_presenters;
    QList<QPointer<QWidget>> m_windows;

private:
    QTemporaryDir m_dir;
    QPalette m_palette;
    QString m_style;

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
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        const QString text = view->currentStateTextField()->text();
        if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
            texts.append(text);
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
    save(progress, name("progress"));

    // The board fills the area: its columns in order, with their cards counted.
    QWidget *shown = view->mainView();
    ASSERT_NE(shown, nullptr) << "the board fills the area";
    EXPECT_TRUE(shown->isVisible());
    QList<KanbanColumnView *> columnViews = shown->findChildren<KanbanColumnView *>();
    std::sort(columnViews.begin(), columnViews.end(), [shown](const QWidget *a, const QWidget *b) {
        return a->mapTo(shown, QPoint()).x() < b->mapTo(shown, QPoint()).x();
    });
    QStringList columns;
    for (const KanbanColumnView *column : std::as_const(columnViews))
        columns.append(QStringLiteral("%1 (%2)").arg(column->columnNameTextField()->text(),
                                                     column->numberOfIssuesTextField()->text()));
    EXPECT_EQ(columns.join(u", "), QStringLiteral("To Do (4), In Progress (3), In Review (2), Testing (2), Done (3)"));
    save(controller->window()->grab().toImage(), name("board"));
}

TEST_P(MainViewScreenshotTest, AFirstSelectionOfflineSaysThatTheSiteCannotBeReached)
{
    Board *board = storedBoard(1);
    auto offline = std::make_shared<FakeReachability>();
    offline->current = NetworkConnection::none;
    auto presenter = MainViewWireframe::createModule(demoSiteClient(), offline);
    MainViewViewController *controller = open(presenter);
    presenter->showBoard(board);
    QTest::qWait(50);
    EXPECT_EQ(presenter->viewMode(), MainViewViewMode::none(MainViewViewState::notReachable()));
    EXPECT_FALSE(controller->rootView()->progressIndicator()->isVisible());
    save(controller->window()->grab().toImage(), name("offline"));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, MainViewScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
