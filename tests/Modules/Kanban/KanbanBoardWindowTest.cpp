// The board in the chain of the running program: the main window presenter, the central
// view presenter and the board presenter with its columns. The window's quick-filter bar,
// filter text and sort menu reach the columns, and the loader the columns show on the
// window is hidden again.
#include "../MainWindow/MainWindowTestSupport.h"
#include "BoardModuleFixture.h"

#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"

#include <QMimeData>
#include <QSignalSpy>

namespace {

using BoardViews::BoardModuleTest;

// The quick-filter bar with the sprints and the filter text the test sets.
class Titlebar final : public QuickFiltersTitlebarPresenterProtocol
{
public:
    QList<QuickFilter *> selectedQuickFilters() const override { return {}; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return sprints; }
    std::optional<QStringList> selectedAssignees() const override { return std::nullopt; }
    std::optional<QString> filterText() const override { return text; }

    std::optional<QList<Sprint *>> sprints;
    std::optional<QString> text;
};

class KanbanBoardWindowTest : public BoardModuleTest
{
protected:
    // The window above the board shown by open().
    void connectWindow()
    {
        window->setWindowController(windowController.get(), windowController.get());
        window->setQuickFilterPresenter(titlebar);
        window->setMainViewPresenter(mainViewPresenter, nullptr);
        mainViewPresenter->setDelegate(window);
        mainViewPresenter->setKanbanPresenter(presenter);
        mainViewPresenter->setViewMode(MainViewViewMode::kanban(board));
    }

    void TearDown() override
    {
        // The central view holds the board module; both go before the store.
        mainViewPresenter.reset();
        window.reset();
        BoardModuleTest::TearDown();
    }

    CallLog log = std::make_shared<QStringList>();
    std::unique_ptr<FakeWindowController> windowController = std::make_unique<FakeWindowController>(log);
    std::shared_ptr<Titlebar> titlebar = std::make_shared<Titlebar>();
    std::shared_ptr<MainWindowPresenter> window = std::make_shared<MainWindowPresenter>();
    std::shared_ptr<MainViewPresenter> mainViewPresenter
        = std::make_shared<MainViewPresenter>([] { return QVariant(); });
};

TEST_F(KanbanBoardWindowTest, TheQuickFilterBarTheFilterTextAndTheSortReachEveryColumn)
{
    User *ann = User::insertNew(context());
    ann->setDisplayName(QStringLiteral("Ann"));
    Sprint *sprint = Sprint::insertNew(context());
    sprint->setId(7);
    card(1, QStringLiteral("A-1"), todo)->setAssignee(ann);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), todo)->setSprint(sprint);
    card(4, QStringLiteral("A-4"), progress)->setAssignee(ann);
    card(5, QStringLiteral("A-5"), progress);
    open();
    connectWindow();
    const QStringList all { QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3") };
    ASSERT_EQ(keys(0), all);

    struct Case
    {
        const char *name;
        std::optional<QString> text;
        std::optional<QList<Sprint *>> sprints;
        QStringList assignees;
        QStringList todo, inProgress;
    };
    const QList<Case> cases {
        { "the filter text", QStringLiteral("a-2"), std::nullopt, {}, { QStringLiteral("A-2") }, {} },
        { "the bar's sprints", std::nullopt, QList<Sprint *> { sprint }, {}, { QStringLiteral("A-3") }, {} },
        { "the assignees", std::nullopt, std::nullopt, { ann->displayName() }, { QStringLiteral("A-1") },
            { QStringLiteral("A-4") } },
        { "nothing chosen", std::nullopt, std::nullopt, {}, all, { QStringLiteral("A-4"), QStringLiteral("A-5") } },
    };
    for (const Case &c : cases) {
        titlebar->text = c.text;
        titlebar->sprints = c.sprints;
        window->quickFiltersDidChange({}, c.sprints, c.assignees, c.text);
        EXPECT_EQ(keys(0), c.todo) << c.name;
        EXPECT_EQ(keys(1), c.inProgress) << c.name;
    }

    // The sort menu: by id, descending, in every column; the window answers the choice.
    const SortByMenuItem byId(SortByMenuItem::Case::identifier, false);
    windowController->menu.sortByMenu().setSelectedItem(byId);
    window->sortDidChange(byId, GroupByMenuItem(GroupByMenuItem::Case::status, true));
    EXPECT_EQ(keys(0), (QStringList { QStringLiteral("A-3"), QStringLiteral("A-2"), QStringLiteral("A-1") }));
    EXPECT_EQ(keys(1), (QStringList { QStringLiteral("A-5"), QStringLiteral("A-4") }));
    ASSERT_TRUE(window->sortDescriptor());
    EXPECT_EQ(window->sortDescriptor()->keyPath, byId.sortDescriptor().keyPath);
    EXPECT_EQ(window->quickFilterPresenter(), titlebar);
}

TEST_F(KanbanBoardWindowTest, ASortChosenForAnotherContentLeavesTheBoardInItsOrder)
{
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), todo);
    open();
    connectWindow();
    const QStringList byRank { QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3") };
    ASSERT_EQ(keys(0), byRank);

    // The board stays behind a search, which the window sorts in its own orders.
    mainViewPresenter->setViewMode(MainViewViewMode::search());
    const GroupByMenuItem byStatus(GroupByMenuItem::Case::status, true);
    window->sortDidChange(SortByMenuItem(SortByMenuItem::Case::searchOrder, true), byStatus);
    window->sortDidChange(SortByMenuItem(SortByMenuItem::Case::identifier, false), byStatus);
    mainViewPresenter->setViewMode(MainViewViewMode::kanban(board));
    EXPECT_EQ(keys(0), byRank);

    // Shown again, the board takes the window's choices.
    window->sortDidChange(SortByMenuItem(SortByMenuItem::Case::identifier, false), byStatus);
    EXPECT_EQ(keys(0), (QStringList { QStringLiteral("A-3"), QStringLiteral("A-2"), QStringLiteral("A-1") }));
}

TEST_F(KanbanBoardWindowTest, TheWindowsSortReadsAColumnAgainOnlyWhenItChangesTheOrder)
{
    card(1, QStringLiteral("A-1"), todo);
    card(2, QStringLiteral("A-2"), todo);
    card(3, QStringLiteral("A-3"), progress);
    open();
    connectWindow();
    // Every read of a column's rows, its first or a later one.
    QList<std::shared_ptr<QSignalSpy>> reads;
    for (int c = 0; c < 3; ++c) {
        reads.append(std::make_shared<QSignalSpy>(rows(c), &FetchedResultsModel::contentChanged));
        reads.append(std::make_shared<QSignalSpy>(rows(c), &QAbstractItemModel::modelReset));
    }
    const auto readCount = [&] {
        int count = 0;
        for (const auto &spy : std::as_const(reads))
            count += int(spy->size());
        return count;
    };

    // The sort a board is shown in, applied by the window once the board is chosen: the
    // columns read when their views loaded, in that order already.
    const SortByMenuItem byRank(SortByMenuItem::Case::rank, true);
    window->sortDidChange(byRank, GroupByMenuItem(GroupByMenuItem::Case::status, true));
    EXPECT_EQ(readCount(), 0);
    // Another order reads every column once.
    const SortByMenuItem byId(SortByMenuItem::Case::identifier, false);
    window->sortDidChange(byId, GroupByMenuItem(GroupByMenuItem::Case::status, true));
    EXPECT_EQ(readCount(), 3);
    EXPECT_EQ(keys(0), (QStringList { QStringLiteral("A-2"), QStringLiteral("A-1") }));
}

TEST_F(KanbanBoardWindowTest, TheLoaderAColumnShowsOnTheWindowIsHiddenAgain)
{
    Issue *a = card(1, QStringLiteral("A-1"), todo);
    addTransition(a, 21, progressStatus);
    card(2, QStringLiteral("A-2"), progress);
    open();
    connectWindow();
    const qsizetype mark = log->size();

    // A card moved to In Progress, above A-2: its rank goes out under the loader.
    rows(0)->setSelectionIndex(0);
    std::unique_ptr<QMimeData> data(table(0)->dragData());
    ASSERT_TRUE(data);
    ASSERT_TRUE(table(1)->dragMoveTo(data.get(), table(0), above(1, 0)));
    ASSERT_TRUE(table(1)->dropAt(data.get(), table(0), above(1, 0)));
    columnController(0)->draggingSessionEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->calls(QStringLiteral("rank")).isEmpty(); }));
    settle(150);
    const QStringList calls = log->mid(mark);
    const int shown = int(calls.count(QStringLiteral("showLoader 0")));
    EXPECT_GE(shown, 1);
    EXPECT_EQ(int(calls.count(QStringLiteral("hideLoader"))), shown) << calls.join(u',').toStdString();
}

} // namespace
