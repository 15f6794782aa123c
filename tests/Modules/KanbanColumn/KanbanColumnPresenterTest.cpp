// The column presenter's issues: the fetch of the column, the sort, the filters, the
// rows' cards, the arrow keys and the changes of the store.
#include "KanbanColumnTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/Label.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/UserDefaultKeys.h"

namespace {

using namespace KanbanColumnTesting;

// A Qt message handler is a plain function and cannot capture a test's variables, so the lines are
// kept in a static list that both sides reach.
QStringList &warnings()
{
    static QStringList lines;
    return lines;
}

// Keeps warnings and drops other messages, since the previous handler is not called while this one
// is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings().append(message);
}

class KanbanColumnPresenterTest : public KanbanColumnTest
{
protected:
    // The query is stored as text and is not checked here, so a test can also make a filter that
    // cannot be read.
    QuickFilter *quickFilter(const QString &name, const QString &query)
    {
        QuickFilter *filter = QuickFilter::insertNew(mainContext());
        filter->setName(name);
        filter->setQuery(query);
        return filter;
    }

    User *user(const QString &displayName)
    {
        User *made = User::insertNew(mainContext());
        made->setDisplayName(displayName);
        return made;
    }
};

TEST_F(KanbanColumnPresenterTest, FiltersNarrowTheColumnAndAlwaysKeepThePendingIssue)
{
    User *me = user(QStringLiteral("Me Myself"));
    User *other = user(QStringLiteral("Other Person"));
    Sprint *first = makeSprint(101, QStringLiteral("active"));
    Sprint *second = makeSprint(102, QStringLiteral("future"));
    Issue *summary = makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    // Holds "AB" in capitals while the search text is "ab", so the search has to ignore case.
    summary->setSummary(QStringLiteral("Fix AB login"));
    summary->setAssignee(me);
    summary->setSprint(first);
    Issue *label = makeIssue(2, QStringLiteral("ZV-2"), QStringLiteral("b"), todo);
    // The label equals the search text in full, which makes it a match.
    label->addToLabels(Label::create(QStringLiteral("ab"), mainContext()));
    label->setAssignee(other);
    label->setSprint(second);
    // The label "abc" merely begins with the search text. Labels match as a whole, so ZV-3 drops
    // out of the search case.
    makeIssue(3, QStringLiteral("ZV-3"), QStringLiteral("c"), todo)
        ->addToLabels(Label::create(QStringLiteral("abc"), mainContext()));
    Issue *epic = makeIssue(4, QStringLiteral("ZV-4"), QStringLiteral("d"), todo);
    Epic *abacus = Epic::create(QStringLiteral("ZV-100"), mainContext());
    // An epic matches on a part of its name: "ab" finds Abacus and with it ZV-4.
    abacus->setName(QStringLiteral("Abacus"));
    epic->setEpic(abacus);
    // Stands in another column and must not turn up in any of the expected lists.
    makeIssue(5, QStringLiteral("ZV-5"), QStringLiteral("a"), progress);
    // Rank z would put this issue last, yet the expected lists begin with its star. A pending
    // issue is placed above the others whatever its rank.
    Issue *pending = makeIssue(0, QString(), QStringLiteral("z"), todo);
    pending->setIsBeingCreated(true);

    // "Me" stands for the current user passed to the filter, not for a display name: the user here
    // is called "Me Myself" and still matches.
    QuickFilter *mine = quickFilter(QStringLiteral("Mine"), QStringLiteral(R"("·assignee·" == "Me")"));
    QuickFilter *mineOrLogin = quickFilter(
        QStringLiteral("Mine or login"), QStringLiteral(R"("·assignee·" == "Me" OR "·summary·" CONTAINS "login")"));
    QuickFilter *empty = quickFilter(QStringLiteral("Nothing"), QString());
    // The operator has no right side, so the query cannot be read.
    QuickFilter *broken = quickFilter(QStringLiteral("Broken"), QStringLiteral(R"("·summary·" CONTAINS)"));

    // The shown field lists the expected keys in row order, separated by spaces, with a star for
    // the pending issue.
    struct Case
    {
        const char *name;
        QList<QuickFilter *> filters;
        std::optional<QList<Sprint *>> sprints;
        std::optional<QString> search;
        std::optional<QStringList> assignees;
        User *currentUser;
        const char *shown;
    };
    // Absent choices and empty ones both leave the column as it is. Without a user, "Mine or
    // login" loses its assignee half but still finds ZV-1 through "login" in the summary. In the
    // combined case the choices must all hold, and ZV-1 alone has the right assignee, sprint and
    // summary.
    const QList<Case> cases {
        { "nothing", {}, std::nullopt, std::nullopt, std::nullopt, me, "* ZV-1 ZV-2 ZV-3 ZV-4" },
        { "empty lists and text", {}, QList<Sprint *>(), QString(), QStringList(), me,
            "* ZV-1 ZV-2 ZV-3 ZV-4" },
        { "search: summary, whole label, epic", {}, std::nullopt, QStringLiteral("ab"), std::nullopt, me,
            "* ZV-1 ZV-2 ZV-4" },
        { "quick filter for the user", { mine }, std::nullopt, std::nullopt, std::nullopt, me, "* ZV-1" },
        { "no user: a condition on the user matches nobody", { mine }, std::nullopt, std::nullopt, std::nullopt,
            nullptr, "*" },
        { "no user: the filter's other conditions still narrow", { mineOrLogin }, std::nullopt, std::nullopt,
            std::nullopt, nullptr, "* ZV-1" },
        { "no user: the bar's other choices still narrow", {}, QList<Sprint *> { second }, std::nullopt,
            std::nullopt, nullptr, "* ZV-2" },
        { "a filter without query", { empty }, QList<Sprint *> { second }, std::nullopt, std::nullopt, me,
            "* ZV-2" },
        { "assignees", {}, std::nullopt, std::nullopt, QStringList { QStringLiteral("Other Person") }, me,
            "* ZV-2" },
        { "all together", { mine }, QList<Sprint *> { first, second }, QStringLiteral("login"),
            QStringList { QStringLiteral("Me Myself") }, me, "* ZV-1" },
        { "a query that does not read is left out", { broken, mine }, std::nullopt, std::nullopt,
            std::nullopt, me, "* ZV-1" },
    };
    // One module serves all the cases, so each call must replace the earlier filters. If they
    // added up, the list could not grow again after the case that shows just the star.
    ColumnModule module = makeModule(todo);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        warnings().clear();
        // The handler is installed around this one call and then put back, so warnings from
        // elsewhere are not counted.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        module.presenter->filterIssues(c.filters, c.sprints, c.search, c.assignees, c.currentUser);
        qInstallMessageHandler(previous);
        EXPECT_EQ(module.keys(), words(c.shown));
        const bool reported = std::any_of(warnings().begin(), warnings().end(),
            [](const QString &line) { return line.contains(QStringLiteral("Broken")); });
        // The warning must name the unreadable filter when it was passed and must be absent
        // otherwise.
        EXPECT_EQ(reported, c.filters.contains(broken));
    }
}

TEST_F(KanbanColumnPresenterTest, TheColumnIsSortedByTheWindowsChoiceOrByRank)
{
    // The ranks differ in case on purpose. Compared by character code, "0|C" comes before "0|a"
    // and "0|b", giving ZV-2, ZV-3, ZV-1. A comparison that ignores case would put ZV-2 last.
    makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("0|b"), todo)->setSummary(QStringLiteral("beta"));
    makeIssue(2, QStringLiteral("ZV-2"), QStringLiteral("0|C"), todo)->setSummary(QStringLiteral("alpha"));
    makeIssue(3, QStringLiteral("ZV-3"), QStringLiteral("0|a"), todo)->setSummary(QStringLiteral("gamma"));

    ColumnModule byRank = makeModule(todo);
    EXPECT_EQ(byRank.keys(), words("ZV-2 ZV-3 ZV-1"));
    EXPECT_TRUE(byRank.presenter->isSortedByRank());
    EXPECT_EQ(byRank.view->bound, byRank.presenter->arrayController());

    // The module is not loaded yet, because the window's sort has to be in place before
    // viewDidLoad reads it.
    ColumnModule bySummary = makeModule(todo, false);
    bySummary.window().sort = SortDescriptor { QStringLiteral("summary"), true };
    bySummary.presenter->viewDidLoad();
    // The summaries alpha, beta and gamma belong to ZV-2, ZV-1 and ZV-3, an order that differs
    // from the one by rank.
    EXPECT_EQ(bySummary.keys(), words("ZV-2 ZV-1 ZV-3"));
    EXPECT_FALSE(bySummary.presenter->isSortedByRank());
}

TEST_F(KanbanColumnPresenterTest, ChangedIssuesAreMeasuredAgainAndTheRowsFollowTheStore)
{
    Issue *first = makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    Issue *second = makeIssue(2, QStringLiteral("ZV-2"), QStringLiteral("b"), todo);
    Issue *elsewhere = makeIssue(3, QStringLiteral("ZV-3"), QStringLiteral("a"), progress);
    // After this save the edits below count as changes to existing issues and not as part of their
    // insertion.
    saveMain();
    settle(); // the insertions are announced
    ColumnModule module = makeModule(todo);
    ASSERT_EQ(module.keys(), words("ZV-1 ZV-2"));

    second->setSummary(QStringLiteral("changed"));
    elsewhere->setSummary(QStringLiteral("changed"));
    // Changes are announced through the event loop, so the view hears of them only once it has
    // run.
    settle();
    // ZV-2 is in row 1, counted from 0. The issue that changed in the other column asks for no new
    // height here.
    EXPECT_EQ(module.view->heightRows, QList<int> { 1 });
    EXPECT_EQ(module.view->heightIds, QList<qint64> { 2 });

    // A new pending issue is inserted, not changed: nothing to measure.
    module.view->heightRows.clear();
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    settle();
    EXPECT_TRUE(module.view->heightRows.isEmpty());
    EXPECT_EQ(module.keys(), words("* ZV-1 ZV-2"));
    saveMain();

    // Issues that a synchronisation inserted and deleted come and go with its save.
    workerContext()->performAndWait([this] {
        // The worker has its own context, so the column and the issue are looked up there by id.
        // The objects held by the test belong to the main context and must not be used on the
        // worker.
        auto column = Column::find(0, *workerContext());
        Issue *inserted = Issue::create(4, *workerContext());
        inserted->setKey(QStringLiteral("ZV-4"));
        inserted->setLexoRank(QStringLiteral("c"));
        inserted->addToColumns(column.value());
        workerContext()->deleteObject(Issue::find(1, *workerContext()).value());
        // A failed ASSERT returns from this lambda alone and the test goes on to the wait below.
        ASSERT_TRUE(workerContext()->save().ok());
    });
    // The worker's save reaches the main context later, so the rows are polled. ZV-4 has rank c
    // and comes after ZV-2 with rank b.
    EXPECT_TRUE(waitFor([&] { return module.keys() == words("* ZV-2 ZV-4"); }))
        << qPrintable(module.keys().join(u' '));
    EXPECT_TRUE(first->isDeleted());
}

TEST_F(KanbanColumnPresenterTest, ArrowKeysHandTheSelectionToTheNeighbouringColumns)
{
    // Ids 1 to 4 get the ranks b to e, so an issue's row is its id minus 1.
    for (qint64 id = 1; id <= 4; ++id)
        makeIssue(id, QStringLiteral("ZV-%1").arg(id), QString(QChar(u'a' + int(id))), todo);
    ColumnModule module = makeModule(todo);
    // Row 0 is scrolled out. The selected row 2 is the second visible one, so the neighbours are
    // handed position 1 and not the row number.
    module.view->visible = { 1, 2, 3 };
    module.presenter->arrayController()->setSelectionIndex(2);

    module.presenter->handleKeyDown(Qt::Key_Left);
    module.presenter->handleKeyDown(Qt::Key_Right);
    // The Up key must not reach the neighbouring columns: the two lists below still hold one entry
    // each.
    module.presenter->handleKeyDown(Qt::Key_Up);
    EXPECT_EQ(module.board->movedLeft, QList<int> { 1 });
    EXPECT_EQ(module.board->movedRight, QList<int> { 1 });

    // A selection scrolled out of view stays where it is.
    module.presenter->arrayController()->setSelectionIndex(0);
    module.presenter->handleKeyDown(Qt::Key_Left);
    EXPECT_EQ(module.board->movedLeft.size(), 1);

    // The neighbour selects the card at the same visible position, or its last card.
    EXPECT_TRUE(module.presenter->selectIssue(1));
    EXPECT_EQ(module.presenter->arrayController()->selectionIndex(), 2);
    EXPECT_TRUE(module.presenter->selectIssue(7));
    EXPECT_EQ(module.presenter->arrayController()->selectionIndex(), 3);
    // The view is focused once for each of the two selections that succeeded.
    EXPECT_EQ(module.view->focused, 2);

    ColumnModule empty = makeModule(progress);
    // An empty column refuses the selection and does not take the focus.
    EXPECT_FALSE(empty.presenter->selectIssue(0));
    EXPECT_EQ(empty.view->focused, 0);
}

TEST_F(KanbanColumnPresenterTest, RowsGiveTheirIssueAndACardMadeWithTheCardSettings)
{
    makeIssue(1, QStringLiteral("ZV-1"), QStringLiteral("a"), todo);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    // This module lends its interactor. The presenter under test is built separately, because it
    // needs its own settings lookup.
    ColumnModule module = makeModule(todo, false);
    // One setting is off, one is the text "true" and the rest are missing, which covers the three
    // forms a stored value can take.
    QVariantMap settings { { UserDefaultKeys::issuesShowLabels, false },
        { UserDefaultKeys::issuesShowDueDate, QStringLiteral("true") } };
    auto presenter = std::make_shared<KanbanColumnPresenter>(
        todo, board, [&settings](const QString &key) { return settings.value(key); });
    presenter->setInteractor(module.interactor);
    QList<std::pair<Issue *, KanbanColumnPresenter::CardOptions>> made;
    // Records what the presenter asks for instead of building a card. The null result is enough,
    // as the test ignores the returned card.
    presenter->setCellViewModelFactory(
        [&made](Issue *issue, const KanbanColumnPresenter::CardOptions &options) {
            made.append({ issue, options });
            return std::shared_ptr<IssueCardTableCellViewModel>();
        });
    presenter->viewDidLoad();

    // The pending issue is in row 0 and ZV-1 in row 1. Row 2 is past the end and gives false or
    // null, as does row -1, so callers may ask for rows that do not exist.
    EXPECT_TRUE(presenter->isIssueBeingCreated(0));
    EXPECT_FALSE(presenter->isIssueBeingCreated(1));
    EXPECT_FALSE(presenter->isIssueBeingCreated(2));
    EXPECT_EQ(presenter->issue(1)->key(), QStringLiteral("ZV-1"));
    EXPECT_EQ(presenter->issue(2), nullptr);
    EXPECT_EQ(presenter->issue(-1), nullptr);
    EXPECT_EQ(presenter->issuesBeingCreated(), pending);

    (void)presenter->cellViewModel(1);
    (void)presenter->cellViewModel(2);
    // Two cards were requested, but row 2 has no issue and so never reached the factory.
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made.first().first->key(), QStringLiteral("ZV-1"));
    // The single false comes from the labels setting. Missing settings count as on, and so does
    // the text "true".
    EXPECT_EQ(made.first().second, (KanbanColumnPresenter::CardOptions { true, false, true, true }));
}

TEST_F(KanbanColumnPresenterTest, NewIssuesNeedAPermissionAndOnSprintBoardsASprint)
{
    Project *project = Project::create(10, mainContext());
    board->addToProjects(project);
    // The module is made before the permission and the sprint exist, so canCreateIssue must look
    // at the store anew on each call.
    ColumnModule module = makeModule(todo);
    EXPECT_FALSE(module.presenter->canCreateIssue());

    Permission *permission = Permission::insertNew(mainContext());
    permission->setKey(QStringLiteral("CREATE_ISSUES"));
    permission->setHavePermission(true);
    // The permission belongs to a project of the board, and this link is how the presenter can
    // find it.
    permission->setProject(project);
    EXPECT_TRUE(module.presenter->canCreateIssue());

    // With sprints on, the permission alone is no longer enough. A future sprint satisfies the
    // check, so it need not be an active one.
    setCapability(QStringLiteral("SPRINTS"), true);
    EXPECT_FALSE(module.presenter->canCreateIssue());
    makeSprint(101, QStringLiteral("future"));
    EXPECT_TRUE(module.presenter->canCreateIssue());
}

TEST_F(KanbanColumnPresenterTest, APendingIssueLeftInTheStoreBringsItsRowBack)
{
    Project *project = Project::create(10, mainContext());
    board->addToProjects(project);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    // The pending issue is in the store before the module loads, as after a restart, so loading
    // alone has to set up the row.
    ColumnModule module = makeModule(todo);
    // The row is configured exactly once, with the issue from the store and the projects of the
    // board.
    EXPECT_EQ(module.row->configured, QList<Issue *> { pending });
    ASSERT_TRUE(module.row->configuredProjects);
    EXPECT_EQ(*module.row->configuredProjects, QList<Project *> { project });
}

} // namespace
