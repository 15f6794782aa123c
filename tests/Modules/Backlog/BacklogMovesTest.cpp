// The backlog's drags, drops and context menu, through the presenter, the interactor and
// the remote data manager to the requests they send, and back: what the store shows at
// once, what a refusal puts back, and that the loader is hidden as often as it was shown.
#include "BacklogTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/CustomField.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/BacklogPasteboard.h"
#include "Persistence/ManagedObjectContext.h"

#include <QMimeData>

using namespace BacklogTesting;

namespace {

// Adds to the backlog fixture what the moves need: the writes as comparable text, a sprint field
// for the issues, and drags produced by the presenter itself.
class BacklogMovesTest : public BacklogTest
{
protected:
    // The calls of the writes, as "name args|args".
    QStringList writes() const
    {
        // Fetches are left out, so a test can compare the full list of writes, in the order they
        // were made, without depending on what was loaded in between.
        QStringList described;
        for (const auto &call : client->calls()) {
            if (call.name == u"moveToSprint" || call.name == u"rank" || call.name == u"updateIssue"
                || call.name == u"deleteIssue" || call.name == u"moveToBoard"
                || call.name == u"serverMoveToBacklogOrToBoard")
                described.append(call.name + u' ' + call.arguments.join(u'|'));
        }
        return described;
    }

    // The issue type and the edit screen's sprint field of the issues, as an issue's
    // details bring them.
    void giveSprintField(const QStringList &keys)
    {
        // The field hangs on an issue type and the project, so the issues must be given that type
        // for it to apply to them. The system name sprint marks it as the sprint field, and its
        // key customfield_10004 is what the updates later carry.
        IssueType *story = IssueType::insertNew(mainContext());
        story->setName(QStringLiteral("Story"));
        CustomField *field = CustomField::create(QStringLiteral("customfield_10004"), QStringLiteral("Sprint"), story,
            project, false, true, mainContext());
        field->setSystem(QStringLiteral("sprint"));
        for (const QString &key : keys)
            issue(key)->setIssueType(story);
        saveMain();
    }

    static std::unique_ptr<QMimeData> dragOf(BacklogModule &module, const QList<Issue *> &issues)
    {
        // Null when the presenter refuses the drag, so callers check the pointer before they drop.
        auto data = std::make_unique<QMimeData>();
        if (!module.presenter->writeDrag(issues, data.get()))
            return nullptr;
        return data;
    }

    // Passed as the source of a drop to mark the drag as one of this program; a null source means
    // it came from elsewhere.
    QObject m_source;
};

TEST_F(BacklogMovesTest, ADropIntoASprintMovesThereAtOnceThenRanksAllIssuesInOneRequest)
{
    answerWrites();
    BacklogModule module = makeModule();
    // ZUV-6 is put before ZUV-5 against the order in the backlog, so the ids, the section and the
    // rank request all show whether the drag order was kept.
    auto data = dragOf(module, { issue(QStringLiteral("ZUV-6")), issue(QStringLiteral("ZUV-5")) });
    ASSERT_TRUE(data);
    EXPECT_EQ(BacklogPasteboard::read(data.get()), std::optional(QList<qint64> { 20006, 20005 }));

    // Between ZUV-3 and ZUV-4 of Sprint 9.
    ASSERT_TRUE(module.presenter->acceptDrop(data.get(), &m_source, 0, 1));
    // Checked before settle: the sprint changes in the store at once, without waiting for the
    // server.
    EXPECT_EQ(issue(QStringLiteral("ZUV-6"))->sprint(), future);
    settle();
    EXPECT_EQ(module.sections(),
        QStringLiteral(
            "Sprint 9[future]: ZUV-3 ZUV-6 ZUV-5 ZUV-4 | Sprint 8[active]: ZUV-1 ZUV-2 | Backlog: ZUV-7"));
    // The move comes first, then a single rank request for both issues. It names the issues by id
    // and the neighbour by key, with nil for the side not used.
    EXPECT_EQ(writes(),
        (QStringList { QStringLiteral("moveToSprint 13|20006,20005"),
            QStringLiteral("rank 20006,20005|ZUV-4|nil|10019") }));
    // The loader is shown once for each of the two requests, while the columns are refreshed only
    // once for the whole drop.
    EXPECT_EQ(module.delegate->shows, 2);
    EXPECT_EQ(module.delegate->hides, 2);
    EXPECT_EQ(module.delegate->columnRefreshes, 1);
    EXPECT_TRUE(module.view->errors.isEmpty());
}

TEST_F(BacklogMovesTest, ADropIntoTheBacklogTakesEachIssueOutOfItsSprintWhenTheServerHasAnswered)
{
    answerWrites();
    // Taking an issue out of its sprint is an edit that sets the sprint field to null, so both
    // issues need that field first.
    giveSprintField({ QStringLiteral("ZUV-1"), QStringLiteral("ZUV-3") });
    BacklogModule module = makeModule();
    // Answers are held back to make the state between sending and answering visible.
    client->setHolding(true);
    auto data = dragOf(module, { issue(QStringLiteral("ZUV-1")), issue(QStringLiteral("ZUV-3")) });
    ASSERT_TRUE(data);
    // Section 2 is the backlog, below the two sprints, and index 0 its top.
    ASSERT_TRUE(module.presenter->acceptDrop(data.get(), &m_source, 2, 0));
    // All three writes are recorded while the answers are held, so none of them waits for another:
    // one edit per issue, then one rank request for both.
    EXPECT_EQ(writes(),
        (QStringList { QStringLiteral("updateIssue 20001|{\"customfield_10004\":null}"),
            QStringLiteral("updateIssue 20003|{\"customfield_10004\":null}"),
            QStringLiteral("rank 20001,20003|ZUV-5|nil|10019") }));
    // Until the server answers, the issues keep their sprints.
    EXPECT_EQ(issue(QStringLiteral("ZUV-1"))->sprint(), active);
    // One loader for each request still open.
    EXPECT_EQ(module.delegate->loader, 3);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return module.delegate->loader == 0; }));
    settle();
    EXPECT_EQ(issue(QStringLiteral("ZUV-1"))->sprint(), nullptr);
    EXPECT_EQ(module.sections(),
        QStringLiteral("Sprint 9[future]: ZUV-4 | Sprint 8[active]: ZUV-2 | Backlog: ZUV-1 ZUV-3 ZUV-5 ZUV-6 ZUV-7"));
    EXPECT_EQ(module.delegate->shows, module.delegate->hides);
}

TEST_F(BacklogMovesTest, RefusalsPutThePreviousSprintAndTheServersRankBack)
{
    // ZUV-5 starts in no sprint with the rank 0|e. With the sprint move refused it leaves Sprint 9
    // again but keeps the new rank; with the rank refused it stays in Sprint 9 and gets 0|e back.
    struct Row
    {
        const char *name;
        const char *refused;
        // Whether ZUV-5 ends in Sprint 9 (else in no sprint), and its rank.
        bool inFuture;
        // Null means that the rank must differ from the fixture's, since the move's own rank is
        // kept.
        const char *rank;
    };
    const QList<Row> rows {
        { "the sprint move refused", "moveToSprint", false, nullptr },
        { "the rank refused", "rank", true, "0|e" },
    };
    for (const Row &row : rows) {
        BacklogModule module = makeModule();
        // A client of its own for each row keeps the refusal of one row out of the next. The
        // module was built with the old client, so it also needs a new remote data manager,
        // connected in both directions: answers to the interactor and requests from it.
        client = std::make_shared<FakeJiraClient>();
        module.remote = std::make_shared<BacklogRemoteDataManager>(client);
        module.remote->setRemoteRequestHandler(module.interactor);
        module.interactor->setRemoteDataManager(module.remote);
        answerWrites();
        // Comes after answerWrites, so that the refusal replaces the good answer for this one call
        // and the other writes still succeed.
        client->answerError(QString::fromUtf8(row.refused), ZuvoDataKitError::custom(QStringLiteral("No"), QStringLiteral("Refused")), 400);
        // ZUV-5 to the top of Sprint 9.
        module.presenter->moveDraggedIssues({ issue(QStringLiteral("ZUV-5")) }, 0, 0);
        ASSERT_TRUE(waitFor([&] { return module.delegate->loader == 0; })) << row.name;
        Issue *moved = issue(QStringLiteral("ZUV-5"));
        EXPECT_EQ(moved->sprint(), row.inFuture ? future : nullptr) << row.name;
        if (row.rank) {
            EXPECT_EQ(moved->lexoRank(), QString::fromUtf8(row.rank)) << row.name;
        } else {
            EXPECT_NE(moved->lexoRank(), QStringLiteral("0|e")) << row.name << ": the move's own rank stays";
        }
        // Only the refused request reports an error; the other write of the move adds none.
        ASSERT_EQ(module.view->errors.size(), 1) << row.name;
        EXPECT_EQ(module.view->errors.first().description(), QStringLiteral("Refused")) << row.name;
        EXPECT_EQ(module.delegate->shows, module.delegate->hides) << row.name;
        // Back to the fixture's state.
        moved->setSprint(nullptr);
        moved->setLexoRank(QStringLiteral("0|e"));
        saveMain();
    }
}

TEST_F(BacklogMovesTest, ARefusedRankOfAManyIssueDropPutsEveryLaterRequestsIssuesBackToo)
{
    // The good answers are set first, then the rank is made to fail, so the sprint move itself
    // goes through.
    answerWrites();
    client->answerError(QStringLiteral("rank"), ZuvoDataKitError::custom(QStringLiteral("No"), QStringLiteral("No")), 400);
    QList<Issue *> many;
    // Fifty-five issues need two rank requests, of fifty and five. The numbers in the ranks are
    // padded to two digits so that they sort as text in the same order: 02 comes before 10, while
    // a plain 2 would not.
    for (int i = 0; i < 55; ++i)
        many.append(makeIssue(30000 + i, QStringLiteral("ZUV-%1").arg(100 + i), QStringLiteral("1|%1").arg(i, 2, 10, QLatin1Char('0')), nullptr));
    saveMain();
    BacklogModule module = makeModule();
    module.presenter->moveDraggedIssues(many, 0, 0);
    ASSERT_TRUE(waitFor([&] { return module.delegate->loader == 0; }));
    EXPECT_EQ(client->calls(QStringLiteral("rank")).size(), 1) << "the second request goes only after the first";
    // Covers the last five as well: their request was not sent, but they had already received
    // local ranks that must not remain.
    for (Issue *issue : many)
        EXPECT_EQ(issue->lexoRank(), issue->originalLexoRank()) << qPrintable(issue->key());
    EXPECT_EQ(module.delegate->shows, module.delegate->hides);
}

// Issues of a sprint board are dragged; they land only in sprint sections by rank. Under
// another order the drop moves nothing and says why, rather than the drag never starting.
TEST_F(BacklogMovesTest, IssuesOfASprintBoardAreDraggedAndDroppedOnlyInSprintSectionsByRank)
{
    answerWrites();
    // The drop starts and succeeds, the drag starts but the drop is refused with one alert, or the
    // drag does not start at all.
    enum class Outcome { moved, refusedWithAReason, noDrag };
    struct Row
    {
        const char *name;
        // Puts the module into the state the row describes, after it was built and before the drag
        // is written.
        std::function<void(BacklogMovesTest &, BacklogModule &)> setUp;
        const char *dragged;
        Outcome outcome;
    };
    const QList<Row> rows {
        { "issues of the backlog", [](auto &, auto &) {}, "ZUV-1 ZUV-5", Outcome::moved },
        { "a subtask among them", [](auto &, auto &) {}, "ZUV-5 ZUV-8", Outcome::noDrag },
        { "sorted by rank descending",
            [](auto &, BacklogModule &m) { m.delegate->sort = SortByMenuItem(SortByMenuItem::Case::rank, false); },
            "ZUV-5", Outcome::refusedWithAReason },
        { "sorted by creation",
            [](auto &, BacklogModule &m) { m.delegate->sort = SortByMenuItem(SortByMenuItem::Case::created, true); },
            "ZUV-5", Outcome::refusedWithAReason },
        { "grouped by sprint, the direction off",
            [](auto &, BacklogModule &m) { m.delegate->group = GroupByMenuItem(GroupByMenuItem::Case::sprint, false); },
            "ZUV-5", Outcome::refusedWithAReason },
        { "grouped by priority",
            [](auto &, BacklogModule &m) {
                m.delegate->group = GroupByMenuItem(GroupByMenuItem::Case::priority, true);
            },
            "ZUV-5", Outcome::refusedWithAReason },
        { "no group choice", [](auto &, BacklogModule &m) { m.delegate->group.reset(); }, "ZUV-5",
            Outcome::refusedWithAReason },
        { "a project's backlog", [](BacklogMovesTest &t, BacklogModule &m) { m.presenter->showProject(t.project); },
            "ZUV-5", Outcome::noDrag },
    };
    for (const Row &row : rows) {
        // A new module for each row, so that a sort order or grouping chosen in one does not reach
        // the next. The store is shared, and the first row really moves its issues.
        BacklogModule module = makeModule();
        row.setUp(*this, module);
        QList<Issue *> dragged;
        for (const QString &key : words(row.dragged))
            dragged.append(issue(key));
        QMimeData data;
        const bool drags = module.presenter->writeDrag(dragged, &data);
        // A refused drag must also leave the data empty, which the next check makes sure of.
        EXPECT_EQ(drags, row.outcome != Outcome::noDrag) << row.name;
        EXPECT_EQ(BacklogPasteboard::hasData(&data), drags) << row.name;
        // Without a drag there is nothing to drop, so the rest applies only to the other two
        // outcomes.
        if (!drags)
            continue;
        // Only the refusal with a reason may raise an alert; a successful drop must stay silent.
        EXPECT_EQ(module.presenter->acceptDrop(&data, &m_source, 0, 0), row.outcome == Outcome::moved) << row.name;
        EXPECT_EQ(module.view->alerts.size(), row.outcome == Outcome::refusedWithAReason ? 1 : 0) << row.name;
    }
}

TEST_F(BacklogMovesTest, TheIssueOfTheInlineRowIsNeverDraggedNorDroppedNorANeighbour)
{
    answerWrites();
    BacklogModule module = makeModule();
    // Opens the inline row in section 2, the backlog, which creates the pending issue fetched
    // next.
    module.presenter->addIssue(2);
    Issue *pending = module.presenter->newPendingIssue();
    ASSERT_TRUE(pending);
    QMimeData refused;
    EXPECT_FALSE(module.presenter->writeDrag({ pending }, &refused));
    // A drag that names it (its id is 0) carries nothing to move.
    QMimeData forged;
    // Written straight to the pasteboard, past the presenter's own refusal above, so that the drop
    // has to reject the id by itself.
    BacklogPasteboard::write({ 0 }, &forged);
    EXPECT_FALSE(module.presenter->acceptDrop(&forged, &m_source, 0, 0));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(BacklogMovesTest, DropsFromAnotherProgramAreNotRead)
{
    BacklogModule module = makeModule();
    // A valid drag made by the presenter, so the missing source is the only reason left to refuse
    // it. Qt gives a null source for drags that start in another application.
    auto data = dragOf(module, { issue(QStringLiteral("ZUV-5")) });
    ASSERT_TRUE(data);
    // Both steps are tested, as a drop must be refused even if it is accepted without being
    // validated before.
    EXPECT_FALSE(module.presenter->validateDrop(data.get(), nullptr, 0));
    EXPECT_FALSE(module.presenter->acceptDrop(data.get(), nullptr, 0, 0));
    EXPECT_TRUE(writes().isEmpty());
}

TEST_F(BacklogMovesTest, TheContextMenusMovesSendOneRequestForTheIssues)
{
    answerWrites();
    // The column with the higher order is inserted first, so taking the first one found would give
    // 22. The request and the issues have to use 21, the one with the lowest order.
    Column *second = Column::insertNew(mainContext());
    second->setId(22);
    second->setOrder(2);
    second->setBoard(board);
    Column *first = Column::insertNew(mainContext());
    first->setId(21);
    first->setOrder(0);
    first->setBoard(board);
    saveMain();
    BacklogModule module = makeModule();
    const QList<Issue *> chosen { issue(QStringLiteral("ZUV-5")), issue(QStringLiteral("ZUV-6")) };

    // 12 is the id of the active sprint. The issues show it at once, before the answer.
    module.presenter->moveToSprint(chosen, 12);
    EXPECT_EQ(chosen.first()->sprint(), active);
    // The account type decides which request moves issues to the board: on a server it names the
    // board and its first column, 1 and 21, in the cloud the board alone.
    client->setAccountType(AccountType::server);
    module.presenter->moveToBoard(chosen);
    client->setAccountType(AccountType::cloud);
    module.presenter->moveToBoard(chosen);
    // The third hide means that all three requests were answered, so the list of writes is
    // complete.
    ASSERT_TRUE(waitFor([&] { return module.delegate->hides == 3; }));
    EXPECT_EQ(writes(),
        (QStringList { QStringLiteral("moveToSprint 12|20005,20006"),
            QStringLiteral("serverMoveToBacklogOrToBoard 1|21|20005,20006"), QStringLiteral("moveToBoard 1|20005,20006") }));
    EXPECT_TRUE(chosen.first()->columns().contains(first)) << "into the board's first column";
    EXPECT_EQ(module.delegate->shows, 3);
    // A project's backlog has no board to move to.
    module.presenter->showProject(project);
    module.presenter->moveToBoard(chosen);
    // Still the three writes from before: the last call sent nothing.
    EXPECT_EQ(writes().size(), 3);
}

TEST_F(BacklogMovesTest, DeletingAsksSayingSubtasksGoTooThenSendsOneRequestPerIssue)
{
    answerWrites();
    // Refuses one deletion; the following one gets the good answer set by answerWrites. This gives
    // both results in a single run.
    client->answerError(QStringLiteral("deleteIssue"), ZuvoDataKitError::custom(QStringLiteral("No"), QStringLiteral("Forbidden")), 403);
    BacklogModule module = makeModule();
    const QList<Issue *> chosen { issue(QStringLiteral("ZUV-5")), issue(QStringLiteral("ZUV-6")) };
    module.presenter->deleteIssues(chosen);
    EXPECT_EQ(module.view->deleteText, QStringLiteral("ZUV-5\nZUV-6\n\nTheir subtasks are deleted too."));
    EXPECT_TRUE(writes().isEmpty()) << "nothing before the answer";
    // Noted before the confirmation, so that the reload which brings the refused issue back can be
    // told from earlier ones.
    const int reloads = module.view->reloads;
    // Passes on the issues the view was given along with the question, as the view does when the
    // user agrees.
    module.presenter->deleteConfirmed(module.view->deleteIssues);
    ASSERT_TRUE(waitFor([&] { return module.delegate->hides == 2; }));
    EXPECT_EQ(writes(), (QStringList { QStringLiteral("deleteIssue 20005"), QStringLiteral("deleteIssue 20006") }));
    // The first was refused: it stays, shown again; the second went.
    EXPECT_EQ(module.view->errors.size(), 1);
    EXPECT_GT(module.view->reloads, reloads);
    EXPECT_EQ(module.delegate->deleted.size(), 1);
    // Looked up again by key instead of through chosen, whose second pointer belongs to an issue
    // that has been deleted.
    EXPECT_TRUE(issue(QStringLiteral("ZUV-5")));
    EXPECT_FALSE(issue(QStringLiteral("ZUV-6")));
    // The refused deletion hides its loader too, so none is left showing.
    EXPECT_EQ(module.delegate->loader, 0);
}

} // namespace
