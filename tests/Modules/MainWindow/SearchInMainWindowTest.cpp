// Searching from the main window of the demo site, as a person does it: a search typed in
// the toolbar and ended again, the content around it, and a list kept from it; and the sort
// and grouping each content of the window keeps as others are shown.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Kanban/KanbanPresenter.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/Views/SearchViewController.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"

#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QStringList keysOf(const IssueOutlineModel *rows)
{
    QStringList keys;
    for (int section = 0; rows && section < rows->sectionCount(); ++section)
        for (const Issue *issue : rows->issuesInSection(section))
            keys.append(issue->key());
    return keys;
}

class SearchInMainWindowTest : public StoreScreenTest
{
protected:
    SearchInMainWindowTest() : StoreScreenTest(u"SearchInMainWindow"_s) { }

    void TearDown() override
    {
        // The site's last answers (a move, its rank, the synchronisation after them) are let
        // in while the store they are saved to is still there.
        QTest::qWait(300);
        m_wireframe.reset();
        QTest::qWait(100);
        StoreScreenTest::TearDown();
    }

    // The main window on the demo site, its sidebar loaded.
    void open()
    {
        m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
        controller = m_wireframe->createMainWindow(nullptr);
        window = controller->window();
        window->resize(1240, 700);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        presenter = controller->presenter().get();
        mainView = std::dynamic_pointer_cast<MainViewPresenter>(presenter->mainViewPresenter()).get();
        ASSERT_TRUE(mainView);
        // The sidebar has loaded its groups and the site's boards.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return board(2) != nullptr
                    && mainView->viewMode() == MainViewViewMode::none(MainViewViewState::noSelection());
            },
            10000));
    }

    ManagedObjectContext &context() const { return *m_stack->mainManagedObjectContext(); }

    template<class Entity> Entity *first(const QString &format, const QVariantList &arguments) const
    {
        FetchRequest request(Entity::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        const auto found = context().fetch<Entity>(request);
        return found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
    }
    Board *board(qint64 id) const { return first<Board>(u"id == %@"_s, { id }); }
    IssueList *list(const QString &name) const
    {
        const auto all = context().fetch<IssueList>(FetchRequest(IssueList::entityName()));
        for (IssueList *list : all ? all.value() : QList<IssueList *>())
            if (list->name() == name)
                return list;
        return nullptr;
    }

    // The text typed in the toolbar's field and Return pressed; true once both answers came.
    bool search(const QString &text)
    {
        QLineEdit *field = controller->searchField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return QTest::qWaitFor([&] { return searchPresenter()->state() != SearchResultsState::loading; }, 10000);
    }

    // The field emptied with its clear button.
    void clearSearchField()
    {
        QLineEdit *field = controller->searchField();
        for (QToolButton *button : field->findChildren<QToolButton *>())
            if (button->defaultAction() && button->defaultAction()->objectName() == u"_q_qlineeditclearaction"_s)
                return button->click();
        ADD_FAILURE() << "the field has no clear button";
    }

    bool shows(const MainViewViewMode &mode, int milliseconds = 20000)
    {
        return QTest::qWaitFor([&] { return mainView->viewMode() == mode; }, milliseconds);
    }
    KanbanPresenter *kanban() const { return dynamic_cast<KanbanPresenter *>(mainView->kanbanModule()); }
    BacklogPresenter *backlog() const { return dynamic_cast<BacklogPresenter *>(mainView->backlogModule()); }
    // Whether every column of the board shows its cards by rank.
    bool columnsByRank() const
    {
        const KanbanPresenter *board = kanban();
        if (!board || board->columnPresenters().isEmpty())
            return false;
        return std::all_of(board->columnPresenters().cbegin(), board->columnPresenters().cend(),
            [](const auto &column) { return column->arrayController()->isSortedBy(u"lexoRank"_s); });
    }
    SortByGroupByMenu &menu() const { return *controller->sortByGroupByMenu(); }
    // The menu entry titled as the item chosen, as a click does.
    template<class Menu, class Item> static void choose(Menu &menu, const Item &item, void (Menu::*action)(qsizetype))
    {
        for (qsizetype i = 0; i < menu.entries().size(); ++i)
            if (menu.entries().at(i).title == item.title())
                return (menu.*action)(i);
        ADD_FAILURE() << "no entry " << item.title().toStdString();
    }
    void groupBy(GroupByMenuItem::Case item)
    {
        choose(menu().groupByMenu(), GroupByMenuItem(item, true), &GroupByMenu::didSelectGroupByItemAction);
    }
    void sortBy(SortByMenuItem::Case item)
    {
        choose(menu().sortByMenu(), SortByMenuItem(item, true), &SortByMenu::didSelectOrderByItemAction);
    }
    // The key paths the backlog's rows are ordered by, its grouping first.
    QStringList backlogOrder() const
    {
        QStringList keyPaths;
        for (const SortDescriptor &descriptor : backlog()->results()->fetchRequest().sortDescriptors())
            keyPaths.append(descriptor.keyPath);
        return keyPaths;
    }

    SearchPresenter *searchPresenter() const { return dynamic_cast<SearchPresenter *>(mainView->searchPresenter().get()); }
    IssueListPresenter *issueListPresenter() const
    {
        return dynamic_cast<IssueListPresenter *>(mainView->issueListPresenter().get());
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
    MainWindowController *controller = nullptr;
    QMainWindow *window = nullptr;
    MainWindowPresenter *presenter = nullptr;
    MainViewPresenter *mainView = nullptr;
};

// A list kept from a search holds the search's query, the phrase's quotes included, and is
// named as asked, the searched text by default.
TEST_P(SearchInMainWindowTest, AListKeptFromASearchHoldsItsQueryUnderTheNameAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(search(u"\"web page\""_s));
    ASSERT_TRUE(keysOf(searchPresenter()->results()).contains(u"ZUV-17"_s));

    auto *results = qobject_cast<SearchViewController *>(searchPresenter()->viewController());
    ASSERT_TRUE(results);
    results->createNewListFromSearch();
    auto *ask = window->findChild<QInputDialog *>(u"SearchView.listNameDialog"_s);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->textValue(), u"\"web page\""_s);
    ask->setTextValue(u"Web pages"_s);
    ask->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(u"Web pages"_s) != nullptr; }, 2000));

    presenter->sidebarDidSelectIssueList(list(u"Web pages"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keysOf(issueListPresenter()->results()).contains(u"ZUV-17"_s); }, 10000))
        << keysOf(issueListPresenter()->results()).join(u' ').toStdString();
    save(window->grab().toImage(), "listFromSearch");
}

// A board shown again after a search shows its cards by rank, as the Sort menu says, so that
// a card dragged within a column is ranked; its backlog takes drops into its sprints.
TEST_P(SearchInMainWindowTest, ABoardAfterASearchIsInItsOwnOrderAndTakesDrops)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The Scrum board's backlog, after a search, moves a dropped issue into a sprint.
    Board *scrum = board(1);
    presenter->sidebarDidSelectBoard(scrum, false);
    ASSERT_TRUE(shows(MainViewViewMode::kanban(scrum)));
    presenter->showBacklogView();
    ASSERT_TRUE(shows(MainViewViewMode::backlogBoard(scrum)));
    ASSERT_TRUE(search(u"export"_s));
    EXPECT_EQ(window->windowTitle(), u"Search: export"_s) << "not the board's name";
    presenter->sidebarDidSelectBoard(scrum, false);
    ASSERT_TRUE(shows(MainViewViewMode::kanban(scrum)));
    EXPECT_EQ(window->windowTitle(), scrum->name());
    presenter->showBacklogView();
    ASSERT_TRUE(shows(MainViewViewMode::backlogBoard(scrum)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backlog()->results() && backlog()->results()->sectionCount() > 1; }, 5000));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(GroupByMenuItem::Case::sprint, true)) << "its grouping, not none";
    IssueOutlineModel *sections = backlog()->results();
    const int backlogSection = sections->sectionCount() - 1;
    ASSERT_FALSE(sections->issuesInSection(backlogSection).isEmpty());
    Issue *moved = sections->issuesInSection(backlogSection).first();
    const qint64 firstSprint = sections->sectionNameAt(0).toLongLong();
    QMimeData drag;
    ASSERT_TRUE(backlog()->writeDrag({ moved }, &drag));
    QObject outline;
    EXPECT_TRUE(backlog()->acceptDrop(&drag, &outline, 0, 0)) << "a drop into the first sprint is taken";
    EXPECT_TRUE(window->findChildren<QMessageBox *>().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return moved->sprint() && moved->sprint()->id() == firstSprint; }, 5000));

    // The Support board, shown again after a search, shows its cards by rank.
    Board *support = board(2);
    presenter->sidebarDidSelectBoard(support, false);
    ASSERT_TRUE(shows(MainViewViewMode::kanban(support)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return columnsByRank(); }, 5000));
    ASSERT_TRUE(search(u"export"_s));
    presenter->sidebarDidSelectBoard(support, false);
    ASSERT_TRUE(shows(MainViewViewMode::kanban(support)));
    EXPECT_TRUE(columnsByRank()) << "not in the search's order";
    EXPECT_EQ(presenter->sortBy(), SortByMenuItem(SortByMenuItem::Case::rank, true));
}

// A list's grouping stays with it through a search; clearing the search with the field's
// clear button gives back the list, its title and its grouping.
TEST_P(SearchInMainWindowTest, TheClearedSearchGivesBackTheListWithItsTitleAndGrouping)
{
    ASSERT_NO_FATAL_FAILURE(open());
    IssueList *watching = list(u"Watching"_s);
    ASSERT_TRUE(watching);
    presenter->sidebarDidSelectIssueList(watching);
    ASSERT_TRUE(shows(MainViewViewMode::issueList(watching)));
    groupBy(GroupByMenuItem::Case::status);
    ASSERT_EQ(issueListPresenter()->results()->sectionKeyPath(), u"status.id"_s);

    ASSERT_TRUE(search(u"labels"_s));
    EXPECT_EQ(window->windowTitle(), u"Search: labels"_s);
    clearSearchField();
    ASSERT_TRUE(shows(MainViewViewMode::issueList(watching)));
    EXPECT_EQ(window->windowTitle(), u"Watching"_s);
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(GroupByMenuItem::Case::status, true));
    EXPECT_EQ(issueListPresenter()->results()->sectionKeyPath(), u"status.id"_s);

    // As the issue's user did it: search, clear, then choose the list again.
    ASSERT_TRUE(search(u"labels"_s));
    presenter->sidebarDidSelectIssueList(watching);
    ASSERT_TRUE(shows(MainViewViewMode::issueList(watching)));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(GroupByMenuItem::Case::status, true));
    EXPECT_EQ(issueListPresenter()->results()->sectionKeyPath(), u"status.id"_s);
    save(window->grab().toImage(), "listAfterSearch");
}

// Each content keeps its own sort and grouping in the window: the Scrum board's backlog is
// by sprint, unless chosen otherwise for it, after the Support board (which has no sprints)
// was grouped by status and by what the user chose there; a content shown the first time
// takes the defaults, and each gets its own choices back.
TEST_P(SearchInMainWindowTest, EachContentKeepsItsOwnSortAndGrouping)
{
    ASSERT_NO_FATAL_FAILURE(open());
    Board *scrum = board(1);
    Board *support = board(2);
    const auto showBacklogOf = [&](Board *board) {
        presenter->sidebarDidSelectBoard(board, false);
        if (mainView->viewMode() != MainViewViewMode::backlogBoard(board)) {
            ASSERT_TRUE(shows(MainViewViewMode::kanban(board)));
            presenter->showBacklogView();
        }
        ASSERT_TRUE(shows(MainViewViewMode::backlogBoard(board)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return backlog()->results() != nullptr; }, 5000));
    };
    const auto backlogKeyPath = [&] { return backlog()->results()->sectionKeyPath(); };
    using G = GroupByMenuItem::Case;
    const auto groupedBy = [&] { return presenter->groupBy() ? std::optional(presenter->groupBy()->value()) : std::nullopt; };

    ASSERT_NO_FATAL_FAILURE(showBacklogOf(scrum));
    EXPECT_EQ(backlogKeyPath(), u"sprint.id"_s);
    // The Support board, once synchronised, is shown again: it is grouped by status.
    presenter->sidebarDidSelectBoard(support, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return support->hasBeenFullySyncedOnce(); }, 20000));
    presenter->sidebarDidSelectBoard(scrum, false);
    ASSERT_NO_FATAL_FAILURE(showBacklogOf(support));
    EXPECT_EQ(groupedBy(), G::status);
    EXPECT_EQ(backlogKeyPath(), u"status.id"_s);

    ASSERT_NO_FATAL_FAILURE(showBacklogOf(scrum));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(G::sprint, true)) << "not the Support board's status";
    EXPECT_EQ(backlogKeyPath(), u"sprint.id"_s);

    // Choices made for one content come back with it and reach no other.
    groupBy(G::epic);
    ASSERT_EQ(backlogKeyPath(), u"epic.name"_s);
    ASSERT_NO_FATAL_FAILURE(showBacklogOf(support));
    EXPECT_EQ(groupedBy(), G::status);
    groupBy(G::priority);
    menu().sortByMenu().didSelectAscendingItemAction();
    ASSERT_EQ(backlogKeyPath(), u"priority.id"_s);
    ASSERT_NO_FATAL_FAILURE(showBacklogOf(scrum));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(G::epic, true));
    EXPECT_EQ(presenter->sortBy(), SortByMenuItem(SortByMenuItem::Case::rank, true));
    EXPECT_EQ(backlogKeyPath(), u"epic.name"_s);

    IssueList *watching = list(u"Watching"_s);
    ASSERT_TRUE(watching);
    presenter->sidebarDidSelectIssueList(watching);
    ASSERT_TRUE(shows(MainViewViewMode::issueList(watching)));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(G::sprint, true)) << "a list shown the first time";
    EXPECT_EQ(presenter->sortBy(), SortByMenuItem(SortByMenuItem::Case::rank, true));
    ASSERT_NO_FATAL_FAILURE(showBacklogOf(support));
    EXPECT_EQ(presenter->groupBy(), GroupByMenuItem(G::priority, true));
    EXPECT_EQ(presenter->sortBy(), SortByMenuItem(SortByMenuItem::Case::rank, false));
    EXPECT_EQ(backlogKeyPath(), u"priority.id"_s);
}

// A board's columns and its backlog are one content: a sort chosen in either view is the
// order of both, as the menu says when the other view is chosen.
TEST_P(SearchInMainWindowTest, ABoardsColumnsAndBacklogFollowASortChosenInEither)
{
    ASSERT_NO_FATAL_FAILURE(open());
    Board *scrum = board(1);
    presenter->sidebarDidSelectBoard(scrum, false);
    ASSERT_TRUE(shows(MainViewViewMode::kanban(scrum)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return columnsByRank() && backlog()->results(); }, 5000));
    sortBy(SortByMenuItem::Case::priority);
    ASSERT_FALSE(columnsByRank());
    presenter->showBacklogView();
    ASSERT_TRUE(shows(MainViewViewMode::backlogBoard(scrum)));
    EXPECT_EQ(backlogOrder(), QStringList({ u"sprint.id"_s, u"priority.id"_s }));

    sortBy(SortByMenuItem::Case::rank);
    ASSERT_EQ(backlogOrder(), QStringList({ u"sprint.id"_s, u"lexoRank"_s }));
    presenter->showBoardView();
    ASSERT_TRUE(shows(MainViewViewMode::kanban(scrum)));
    EXPECT_TRUE(columnsByRank());
}

INSTANTIATE_TEST_SUITE_P(Light, SearchInMainWindowTest, ::testing::Values(false),
    [](const ::testing::TestParamInfo<bool> &) { return "Light"; });

} // namespace
