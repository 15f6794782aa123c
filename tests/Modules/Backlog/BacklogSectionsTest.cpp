// The sections of the backlog from a store: their order, titles and badges, the issues of
// each in rank order (unsaved changes of the main context included), the groupings of the
// window's group menu and the quick-filter bar's filters.
#include "BacklogTestSupport.h"

#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"

#include <functional>

using namespace BacklogTesting;

namespace {

// Checks which issues the backlog puts in which section by writing the whole outline as one string
// and comparing it with the expected text. The tests change issues of the fixture's store, build a
// module on it, and drive the presenter by sorting, grouping, filtering or showing a board. The
// recording view and delegate of the module tell what the presenter asked of them, such as
// unfolding sections or showing the empty text. Apart from the first test, changes to issues are
// saved before the module is built.
class BacklogSectionsTest : public BacklogTest
{ };

TEST_F(BacklogSectionsTest, SprintsNewestFirstThenTheBacklogEachInRankOrderWithUnsavedChanges)
{
    struct Row
    {
        const char *name;
        std::function<void(BacklogSectionsTest &)> change;
        // Expected text: sections are separated by bars, a badge stands in brackets after the
        // title, and the keys follow in display order.
        const char *sections;
    };
    // The rows build on each other, since one module and one store serve them all, so their order
    // matters. ZUV-7 first moves ahead of ZUV-5 by its new rank, then leaves for Sprint 7 in the
    // fourth row, and is still there in the fifth. A row inserted in the middle changes the
    // expected text of those after it.
    const QList<Row> rows {
        { "as stored", [](BacklogSectionsTest &) {},
            "Sprint 9[future]: ZUV-3 ZUV-4 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-5 ZUV-6 ZUV-7" },
        { "a rank changed and not saved",
            [](BacklogSectionsTest &t) { t.issue(QStringLiteral("ZUV-7"))->setLexoRank(QStringLiteral("0|d5")); },
            "Sprint 9[future]: ZUV-3 ZUV-4 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-7 ZUV-5 ZUV-6" },
        { "a sprint changed and not saved",
            [](BacklogSectionsTest &t) { t.issue(QStringLiteral("ZUV-6"))->setSprint(t.future); },
            "Sprint 9[future]: ZUV-3 ZUV-4 ZUV-6 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-7 ZUV-5" },
        { "an issue in the closed sprint: a section without badge",
            [](BacklogSectionsTest &t) { t.issue(QStringLiteral("ZUV-7"))->setSprint(t.closed); },
            "Sprint 9[future]: ZUV-3 ZUV-4 ZUV-6 | Sprint 8[active]: ZUV-1 ZUV-2 | Sprint 7: ZUV-7 | Backlog: ZUV-5" },
        { "an issue that left the board's backlog",
            [](BacklogSectionsTest &t) { t.issue(QStringLiteral("ZUV-1"))->removeFromBacklog(t.board); },
            "Sprint 9[future]: ZUV-3 ZUV-4 ZUV-6 | Sprint 8[active]: ZUV-2 | Sprint 7: ZUV-7 | Backlog: ZUV-5" },
    };
    BacklogModule module = makeModule();
    for (const Row &row : rows) {
        // Nothing is saved between the rows, so the sections must follow the pending changes of
        // the main context.
        row.change(*this);
        settle();
        EXPECT_EQ(module.sections(), QString::fromUtf8(row.sections)) << row.name;
    }
    // The subtask shows below its issue, not as an issue of the section.
    const QModelIndex backlog = module.results()->index(2, 0);
    EXPECT_EQ(module.results()->rowCount(backlog), 1);
    // The outline rows were told there is content all along.
    EXPECT_EQ(module.view->bound, module.results());
    EXPECT_EQ(module.view->hasContent, std::optional(true));
}

TEST_F(BacklogSectionsTest, SubtasksStandBelowTheirIssue)
{
    BacklogModule module = makeModule();
    IssueOutlineModel *rows = module.results();
    // The untouched fixture gives Sprint 9, Sprint 8 and Backlog, which puts Backlog at row 2.
    const QModelIndex backlog = rows->index(2, 0);
    const QModelIndex parent = rows->index(0, 0, backlog);
    ASSERT_EQ(rows->issueAt(parent)->key(), QStringLiteral("ZUV-5"));
    ASSERT_EQ(rows->rowCount(parent), 1);
    EXPECT_EQ(rows->issueAt(rows->index(0, 0, parent))->key(), QStringLiteral("ZUV-8"));
    // The next issue, ZUV-6, has no subtasks and so no rows below it.
    EXPECT_EQ(rows->rowCount(rows->index(1, 0, backlog)), 0);
    // ZUV-1 to ZUV-7 are counted; the subtask ZUV-8 is not, although it has a row of its own.
    EXPECT_EQ(rows->numberOfObjects(), 7);
}

TEST_F(BacklogSectionsTest, OtherGroupingsTitleTheirSections)
{
    Priority *high = Priority::insertNew(mainContext());
    high->setId(2);
    high->setName(QStringLiteral("High"));
    IssueType *bug = IssueType::insertNew(mainContext());
    bug->setName(QStringLiteral("Bug"));
    issue(QStringLiteral("ZUV-1"))->setPriority(high);
    issue(QStringLiteral("ZUV-3"))->setPriority(high);
    issue(QStringLiteral("ZUV-2"))->setIssueType(bug);
    // A priority the store lacks leaves its section untitled.
    Priority *gone = Priority::insertNew(mainContext());
    // This priority gets an id but no name, so its section has no title and appears as a question
    // mark in the expected text.
    gone->setId(9);
    issue(QStringLiteral("ZUV-4"))->setPriority(gone);
    saveMain();
    BacklogModule module = makeModule();

    // Issues without a priority come first here, while the type grouping further down, with its
    // flag false, puts those without a type last.
    module.presenter->sortDidChange(
        SortByMenuItem(SortByMenuItem::Case::rank, true), GroupByMenuItem(GroupByMenuItem::Case::priority, true));
    module.delegate->group = GroupByMenuItem(GroupByMenuItem::Case::priority, true);
    EXPECT_EQ(module.sections(), QStringLiteral("No priority: ZUV-2 ZUV-5 ZUV-6 ZUV-7 | High: ZUV-1 ZUV-3 | ?: ZUV-4"));
    // Counts how often the view was told to unfold: once so far, for the change to priority.
    EXPECT_EQ(module.view->expansions, 1) << "a new grouping unfolds every section";

    module.delegate->group = GroupByMenuItem(GroupByMenuItem::Case::type, false);
    module.presenter->sortDidChange(SortByMenuItem(SortByMenuItem::Case::rank, true), *module.delegate->group);
    EXPECT_EQ(module.sections(), QStringLiteral("Bug: ZUV-2 | No type: ZUV-1 ZUV-3 ZUV-4 ZUV-5 ZUV-6 ZUV-7"));
    // Only the direction changed: the sections stay as folded.
    module.presenter->sortDidChange(SortByMenuItem(SortByMenuItem::Case::rank, false), *module.delegate->group);
    // The switch to type raised the count to 2, and reversing the rank leaves it there. Only the
    // keys inside each section turn round; Bug still comes before No type.
    EXPECT_EQ(module.view->expansions, 2);
    EXPECT_EQ(module.sections(), QStringLiteral("Bug: ZUV-2 | No type: ZUV-7 ZUV-6 ZUV-5 ZUV-4 ZUV-3 ZUV-1"));
}

// Text is matched against several fields of an issue, so each field gets its own value here: an
// epic for ZUV-2, an accented summary for ZUV-3, an assignee for ZUV-1 and ZUV-6, a label for
// ZUV-7.
TEST_F(BacklogSectionsTest, TheQuickFilterBarNarrowsTheSections)
{
    Epic *epic = Epic::insertNew(mainContext());
    epic->setName(QStringLiteral("Planning"));
    issue(QStringLiteral("ZUV-2"))->setEpic(epic);
    issue(QStringLiteral("ZUV-3"))->setSummary(QStringLiteral("Créer un sprint"));
    User *mira = User::insertNew(mainContext());
    mira->setDisplayName(QStringLiteral("Mira Sörensen"));
    issue(QStringLiteral("ZUV-6"))->setAssignee(mira);
    issue(QStringLiteral("ZUV-1"))->setAssignee(mira);
    Label *ux = Label::insertNew(mainContext());
    ux->setName(QStringLiteral("ux"));
    issue(QStringLiteral("ZUV-7"))->addToLabels(ux);
    saveMain();
    BacklogModule module = makeModule();
    struct Row
    {
        const char *name;
        // An empty optional means that this part of the filter is not applied.
        std::optional<QString> text;
        std::optional<QList<Sprint *>> sprints;
        std::optional<QStringList> assignees;
        const char *sections;
    };
    // Sprints and assignees must both match. With the active and future sprints and Mira chosen,
    // ZUV-1 remains, while her other issue, ZUV-6, is in neither sprint and drops out. The label
    // row with a single letter finds nothing, since part of a label does not count.
    const QList<Row> rows {
        { "an epic's name, any case", QStringLiteral("planning"), std::nullopt, std::nullopt,
            "Sprint 8[active]: ZUV-2" },
        { "a summary without its accents", QStringLiteral("creer"), std::nullopt, std::nullopt,
            "Sprint 9[future]: ZUV-3" },
        { "an assignee's name", QStringLiteral("sorensen"), std::nullopt, std::nullopt,
            "Sprint 8[active]: ZUV-1 | Backlog: ZUV-6" },
        { "a label only by its whole name", QStringLiteral("x"), std::nullopt, std::nullopt, "" },
        { "a whole label", QStringLiteral("ux"), std::nullopt, std::nullopt, "Backlog: ZUV-7" },
        { "two sprints and an assignee", std::nullopt, QList<Sprint *> { active, future },
            QStringList { QStringLiteral("Mira Sörensen") }, "Sprint 8[active]: ZUV-1" },
        { "nothing chosen", std::nullopt, std::nullopt, std::nullopt,
            "Sprint 9[future]: ZUV-3 ZUV-4 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-5 ZUV-6 ZUV-7" },
    };
    for (const Row &row : rows) {
        // Each call replaces the filter before it instead of narrowing further, which is why the
        // last row, with nothing chosen, brings all seven issues back in the same module.
        module.presenter->applyQuickFilters(row.sprints, row.assignees, row.text);
        EXPECT_EQ(module.sections(), QString::fromUtf8(row.sections)) << row.name;
        // A filter that leaves no issue has to switch the view to its empty state, and the next
        // matching one has to switch it back.
        EXPECT_EQ(module.view->hasContent, std::optional(!QByteArray(row.sections).isEmpty())) << row.name;
    }
}

// Quick filters narrow the backlog as they narrow the board and the issue lists, signed in
// or not: without a user, a condition on the user matches nobody and the others apply.
TEST_F(BacklogSectionsTest, QuickFiltersApplyWithOrWithoutASignedInUser)
{
    User *mira = User::insertNew(mainContext());
    mira->setDisplayName(QStringLiteral("Mira Sörensen"));
    issue(QStringLiteral("ZUV-1"))->setAssignee(mira);
    issue(QStringLiteral("ZUV-6"))->setAssignee(mira);
    issue(QStringLiteral("ZUV-3"))->setSummary(QStringLiteral("Plan the sprint"));
    // Makes a stored filter whose name also serves as its uuid, so the two filters of this test
    // differ in both.
    const auto quickFilter = [this](const QString &name, const QString &query) {
        QuickFilter *filter = QuickFilter::insertNew(mainContext());
        filter->setUuid(name);
        filter->setName(name);
        filter->setQuery(query);
        return filter;
    };
    QuickFilter *mine = quickFilter(QStringLiteral("Mine"), QStringLiteral(R"("·assignee·" == "Me")"));
    QuickFilter *mineOrPlans = quickFilter(
        QStringLiteral("Mine or plans"), QStringLiteral(R"("·assignee·" == "Me" OR "·summary·" CONTAINS "plan")"));
    // Links the signed-in account to Mira, which is what lets "Me" in a query stand for her.
    Account *account = Account::insertNew(mainContext());
    account->setUser(mira);
    saveMain();
    struct Row
    {
        const char *name;
        bool signedIn;
        QuickFilter *filter;
        const char *sections;
    };
    // Without a user the assignee condition is false for every issue, not an error. The combined
    // filter then still finds ZUV-3 through "plan" in "Plan the sprint", whatever the case of the
    // letters. With Mira signed in, the same filter adds ZUV-1 and ZUV-6.
    const QList<Row> rows {
        { "no user: a condition on the user matches nobody", false, mine, "" },
        { "no user: the other conditions still narrow", false, mineOrPlans, "Sprint 9[future]: ZUV-3" },
        { "signed in: the user's issues", true, mine, "Sprint 8[active]: ZUV-1 | Backlog: ZUV-6" },
        { "signed in: the user's and the others", true, mineOrPlans,
            "Sprint 9[future]: ZUV-3 | Sprint 8[active]: ZUV-1 | Backlog: ZUV-6" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The account is set before the module is built, and each row gets a new module, so no row
        // sees the user of the one before.
        client->setStoredAccount(row.signedIn ? account : nullptr);
        BacklogModule module = makeModule();
        module.delegate->quickFilters = { row.filter };
        // All three arguments are empty, so the narrowing can come only from the quick filters
        // held by the delegate.
        module.presenter->applyQuickFilters(std::nullopt, std::nullopt, std::nullopt);
        EXPECT_EQ(module.sections(), QString::fromUtf8(row.sections));
    }
}

TEST_F(BacklogSectionsTest, ABoardShowsUnfilteredByTheBarsTextUntilTheNextFilterChange)
{
    // The module starts without a board, so the bar's text is in place before the first showBoard.
    BacklogModule module = makeModule(false);
    module.delegate->text = QStringLiteral("ZUV-1");
    module.presenter->showBoard(board);
    // All seven issues show although the delegate already holds a text that matches one of them.
    EXPECT_EQ(module.results()->numberOfObjects(), 7);
    EXPECT_EQ(module.view->forgotten, 1);
    // Passing the same text explicitly applies it, and an issue's key is among the things it
    // matches.
    module.presenter->applyQuickFilters(std::nullopt, std::nullopt, module.delegate->text);
    EXPECT_EQ(module.sections(), QStringLiteral("Sprint 8[active]: ZUV-1"));
}

TEST_F(BacklogSectionsTest, AnEmptyBacklogShowsItsText)
{
    BacklogModule module = makeModule(false);
    // Reloads while no board has been shown. The view must not yet claim an empty backlog.
    module.presenter->reloadData(nullptr);
    EXPECT_EQ(module.view->hasContent, std::optional(true)) << "nothing shown yet is no empty backlog";
    Board *empty = Board::create(QStringLiteral("Empty"), 2, mainContext());
    // The new board has no issues, so showing it turns the content flag to false. It is shown
    // without having been saved.
    module.presenter->showBoard(empty);
    EXPECT_EQ(module.view->hasContent, std::optional(false));
}

} // namespace
