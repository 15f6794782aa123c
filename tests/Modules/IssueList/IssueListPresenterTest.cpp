/*
 * Exercises the issue list's presenter against a store of hand-made issues, a client with prepared
 * answers, and a view and delegate that record what they are told. A test fills the store, builds
 * the module, loads a list with a query, then acts on the presenter. The resulting rows are
 * compared as one line of text made by sections(), and the recorded counts show what reached the
 * view and the delegate. Requests finish on later event loop turns, so the delete and move tests
 * prepare answers first and process events before checking the outcome.
 */
#include "IssueListTestSupport.h"

#include "IssueCollections/IssueOutlineModel.h"

#include <QCoreApplication>
#include <QtMessageHandler>

using namespace Qt::StringLiterals;

// Reads the outline model from the top: sections are root rows, issues their children, sub-tasks
// the children of an issue. A section titled "Sprint 7" with badge "future", holding A-2 with one
// sub-task, reads "Sprint 7[future]: A-2(1)". Sub-tasks are counted, not named.
QString IssueListStoreTest::sections() const
{
    IssueOutlineModel *rows = presenter->results();
    // A missing model gives "(none)", while a model without sections joins to an empty string, so
    // the two cases stay distinct.
    if (!rows)
        return u"(none)"_s;
    QStringList parts;
    for (int section = 0; section < rows->sectionCount(); ++section) {
        QString part = presenter->groupTitle(section).value_or(u"?"_s);
        if (const auto badge = presenter->groupBadge(section))
            part += u'[' + badge->text + u']';
        part += u':';
        const QModelIndex group = rows->index(section, 0);
        for (int row = 0; row < rows->rowCount(group); ++row) {
            const QModelIndex index = rows->index(row, 0, group);
            part += u' ' + rows->issueAt(index)->key();
            const int subtasks = rows->rowCount(index);
            if (subtasks > 0)
                part += u'(' + QString::number(subtasks) + u')';
        }
        parts.append(part);
    }
    return parts.join(u" | "_s);
}

namespace {

// The list outlives a single test, so whoever collects must clear it first.
QStringList &warnings()
{
    static QStringList lines;
    return lines;
}

// Qt takes a plain function pointer as message handler, so this cannot capture a test's variables
// and writes to the shared list. Messages of other types are dropped while it is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        warnings().append(message);
}

} // namespace

// A-3 is Done and fails the query, and A-6 passes it but is still being created, so neither shows.
// A-5 is Done too, yet counts in "A-2(1)": a sub-task follows its parent, not the query.
TEST_F(IssueListStoreTest, TheListShowsWhatItsQueryMatchesInSprintSectionsWithSubtasks)
{
    issue(1, u"A-1"_s, open, me, active);
    Issue *parent = issue(2, u"A-2"_s, open, other, future);
    issue(3, u"A-3"_s, done, me, active);
    issue(4, u"A-4"_s, open, nullptr, nullptr);
    Issue *subtask = issue(5, u"A-5"_s, done, me, nullptr);
    subtask->setParent(parent);
    Issue *pending = issue(6, u"A-6"_s, open, me, active);
    pending->setIsBeingCreated(true);
    // A sub-task still being created (its create-issue window is open) is no sub-task row.
    Issue *draftSubtask = issue(0, QString(), open, me, nullptr);
    draftSubtask->setParent(parent);
    draftSubtask->setIsBeingCreated(true);
    makeModule(me);
    presenter->load(list(u"\"·status·\" != \"Done\""_s));
    // The title for issues without a sprint comes from GroupByMenuItem, so the expected text
    // follows its wording.
    EXPECT_EQ(sections(), u"Sprint 7[future]: A-2(1) | Sprint 5[active]: A-1 | No sprint: A-4"_s.replace(
                              u"No sprint"_s, GroupByMenuItem(GroupByMenuItem::Case::sprint, false).sectionTitle()));
    EXPECT_EQ(view->bound, presenter->results());
    EXPECT_EQ(view->shows, true);
    EXPECT_EQ(view->deselections, 1);

    // The same list again keeps the selection; another one starts without it.
    presenter->load(presenter->issueList());
    EXPECT_EQ(view->deselections, 1);
    presenter->load(list(u"\"·status·\" == \"Nothing\""_s));
    EXPECT_EQ(view->deselections, 2);
    EXPECT_EQ(view->shows, false);
}

TEST_F(IssueListStoreTest, WithoutAUserConditionsOnTheUserMatchNobodyAndTheOthersStillApply)
{
    issue(1, u"A-1"_s, open, me, active);
    issue(2, u"A-2"_s, done, me, active);
    issue(3, u"A-3"_s, done, other, active);
    // A-2 and A-3 are Done, so this filter drops them whatever the list's query says. A-1 stays
    // because its Open condition holds without a user.
    delegate->quickFilters = {quickFilter(u"Incomplete"_s, u"\"·status·\" != \"Done\""_s)};
    makeModule(nullptr);
    presenter->load(list(u"\"·assignee·\" == \"Me\" OR \"·assignee·\" == \"Ann Other\" OR \"·status·\" == \"Open\""_s));
    EXPECT_EQ(sections(), u"Sprint 5[active]: A-1"_s);

    // Signed in, the same list is the user's.
    presenter.reset();
    makeModule(me);
    // With the filter still set, A-2 would stay hidden for being Done.
    delegate->quickFilters.clear();
    presenter->load(list(u"\"·assignee·\" == \"Me\""_s));
    EXPECT_EQ(sections(), u"Sprint 5[active]: A-1 A-2"_s);
}

TEST_F(IssueListStoreTest, AQueryThatDoesNotReadIsLeftOutAndReportedNotFatal)
{
    issue(1, u"A-1"_s, open, me, active);
    issue(2, u"A-2"_s, done, me, active);
    // The first filter lacks its operand and the list's query below lacks a closing bracket. Both
    // are skipped, while the readable filter still applies and removes A-2.
    delegate->quickFilters = {quickFilter(u"Broken"_s, u"\"·summary·\" CONTAINS"_s),
        quickFilter(u"Open only"_s, u"\"·status·\" == \"Open\""_s)};
    makeModule(me);
    warnings().clear();
    // The handler is process-wide, so the previous one goes back right after the load, before any
    // check can report.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    presenter->load(list(u"(\"·status·\" == \"Open\""_s));
    qInstallMessageHandler(previous);
    EXPECT_EQ(sections(), u"Sprint 5[active]: A-1"_s);
    const QString all = warnings().join(u'\n');
    EXPECT_TRUE(all.contains(u"A list"_s)) << all.toStdString();
    EXPECT_TRUE(all.contains(u"Broken"_s)) << all.toStdString();
}

TEST_F(IssueListStoreTest, TheBarsTextSprintsAndAssigneesNarrowTheList)
{
    issue(1, u"A-1"_s, open, me, active)->setSummary(u"Crash on start"_s);
    issue(2, u"A-2"_s, open, other, future);
    issue(3, u"A-3"_s, open, other, active);
    makeModule(me);
    presenter->load(list(u"\"·status·\" == \"Open\""_s));
    struct Row
    {
        const char *name;
        std::optional<QString> text;
        std::optional<QList<Sprint *>> sprints;
        std::optional<QStringList> assignees;
        // The expected sections() text, with name printed beside it on a mismatch.
        QString shown;
    };
    const QList<Row> rows{
        {"a summary", u"crash"_s, std::nullopt, std::nullopt, u"Sprint 5[active]: A-1"_s},
        {"a key", u"a-2"_s, std::nullopt, std::nullopt, u"Sprint 7[future]: A-2"_s},
        {"a sprint", std::nullopt, QList<Sprint *>{future}, std::nullopt, u"Sprint 7[future]: A-2"_s},
        {"an assignee in a sprint", std::nullopt, QList<Sprint *>{active}, QStringList{u"Ann Other"_s},
            u"Sprint 5[active]: A-3"_s},
        {"empty choices add nothing", u""_s, QList<Sprint *>(), QStringList(),
            u"Sprint 7[future]: A-2 | Sprint 5[active]: A-1 A-3"_s},
    };
    for (const Row &row : rows) {
        // Each call replaces the previous filters: "a-2" finds A-2 although the row before had
        // narrowed the list to A-1. Text matches summary or key regardless of case.
        presenter->applyFilters({}, row.sprints, row.assignees, row.text);
        EXPECT_EQ(sections(), row.shown) << row.name;
    }
}

TEST_F(IssueListStoreTest, AChangeOfGroupingUnfoldsTheSectionsAgainAndTitlesThemByTheGroup)
{
    issue(1, u"A-1"_s, open, me, active);
    issue(2, u"A-2"_s, done, me, nullptr);
    makeModule(me);
    presenter->load(list(u"\"·assignee·\" == \"Me\""_s));
    const GroupByMenuItem byStatus(GroupByMenuItem::Case::status, true);
    presenter->changeSorting(SortByMenuItem(SortByMenuItem::Case::created, true), byStatus);
    EXPECT_EQ(view->expansions, 1);
    // Set before sections() asks for the titles, which are now statuses and carry no badge.
    delegate->group = byStatus;
    EXPECT_EQ(sections(), u"Open: A-1 | Done: A-2"_s);
    // The sort field changes from created to updated but the grouping does not, so the count stays
    // at 1.
    presenter->changeSorting(SortByMenuItem(SortByMenuItem::Case::updated, true), byStatus);
    EXPECT_EQ(view->expansions, 1) << "the same grouping keeps the folds";
}

TEST_F(IssueListStoreTest, RowsActionsGoToTheWindow)
{
    Issue *a = issue(1, u"A-1"_s, open, me, active);
    Issue *pending = issue(2, u"A-2"_s, open, me, active);
    pending->setIsBeingCreated(true);
    makeModule(me);
    presenter->load(list(u"\"·assignee·\" == \"Me\""_s));
    presenter->didSelect(a);
    presenter->didDoubleClick(a);
    presenter->didDoubleClick(pending);
    EXPECT_EQ(delegate->selected, QList<Issue *>{a});
    EXPECT_EQ(delegate->opened, QList<Issue *>{a}) << "an issue being created does not open";
}

TEST_F(IssueListStoreTest, DeletingAsksWithTheKeysThenSendsOneRequestPerIssue)
{
    Issue *a = issue(101, u"A-1"_s, open, me, active);
    Issue *b = issue(102, u"A-2"_s, open, me, active);
    Issue *c = issue(103, u"A-3"_s, open, me, active);
    makeModule(me);
    presenter->load(list(u"\"·assignee·\" == \"Me\""_s));
    // An empty selection raises no question.
    presenter->confirmDelete({});
    EXPECT_FALSE(view->confirmation);
    presenter->confirmDelete({a, b});
    EXPECT_EQ(view->confirmation, u"A-1\nA-2"_s);

    // Answers are used in the order they are queued: a and b succeed, c gets the 403.
    client->answer(u"deleteIssue"_s, {QByteArray(), 204, std::nullopt});
    client->answer(u"deleteIssue"_s, {QByteArray(), 204, std::nullopt});
    client->answerError(u"deleteIssue"_s, ZuvoDataKitError::custom(u"Nope"_s, u"Refused"_s), 403);
    presenter->deleteIssues({a, b, c});
    // The loader is a count, raised once per request and not yet lowered, as no answer has been
    // delivered.
    EXPECT_EQ(delegate->loader, 3);
    QStringList ids;
    // Requests carry the numeric ids, whereas the confirmation shows the keys.
    for (const auto &call : client->calls(u"deleteIssue"_s))
        ids.append(call.arguments.first());
    EXPECT_EQ(ids, (QStringList{u"101"_s, u"102"_s, u"103"_s}));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->loader, 0) << "hidden once per answer, after the last one";
    EXPECT_EQ(delegate->deleted.size(), 2);
    EXPECT_TRUE(a->isDeleted());
    EXPECT_FALSE(c->isDeleted()) << "a refused delete keeps the issue";
    EXPECT_EQ(view->alerts, QStringList{u"Refused"_s});
}

TEST_F(IssueListStoreTest, MovingToASprintTheStoreDoesNotKnowSendsNothing)
{
    Issue *a = issue(101, u"A-1"_s, open, me, nullptr);
    makeModule(me);
    presenter->load(list(u"\"·assignee·\" == \"Me\""_s));
    // No sprint has the id 99, so the move ends in an alert, without a request and with the loader
    // back at 0.
    presenter->moveToSprint({a}, 99);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->calls(u"moveToSprint"_s).isEmpty());
    ASSERT_EQ(view->alerts.size(), 1);
    EXPECT_TRUE(view->alerts.first().contains(u"sprint could not be found"_s));
    EXPECT_EQ(delegate->loader, 0);

    client->answer(u"moveToSprint"_s, {QByteArray(), 204, std::nullopt});
    presenter->moveToSprint({a}, 7);
    ASSERT_EQ(client->calls(u"moveToSprint"_s).size(), 1);
    // The sprint id comes first, then the issue's id.
    EXPECT_EQ(client->calls(u"moveToSprint"_s).first().arguments, (QStringList{u"7"_s, u"101"_s}));
    QCoreApplication::processEvents();
    EXPECT_EQ(a->sprint(), future);
    QCoreApplication::processEvents(); // the store reports the change on the next turn
    EXPECT_EQ(delegate->loader, 0);
    EXPECT_EQ(delegate->columnRefreshes, 1);
    EXPECT_EQ(delegate->refreshedDetails, QList<QList<Issue *>>{{a}});
    // The issue changes section without another load.
    EXPECT_EQ(sections(), u"Sprint 7[future]: A-1"_s) << "the rows follow the store";
}
