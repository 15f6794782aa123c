// Cards dragged between columns and within one: the drag data, the drop check, the
// statuses offered, the ranks between the new neighbours and the requests that follow.
#include "KanbanColumnTestSupport.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/LexoRank.h"
#include "Model/Status.h"
#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"
#include "Persistence/ManagedObjectContext.h"

#include <QDataStream>
#include <QIODevice>
#include <QListView>
#include <QMimeData>

#include <algorithm>

namespace {

using namespace KanbanColumnTesting;

using Answer = FakeJiraClient::Answer;

// Builds cards with known ranks, opens columns over them and calls the presenter as a drop would,
// then checks the visible order, the stored ranks and the calls recorded by the fake client. Most
// tests put cards in place before makeModule(), since a column opened earlier needs a fetch to
// show them. Answers for the expected requests are registered before the drop that sends them. The
// visible order is checked straight after the drop, while answers, loader changes and errors are
// waited for with waitFor(). Rank requests are compared as one text, "ids before after field",
// with nil for the side that is not named.
class KanbanColumnDragTest : public KanbanColumnTest
{
protected:
    // Cards with the keys of the text in the column, ranked in that order.
    QList<Issue *> cards(const char *keys, Column *column, qint64 firstId = 1)
    {
        // The ranks step by two letters, so a free letter lies between neighbours: "A B C" gets
        // 0|b, 0|d and 0|f. The ids count up from firstId, so two groups of cards in one test need
        // starting ids far enough apart.
        QList<Issue *> made;
        const QStringList names = words(keys);
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString rank = QStringLiteral("0|") + QChar(u'b' + 2 * int(i));
            made.append(makeIssue(firstId + i, names.at(i), rank, column));
        }
        return made;
    }

    // Joins the arguments of each recorded rank call with spaces, in the order the calls were
    // made. Two moved cards and a neighbour above them read "1,2 nil C1 10019".
    QStringList rankCalls() const
    {
        QStringList texts;
        for (const auto &call : client->calls(QStringLiteral("rank")))
            texts.append(call.arguments.join(u' '));
        return texts;
    }

    static std::unique_ptr<QMimeData> dragData(const QList<qint64> &ids)
    {
        auto data = std::make_unique<QMimeData>();
        KanbanColumnPasteboard::write(ids, data.get());
        return data;
    }

    // A 204 with an empty body is a success without content. Tests that expect no rank request
    // leave this out and check the recorded calls instead.
    void answerRanks()
    {
        client->handle(QStringLiteral("rank"), [](const FakeJiraClient::Call &) {
            return Answer { QByteArray(), 204, std::nullopt };
        });
    }

    // For each case of a table: a new site that takes every rank and transition, and no issues.
    void startAfresh()
    {
        // Recorded calls and registered handlers belong to the client object, so a new one clears
        // both and each handler has to be set again. A module has to be made after this call to
        // work with the new client.
        client = std::make_shared<FakeJiraClient>();
        answerRanks();
        client->handle(QStringLiteral("transitionIssue"), [](const FakeJiraClient::Call &) {
            return Answer { QByteArray(), 204, std::nullopt };
        });
        // The cases of a table reuse the same ids and keys, so the issues of the previous case
        // have to go first.
        Issue::deleteAll(mainContext());
    }

    // Stands in for the view a drag started from. validateDrop() looks at the source object: this
    // list view is accepted, a plain QObject or a null source is not.
    QListView table;
};

// Drag data that counts how often it is read.
class CountingMimeData final : public QMimeData
{
public:
    // Mutable because retrieveData() is const in QMimeData and still has to count.
    mutable int reads = 0;

protected:
    // QMimeData fetches its contents through this virtual function, so counting here catches a
    // read of the payload whichever getter asks for it. Asking which formats are present does not
    // pass through it.
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        ++reads;
        return QMimeData::retrieveData(mimeType, type);
    }
};

// decode() returns an optional, which keeps two results apart: an empty list is valid data with no
// ids, while nullopt means the bytes were refused.
TEST_F(KanbanColumnDragTest, DragDataIsReadOnlyWhenItIsWholeAndWellFormed)
{
    // The ids are out of order on purpose of the check: the list must come back in the order
    // given. The last one, 2 to the power of 40, would be lost if ids were stored in 32 bits.
    const QList<qint64> ids { 10001, 7, 1LL << 40 };
    EXPECT_EQ(KanbanColumnPasteboard::decode(KanbanColumnPasteboard::encode(ids)), ids);
    EXPECT_EQ(KanbanColumnPasteboard::decode(KanbanColumnPasteboard::encode({})), QList<qint64>());

    const QByteArray whole = KanbanColumnPasteboard::encode(ids);
    QByteArray hugeCount;
    {
        // The header announces 4294967295 ids and none follow. The count has to be checked against
        // the data before it is relied on, for instance to reserve memory.
        QDataStream stream(&hugeCount, QIODevice::WriteOnly);
        stream << quint32(0x5a4b4331) << quint32(0xffffffff);
    }
    // Each entry breaks one condition: bytes must be present, complete, without a remainder and
    // with the expected beginning. Even a single byte after a well-formed list makes the whole of
    // it invalid.
    const QList<std::pair<const char *, QByteArray>> broken {
        { "nothing", QByteArray() },
        { "cut short", whole.left(whole.size() - 3) },
        { "with more behind it", whole + QByteArrayLiteral("x") },
        { "another format", QByteArrayLiteral("\x00\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01") },
        { "a count beyond any drag", hugeCount },
    };
    for (const auto &[name, data] : broken)
        EXPECT_EQ(KanbanColumnPasteboard::decode(data), std::nullopt) << name;
}

TEST_F(KanbanColumnDragTest, ADragCarriesTheIdsOfRealCardsOnly)
{
    cards("A B", todo);
    // The issue still being created has id 0 and no key, and shows as "*" at row 0. The real cards
    // A and B therefore stand at rows 1 and 2.
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    ColumnModule module = makeModule(todo);
    ASSERT_EQ(module.keys(), words("* A B"));

    // Row 0 is the pending issue and row 5 lies past the end, so no row is left. Then neither drag
    // data is written nor source rows remembered, and no drag can begin.
    QMimeData none;
    module.presenter->writeIssues({ 0, 5 }, &none);
    EXPECT_FALSE(KanbanColumnPasteboard::hasData(&none));
    EXPECT_FALSE(module.presenter->dragSourceRowIndexes());

    // Of the rows 2, 0, 1 and 9, the pending row and the one past the end drop out. The rest is
    // put in row order, so the data holds ids 1 and 2 although row 2 was named first.
    QMimeData data;
    module.presenter->writeIssues({ 2, 0, 1, 9 }, &data);
    EXPECT_EQ(KanbanColumnPasteboard::read(&data), (QList<qint64> { 1, 2 }));
    EXPECT_EQ(module.presenter->dragSourceRowIndexes(), (QList<int> { 1, 2 }));

    // The remembered rows tell a reorder from a drop out of another column, so they must not
    // outlive the drag. Ending it also stops the board's autoscroll, once.
    module.presenter->dragEnded();
    EXPECT_FALSE(module.presenter->dragSourceRowIndexes());
    EXPECT_EQ(module.board->autoscrollStops, 1);
}

// A drop needs a list view as its source, readable ids, issues found in the store and one status
// of the target column that all the dragged issues can reach.
TEST_F(KanbanColumnDragTest, ADropIsAcceptedOnlyWhenItWillChangeSomething)
{
    const QList<Issue *> made = cards("A B C", todo);
    // A can reach In Progress and Done, B can reach Closed, and C has no transition. The Done
    // column takes both Done and Closed, so A and B could each enter it alone but share no status
    // there.
    addTransition(made[0], 21, progressStatus);
    addTransition(made[0], 31, doneStatus);
    addTransition(made[1], 41, closedStatus);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    ColumnModule inProgress = makeModule(progress);
    ColumnModule finished = makeModule(done);
    QObject notATable;
    // The format name is right and the bytes are not, so a check for the format alone would let
    // this through.
    auto garbage = std::make_unique<QMimeData>();
    garbage->setData(KanbanColumnPasteboard::type, QByteArrayLiteral("not ids"));

    struct Case
    {
        const char *name;
        std::unique_ptr<QMimeData> data;
        const QObject *source;
        ColumnModule *target;
        bool accepted;
    };
    // A plain array, because each case owns its data through a unique_ptr and a QList cannot be
    // filled from an initializer list of elements that cannot be copied.
    Case cases[] {
        { "a reachable status", dragData({ 1 }), &table, &inProgress, true },
        { "from another program", dragData({ 1 }), nullptr, &inProgress, false },
        { "from something that is not a table", dragData({ 1 }), &notATable, &inProgress, false },
        { "no drag data", std::make_unique<QMimeData>(), &table, &inProgress, false },
        { "data that is no list of ids", std::move(garbage), &table, &inProgress, false },
        { "issues not in the store", dragData({ 999 }), &table, &inProgress, false },
        { "the pending issue", dragData({ 0 }), &table, &inProgress, false },
        { "no transition", dragData({ 3 }), &table, &inProgress, false },
        { "each can move, but to no common status", dragData({ 1, 2 }), &table, &finished, false },
        { "one of them cannot move", dragData({ 1, 3 }), &table, &finished, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.target->presenter->validateDrop(c.data.get(), c.source), c.accepted) << c.name;

    // Data from another program is not even read.
    CountingMimeData outside;
    // validateDrop() has to refuse the null source before it touches the data. The later call to
    // issues() does read it, so a total of one read leaves none for the check.
    KanbanColumnPasteboard::write({ 1 }, &outside);
    EXPECT_FALSE(inProgress.presenter->validateDrop(&outside, nullptr));
    EXPECT_FALSE(inProgress.presenter->issues(&outside)->isEmpty());
    EXPECT_EQ(outside.reads, 1) << "read by issues() only";

    // Within the column the drag started in: a reorder, made only under rank sorting; under
    // another sort the drop is taken to say why the card does not move.
    ColumnModule byRank = makeModule(todo);
    QMimeData own;
    // Row 1, since the pending issue holds row 0. Writing the row also records it as the source,
    // which makes the check below a drop within the same column.
    byRank.presenter->writeIssues({ 1 }, &own);
    EXPECT_TRUE(byRank.presenter->validateDrop(&own, &table));
    ColumnModule bySummary = makeModule(todo, false);
    // The sort has to be in place before viewDidLoad(), which is why the module is made with false
    // and loaded by hand.
    bySummary.window().sort = SortDescriptor { QStringLiteral("summary"), true };
    bySummary.presenter->viewDidLoad();
    bySummary.presenter->writeIssues({ 1 }, &own);
    EXPECT_TRUE(bySummary.presenter->validateDrop(&own, &table));
    const QStringList before = bySummary.keys();
    bySummary.presenter->reorderIssues({ made[0] }, 0, 3);
    EXPECT_EQ(bySummary.keys(), before) << "nothing moves";
    EXPECT_EQ(bySummary.view->alerts.size(), 1) << "it says why";
    EXPECT_TRUE(client->calls(QStringLiteral("rank")).isEmpty());
}

// The result is the intersection of what the issues can reach, in the order of the first issue's
// transitions. With closed, done, progress for A and done, closed for B, asking for A and B gives
// closed, done, and asking for B and A gives done, closed.
TEST_F(KanbanColumnDragTest, ReachableStatusesAreThoseOfEveryIssueInTheOrderFirstMet)
{
    const QList<Issue *> made = cards("A B C D", todo);
    addTransition(made[0], 31, closedStatus);
    addTransition(made[0], 21, doneStatus);
    addTransition(made[0], 11, progressStatus);
    addTransition(made[1], 21, doneStatus);
    addTransition(made[1], 31, closedStatus);
    addTransition(made[2], 21, doneStatus);
    // The presenter belongs to the Done column, yet In Progress is among the statuses returned for
    // A. Narrowing them to the column's own statuses is left to the callers.
    ColumnModule module = makeModule(done);
    const auto presenter = module.presenter;
    EXPECT_EQ(presenter->statusesReachable({ made[0] }),
        (QList<Status *> { closedStatus, doneStatus, progressStatus }));
    EXPECT_EQ(
        presenter->statusesReachable({ made[0], made[1] }), (QList<Status *> { closedStatus, doneStatus }));
    EXPECT_EQ(
        presenter->statusesReachable({ made[1], made[0] }), (QList<Status *> { doneStatus, closedStatus }));
    EXPECT_EQ(presenter->statusesReachable({ made[0], made[2] }), QList<Status *> { doneStatus });
    EXPECT_TRUE(presenter->statusesReachable({ made[0], made[3] }).isEmpty());
}

TEST_F(KanbanColumnDragTest, SeveralReachableStatusesOfTheColumnOpenThePicker)
{
    const QList<Issue *> made = cards("A B C", todo);
    addTransition(made[0], 31, closedStatus);
    addTransition(made[0], 21, doneStatus);
    addTransition(made[1], 21, doneStatus);
    addTransition(made[1], 31, closedStatus);
    addTransition(made[2], 21, doneStatus);
    saveMain();
    ColumnModule module = makeModule(done);

    // Both cards can reach Closed and Done, and the column holds both statuses, so the drop alone
    // does not decide. The row and the source column go to the picker because they are needed
    // again when the pick comes back.
    module.presenter->moveIssues({ made[0], made[1] }, 0, todo);
    EXPECT_EQ(module.wireframe->presented, 1);
    EXPECT_EQ(module.wireframe->offered, (QList<Status *> { closedStatus, doneStatus }));
    EXPECT_EQ(module.wireframe->pickedRow, 0);
    EXPECT_EQ(module.wireframe->from, todo);
    EXPECT_TRUE(module.keys().isEmpty()) << "nothing moves before a status is picked";

    // The pick comes back to the presenter; the card moves and the picker goes.
    client->handle(QStringLiteral("transitionIssue"), [](const FakeJiraClient::Call &) {
        return Answer { QByteArray(), 204, std::nullopt };
    });
    // The wireframe holds the picker's listener weakly, hence lock(). The call passes back the
    // issues, row and source column that were handed over, plus the chosen status.
    module.wireframe->picker.lock()->pickStatusWindowDidPick(
        module.wireframe->pickedIssues, closedStatus, 0, todo);
    EXPECT_EQ(module.keys(), words("A B"));
    EXPECT_EQ(module.wireframe->dismissed, 1);
    EXPECT_FALSE(made[0]->columns().contains(todo));
    ASSERT_TRUE(waitFor([&] { return client->calls(QStringLiteral("transitionIssue")).size() == 2; }));
    // The text is the issue id and the transition id. B, the last of the two, is sent first, with
    // its own transition 31 to Closed.
    EXPECT_EQ(client->calls(QStringLiteral("transitionIssue")).at(0).arguments, words("2 31"));

    // One reachable status: no picker. None: nothing at all.
    module.presenter->moveIssues({ made[2] }, 0, todo);
    // The count is still 1 from the first drop, so C moved without a second picker. It was dropped
    // at row 0 and stands above A and B.
    EXPECT_EQ(module.wireframe->presented, 1);
    EXPECT_EQ(module.keys(), words("C A B"));
    // C's one transition leads to Done, which the In Progress column does not hold, so the drop
    // ends without a move or a picker.
    ColumnModule inProgress = makeModule(progress);
    inProgress.presenter->moveIssues({ made[2] }, 0, done);
    EXPECT_TRUE(inProgress.keys().isEmpty());
    EXPECT_EQ(inProgress.wireframe->presented + inProgress.wireframe->dismissed, 0);
}

// A group of cards goes out in one rank request that names one neighbour: the card above the drop
// if there is one, otherwise the card below. At row 0 that gives "before C0", in all other rows
// "after" the card above.
TEST_F(KanbanColumnDragTest, MovedCardsAreRankedBetweenTheirNewNeighbours)
{
    struct Case
    {
        const char *name;
        const char *target; // the cards of the target column
        QList<int> dragged; // of the cards A and B in To Do
        int row;
        const char *order;
        const char *rankRequest; // ids, before, after, field
    };
    const QList<Case> cases {
        { "A and B at row 2", "C0 C1 C2", { 0, 1 }, 2, "C0 C1 A B C2", "1,2 nil C1 10019" },
        { "at row 0", "C0 C1 C2", { 0 }, 0, "A C0 C1 C2", "1 C0 nil 10019" },
        { "after the last card", "C0 C1 C2", { 0 }, 3, "C0 C1 C2 A", "1 nil C2 10019" },
        { "into an empty column", "", { 0 }, 0, "A", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const QList<Issue *> dragged = cards("A B", todo, 1);
        for (Issue *issue : dragged)
            addTransition(issue, 21, progressStatus);
        // Ids start at 10 here to stay clear of A and B, which have 1 and 2. The ranks of both
        // columns start at 0|b, so the moved cards cannot keep theirs and still land in the right
        // row.
        cards(c.target, progress, 10);
        saveMain();
        ColumnModule module = makeModule(progress);
        // Taken before the move, so that indexes 1 and 2 still mean C1 and C2 when the expected
        // ranks are worked out below.
        const QList<Issue *> before = module.presenter->arrayController()->arrangedObjectsIssues();

        QList<Issue *> moving;
        for (int i : c.dragged)
            moving.append(dragged.at(i));
        module.presenter->moveIssues(moving, c.row, todo);
        EXPECT_EQ(module.keys(), words(c.order));
        // Each moved card needs a transition request of its own, while the rank request covers
        // them together.
        ASSERT_TRUE(waitFor(
            [&] { return client->calls(QStringLiteral("transitionIssue")).size() == moving.size(); }));
        // An empty text stands for no request: in an empty column there is no neighbour to name.
        EXPECT_EQ(rankCalls(),
            c.rankRequest[0] ? QStringList { QString::fromLatin1(c.rankRequest) } : QStringList());
        for (Issue *issue : moving) {
            EXPECT_EQ(issue->columns(), QSet<Column *> { progress });
        }
        if (c.dragged.size() == 2) {
            // The last is placed first, between C1 and C2; the first then between C1 and it.
            const LexoRank rank;
            EXPECT_EQ(
                dragged[1]->lexoRank(), rank.insert(before.at(1)->lexoRank(), before.at(2)->lexoRank()));
            EXPECT_EQ(dragged[0]->lexoRank(), rank.insert(before.at(1)->lexoRank(), dragged[1]->lexoRank()));
        }
        // Without neighbours the card still gets a rank locally, the one insert() gives when both
        // bounds are open.
        if (before.isEmpty()) {
            EXPECT_EQ(dragged[0]->lexoRank(), LexoRank().insert(std::nullopt, std::nullopt));
        }
        if (c.dragged.size() == 1) {
            EXPECT_EQ(module.presenter->arrayController()->selectedObjects(), QList<Issue *> { dragged[0] });
        }
        // Each show of the loader needs its hide, including those for answers that arrive after
        // the cards have moved.
        EXPECT_TRUE(waitFor([&] { return module.window().loader == 0; }));
        EXPECT_EQ(module.window().shows, module.window().hides);
    }
}

// The card is moved before the site answers, and a refusal does not move it back by itself. The
// presenter shows the error and asks the board to synchronise, which is what puts the column
// right.
TEST_F(KanbanColumnDragTest, AFailedTransitionResynchronisesTheBoardAndShowsTheError)
{
    const QList<Issue *> made = cards("A", todo);
    addTransition(made[0], 21, progressStatus);
    saveMain();
    client->answerError(QStringLiteral("transitionIssue"),
        ZuvoDataKitError::custom(QStringLiteral("Refused"), QStringLiteral("No")));
    client->handle(QStringLiteral("search"), [](const FakeJiraClient::Call &) {
        return Answer { QByteArrayLiteral(R"({"startAt":0,"maxResults":50,"total":0,"issues":[]})"), 200,
            std::nullopt };
    });
    ColumnModule module = makeModule(progress);
    // The target column is empty, so no rank request joins in and the refused transition is the
    // one source of the error.
    module.presenter->moveIssues(made, 0, todo);
    ASSERT_TRUE(waitFor([&] { return !module.view->errors.isEmpty(); }));
    EXPECT_EQ(module.view->errors.first().title(), QStringLiteral("Refused"));
    EXPECT_EQ(module.board->mainView->syncs, 1);
    EXPECT_EQ(module.keys(), words("A")) << "the card stays until the synchronisation";
}

// The target row is a gap in the column as it stood before the drag, and the source row is that of
// the first dragged card. B at row 4 means the gap between D and E, which gives A C D B E F.
// Dragged cards do not count as neighbours: with B at row 2 the card above the gap is B itself, so
// the search goes on to A.
TEST_F(KanbanColumnDragTest, ReorderedCardsKeepTheirOrderBetweenTheCardsAroundTheDrop)
{
    struct Case
    {
        const char *name;
        const char *dragged;
        int sourceRow;
        int targetRow;
        const char *order;
        const char *rankRequest;
    };
    const QList<Case> cases {
        { "down: B to row 4", "B", 1, 4, "A C D B E F", "2 nil D 10019" },
        { "up: D to row 0", "D", 3, 0, "D A B C E F", "4 A nil 10019" },
        { "on its own row", "B", 1, 1, "A B C D E F", "2 nil A 10019" },
        { "on the row below its own", "B", 1, 2, "A B C D E F", "2 nil A 10019" },
        { "to the end", "A", 0, 6, "B C D E F A", "1 nil F 10019" },
        { "two, down", "B D", 1, 3, "A C B D E F", "2,4 nil C 10019" },
        { "two, up", "D E", 3, 1, "A D E B C F", "4,5 nil A 10019" },
        { "two to the top", "C D", 2, 0, "C D A B E F", "3,4 A nil 10019" },
        { "on both sides of the drop row", "B E F", 1, 3, "A C B E F D", "2,5,6 nil C 10019" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const QList<Issue *> column = cards("A B C D E F", todo);
        saveMain();
        ColumnModule module = makeModule(todo);
        QList<Issue *> dragged;
        // Turns the letter of a key into its index, so C becomes 2.
        for (const QString &key : words(c.dragged))
            dragged.append(column.at(key.at(0).unicode() - u'A'));

        module.presenter->reorderIssues(dragged, c.sourceRow, c.targetRow);
        EXPECT_EQ(module.keys(), words(c.order));
        // Checked without waiting: for a reorder, the first rank request is already out when
        // reorderIssues() returns. A drop that changes nothing visible still sends one.
        EXPECT_EQ(rankCalls(), QStringList { QString::fromLatin1(c.rankRequest) });
        EXPECT_TRUE(waitFor([&] { return module.window().loader == 0; }));
        EXPECT_EQ(module.window().shows, 1);
        EXPECT_EQ(module.window().hides, 1);
    }
}

// The pending issue has no key the site could rank against, so it is skipped when neighbours are
// looked up, and its own rank stays as it was.
TEST_F(KanbanColumnDragTest, ThePendingIssueIsNeverANeighbour)
{
    const QList<Issue *> column = cards("A B C", todo);
    Issue *dropped = makeIssue(20, QStringLiteral("D"), QStringLiteral("0|a"), progress);
    addTransition(dropped, 21, toDoStatus);
    for (Issue *issue : { column[0], column[1] })
        addTransition(issue, 21, progressStatus);
    Issue *pending = makeIssue(0, QString(), QStringLiteral("0"), todo);
    pending->setIsBeingCreated(true);
    answerRanks();
    ColumnModule module = makeModule(todo);
    ASSERT_EQ(module.keys(), words("* A B C"));

    // Dropped just below the new-issue row: ranked before the first card.
    module.presenter->reorderIssues({ column[2] }, 3, 1);
    EXPECT_EQ(module.keys(), words("* C A B"));
    // C is now the first real card, so D is ranked before C and not before A, as C was a moment
    // ago.
    module.presenter->moveIssues({ dropped }, 1, progress);
    EXPECT_EQ(module.keys(), words("* D C A B"));
    ASSERT_TRUE(waitFor([&] { return rankCalls().size() == 2; }));
    EXPECT_EQ(
        rankCalls(), (QStringList { QStringLiteral("3 A nil 10019"), QStringLiteral("20 C nil 10019") }));
    EXPECT_EQ(pending->lexoRank(), QStringLiteral("0"));
}

// Under another sort a reorder leaves order and ranks alone and sends nothing. Even under rank
// sorting, a card without neighbours causes no request and no loader.
TEST_F(KanbanColumnDragTest, RanksStayAsTheyAreUnlessTheColumnIsSortedByRank)
{
    const QList<Issue *> column = cards("A B C", todo);
    column[0]->setSummary(QStringLiteral("c"));
    column[1]->setSummary(QStringLiteral("b"));
    column[2]->setSummary(QStringLiteral("a"));
    ColumnModule module = makeModule(todo, false);
    module.window().sort = SortDescriptor { QStringLiteral("summary"), true };
    module.presenter->viewDidLoad();
    module.presenter->reorderIssues({ column[2] }, 0, 3);
    EXPECT_EQ(module.keys(), words("C B A"));
    EXPECT_EQ(column[2]->lexoRank(), QStringLiteral("0|f"));
    // Lets pending events run first, so that a request sent late would still be counted.
    settle();
    EXPECT_EQ(client->callCount(), 0);

    // The only card of a column, dropped on itself, has no neighbour to be ranked against.
    ColumnModule single = makeModule(progress);
    Issue *only = cards("X", progress, 20).first();
    // X was added after the module had loaded, so the column has to fetch before it can find the
    // card.
    single.presenter->arrayController()->fetch();
    single.presenter->reorderIssues({ only }, 0, 0);
    settle();
    EXPECT_EQ(client->callCount(), 0);
    EXPECT_EQ(single.window().shows, 0);
}

// A subtask's rank is its parent's rank followed by its own original rank, so a parent that moves
// takes along its subtasks in the column. One in another column keeps its rank, and the site is
// told about the parent alone.
TEST_F(KanbanColumnDragTest, SubtasksInTheColumnFollowTheirParent)
{
    const QList<Issue *> column = cards("A A1 A2 B C", todo);
    Issue *elsewhere = makeIssue(30, QStringLiteral("A3"), QStringLiteral("0|x"), progress);
    for (Issue *subtask : { column[1], column[2], elsewhere })
        subtask->setParent(column[0]);
    column[1]->setOriginalLexoRank(QStringLiteral("0|hzz"));
    answerRanks();
    ColumnModule module = makeModule(todo);

    module.presenter->reorderIssues({ column[0] }, 0, 5);
    const QString parentRank = column[0]->lexoRank();
    EXPECT_EQ(column[1]->lexoRank(), parentRank + QStringLiteral("0|hzz"));
    // A2 was given no original rank and gets "0" in its place. That is a prefix of A1's "0|hzz"
    // and sorts before it, so the two swap places.
    EXPECT_EQ(column[2]->lexoRank(), parentRank + QStringLiteral("0"));
    EXPECT_EQ(elsewhere->lexoRank(), QStringLiteral("0|x"));
    EXPECT_EQ(module.keys(), words("B C A A2 A1"));
    EXPECT_EQ(rankCalls(), QStringList { QStringLiteral("1 nil C 10019") });
}

TEST_F(KanbanColumnDragTest, TheRankRequestsOfOneDropGoOutOneAfterTheOther)
{
    // A's subtask follows A, so that A and B stand apart after the drop: two requests.
    const QList<Issue *> column = cards("X A A1 B Y", todo);
    column[2]->setParent(column[1]);
    column[2]->setOriginalLexoRank(QStringLiteral("5"));
    answerRanks();
    // Holds back the answers, so the test decides when the first request is finished and can see
    // whether the second one waited for it.
    client->setHolding(true);
    ColumnModule module = makeModule(todo);

    // B is ranked after Y, A between Y and B, and A1 follows with A's rank plus "5", which falls
    // between A and B. The dragged cards no longer touch, so one request cannot describe both
    // places.
    module.presenter->reorderIssues({ column[1], column[3] }, 1, 5);
    EXPECT_EQ(module.keys(), words("X Y A A1 B"));
    EXPECT_EQ(rankCalls(), QStringList { QStringLiteral("2 nil Y 10019") });
    settle();
    EXPECT_EQ(rankCalls().size(), 1) << "the second waits for the first answer";

    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return rankCalls().size() == 2; }));
    // The card above B is A1, but its position derives from A, so the request names A.
    EXPECT_EQ(rankCalls().at(1), QStringLiteral("4 nil A 10019")) << "A1 stands where A's rank places it";
    client->releaseHeld();
    EXPECT_TRUE(waitFor([&] { return module.window().hides == 2; }));
    EXPECT_EQ(module.window().shows, 2);
    EXPECT_EQ(module.window().loader, 0);
}

// What the site and the fetch after it make of a rank request ("ids before after field"):
// each moved issue gets its own rank next to the named issue's, among the own ranks of the
// issues that stay; then every sort key is formed as the import forms it, a subtask's from
// its parent's rank followed by its own.
void answerAsTheSite(const QString &call, const QList<Issue *> &all)
{
    const QStringList parts = call.split(u' ');
    // The word nil matches no key and gives a null pointer, which is how the side that is not
    // named is recognised below.
    const auto byKey = [&all](const QString &key) -> Issue * {
        for (Issue *issue : all) {
            if (issue->key() == key)
                return issue;
        }
        return nullptr;
    };
    // Follows the order of the ids in the request, since the ranks are handed out in that order.
    QList<Issue *> moved;
    for (const QString &id : parts.at(0).split(u',')) {
        for (Issue *issue : all) {
            if (issue->id() == id.toLongLong())
                moved.append(issue);
        }
    }
    QStringList staying;
    for (Issue *issue : all) {
        if (!moved.contains(issue))
            staying.append(issue->originalLexoRank());
    }
    std::sort(staying.begin(), staying.end());
    // A bound left empty means that side is open. For "before", the upper bound is the named
    // issue's own rank and the lower one the nearest smaller rank. With own ranks c, e, h, t and v
    // and M placed before P, that is below c with nothing beneath it.
    std::optional<QString> low;
    std::optional<QString> high;
    if (const Issue *before = byKey(parts.at(1))) {
        high = before->originalLexoRank();
        const auto at = std::lower_bound(staying.cbegin(), staying.cend(), *high);
        if (at != staying.cbegin())
            low = *(at - 1);
    } else if (const Issue *after = byKey(parts.at(2))) {
        low = after->originalLexoRank();
        const auto at = std::upper_bound(staying.cbegin(), staying.cend(), *low);
        if (at != staying.cend())
            high = *at;
    }
    // Each new rank becomes the lower bound of the next, which keeps several moved issues in their
    // order.
    for (Issue *issue : moved) {
        issue->setOriginalLexoRank(LexoRank().insert(low, high));
        low = issue->originalLexoRank();
    }
    // Runs after all own ranks are set and reads the parent's original rank, not its sort key, so
    // the order of the loop does not matter.
    for (Issue *issue : all) {
        const Issue *parent = issue->parent();
        issue->setLexoRank((parent ? parent->originalLexoRank() : QString()) + issue->originalLexoRank());
    }
}

// The order shown at the drop must survive the ranks the site gives out. Beside a subtask of
// another parent, the request therefore names the parent P. Named after S1, whose own rank is t, M
// would land below A and B with their e and h. Between siblings the own ranks do compare, so there
// S1 itself is named.
TEST_F(KanbanColumnDragTest, CardsBesideSubtasksKeepTheirPlaceOnceTheSiteHasRankedThem)
{
    // To Do holds S1 and S2, subtasks of P (in progress), placed by P's rank "c" above the
    // cards A and B. M comes from In Progress.
    struct Case
    {
        const char *name;
        const char *moved;
        int sourceRow; // -1: dropped from In Progress
        int row;
        const char *shown;
        const char *rankRequest;
    };
    const QList<Case> cases {
        { "from another column, above a subtask", "M", -1, 0, "M S1 S2 A B", "5 P nil 10019" },
        { "from another column, below a subtask", "M", -1, 2, "S1 S2 M A B", "5 nil P 10019" },
        { "reordered above a subtask", "B", 3, 0, "B S1 S2 A", "4 P nil 10019" },
        { "reordered below a subtask", "B", 3, 2, "S1 S2 B A", "4 nil P 10019" },
        { "a subtask among its siblings", "S2", 1, 0, "S2 S1 A B", "2 S1 nil 10019" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Issue *parent = makeIssue(10, QStringLiteral("P"), QStringLiteral("c"), progress);
        Issue *moving = makeIssue(5, QStringLiteral("M"), QStringLiteral("m"), progress);
        addTransition(moving, 21, toDoStatus);
        Issue *a = makeIssue(3, QStringLiteral("A"), QStringLiteral("e"), todo);
        Issue *b = makeIssue(4, QStringLiteral("B"), QStringLiteral("h"), todo);
        // Their own ranks lie far from their parent's.
        Issue *s1 = makeIssue(1, QStringLiteral("S1"), QStringLiteral("ct"), todo);
        Issue *s2 = makeIssue(2, QStringLiteral("S2"), QStringLiteral("cv"), todo);
        const QList<Issue *> all { parent, moving, a, b, s1, s2 };
        // Keeps the last letter as the own rank: "ct" splits into P's c and S1's t, while a
        // one-letter rank stays whole. The sort keys thus already have the form that
        // answerAsTheSite() builds.
        for (Issue *issue : all)
            issue->setOriginalLexoRank(issue->lexoRank().right(1));
        for (Issue *subtask : { s1, s2 }) {
            subtask->setParent(parent);
            subtask->setIsSubtask(true);
        }
        saveMain();
        ColumnModule module = makeModule(todo);
        ASSERT_EQ(module.keys(), words("S1 S2 A B"));

        QList<Issue *> dragged;
        for (Issue *issue : all) {
            if (issue->key() == QLatin1String(c.moved))
                dragged.append(issue);
        }
        if (c.sourceRow < 0) {
            module.presenter->moveIssues(dragged, c.row, progress);
            ASSERT_TRUE(waitFor([&] { return !client->calls(QStringLiteral("transitionIssue")).isEmpty(); }));
        } else {
            module.presenter->reorderIssues(dragged, c.sourceRow, c.row);
        }
        ASSERT_EQ(module.keys(), words(c.shown));
        EXPECT_EQ(rankCalls(), QStringList { QString::fromLatin1(c.rankRequest) });
        ASSERT_EQ(rankCalls().size(), 1);

        // Replaces the ranks guessed at the drop with those of the site. The controller then has
        // to sort again, or the old order would pass unnoticed.
        answerAsTheSite(rankCalls().first(), all);
        module.presenter->arrayController()->rearrangeObjects();
        EXPECT_EQ(module.keys(), words(c.shown)) << "after the site's ranks";
        EXPECT_TRUE(waitFor([&] { return module.window().loader == 0; }));
    }
}

// Without the field key no rank request can be formed. The failure comes as an error on the view
// and a synchronisation of the board, and the loader that was already shown has to be hidden
// again.
TEST_F(KanbanColumnDragTest, ABoardWithoutRankFieldReportsItAndResynchronises)
{
    board->setRankCustomFieldKey(QString());
    const QList<Issue *> column = cards("A B C", todo);
    ColumnModule module = makeModule(todo);
    module.presenter->reorderIssues({ column[0] }, 0, 3);
    settle();
    EXPECT_EQ(client->callCount(), 0);
    ASSERT_EQ(module.view->errors.size(), 1);
    EXPECT_EQ(module.view->errors.first().title(), QStringLiteral("Ranking key is not defined"));
    EXPECT_EQ(module.board->mainView->syncs, 1);
    EXPECT_EQ(module.window().shows, 1);
    EXPECT_EQ(module.window().loader, 0);
}

} // namespace
