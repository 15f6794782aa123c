/*
 * Exercises boards together with the columns, capabilities, permissions, sprints and issues linked
 * to them, in the context that the base fixture provides. Objects are built by hand or from small
 * JSON texts, linked, and then looked up through the finders and the derived flags. Several tests
 * call save() between two steps, because a lookup has to give the same objects before and after
 * saving. Counts of stored objects show that rejected input leaves nothing behind and that
 * repeated updates do not pile up.
 */
#include "ModelTestSupport.h"

#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"

class BoardTest : public ModelTest
{
protected:
    // Makes a board whose filter query is the given text. A null pointer gives a null QString, so
    // a board without a query can be told from one with an empty query.
    Board *boardWithQuery(qint64 id, const char *query)
    {
        Board *board = Board::create(QStringLiteral("Board"), id, context());
        board->setFilterQuery(QString::fromUtf8(query));
        return board;
    }
};

TEST_F(BoardTest, FilterQueryNamesTheProjectKeyAsAWholeWord)
{
    struct Case {
        const char *query;
        bool found;
    };
    // The key searched for is ABC. It may stand in any case and next to spaces, commas, brackets,
    // quotes or the operator, but not inside a longer key such as ABCD or XABC.
    const Case cases[] = {
        {"project = ABC ORDER BY Rank ASC", true},
        {"project in (ABC, XYZ) ORDER BY Rank ASC", true},
        {"project in (XYZ, ABC) ORDER BY Rank ASC", true},
        {"project = abc order by rank", true},
        {"project = ABC", true},                 // the key ends the query
        {"project=ABC", true},                   // no spaces around the operator
        {"project in (XYZ,ABC)", true},
        {"project = \"ABC\" ORDER BY Rank", true},
        {"project = ABCD ORDER BY Rank ASC", false},
        {"project in (XABC, XYZ)", false},       // another key that ends in the key
        {"project = AB", false},
        {"", false},
    };
    qint64 id = 1;
    // Maps each board id to its case, so that a search result, which only holds boards, can be
    // compared with what was expected. The pointers stay valid because the array outlives the map.
    QHash<qint64, const Case *> byBoard;
    for (const Case &c : cases) {
        boardWithQuery(id, c.query);
        byBoard.insert(id++, &c);
    }
    boardWithQuery(id, nullptr); // no filter query at all

    // The first pass searches boards that are not saved yet, the second one the same boards after
    // saving. Both must find the same ones.
    for (bool saved : {false, true}) {
        if (saved)
            save();
        auto found = Board::findAllWithFilterQueryIncluding(QStringLiteral("ABC"), context());
        ASSERT_TRUE(found.ok());
        QSet<qint64> foundIds;
        for (const Board *board : found.value())
            foundIds.insert(board->id());
        // Checks every case in both directions, so a board found by mistake fails as well as a
        // missed one.
        for (auto it = byBoard.cbegin(); it != byBoard.cend(); ++it)
            EXPECT_EQ(foundIds.contains(it.key()), it.value()->found) << it.value()->query << " saved=" << saved;
    }
}

TEST_F(BoardTest, BoardObjectsOfTheBoardList)
{
    // The id must be a number and the name must be there. Otherwise the result is an error, and
    // the count below shows that no half-made board remains.
    auto stringId = Board::create(json(R"({"id": "12", "name": "Board"})"), context());
    EXPECT_FALSE(stringId.ok());
    EXPECT_FALSE(Board::create(json(R"({"id": 12})"), context()).ok());
    EXPECT_EQ(count(QStringLiteral("Board")), 0);

    auto plain = Board::create(json(R"({"id": 1, "name": "Plain"})"), context());
    ASSERT_TRUE(plain.ok());
    // Absent filter and location leave null strings, not empty ones.
    EXPECT_TRUE(plain.value()->filterQuery().isNull());
    EXPECT_TRUE(plain.value()->locationKey().isNull());
    EXPECT_TRUE(plain.value()->locationType().isNull());

    // The location has a type but no key; each part is read on its own, so the missing key does
    // not cost the type.
    auto located = Board::create(json(R"({"id": 2, "name": "Located", "filter": {"query": "project = SAMPLE"},
                                          "location": {"type": "project"}})"),
                                 context());
    ASSERT_TRUE(located.ok());
    EXPECT_EQ(located.value()->filterQuery(), QStringLiteral("project = SAMPLE"));
    EXPECT_TRUE(located.value()->locationKey().isNull());
    EXPECT_EQ(located.value()->locationType(), QStringLiteral("project"));

    save();
    EXPECT_EQ(Board::find(2, context()).valueOr(nullptr), located.value());
    // The board exists already, so the same object comes back and no second one is made.
    EXPECT_EQ(Board::findOrCreate(2, true, context()).valueOr(nullptr), located.value());
    EXPECT_EQ(Board::findAllWithoutSidebarTreeNode(context()).valueOr({}).size(), 2);
}

TEST_F(BoardTest, DerivedFlags)
{
    // A new board starts with all flags off, since each is worked out from data that is not there
    // yet.
    Board *board = Board::create(QStringLiteral("Board"), 1, context());
    EXPECT_FALSE(board->hasBeenFullySyncedOnce());
    EXPECT_FALSE(board->isBacklogEnabled());
    EXPECT_FALSE(board->isSprintEnabled());
    EXPECT_FALSE(board->hasPermissionToCreateIssues());

    board->setLastFullSync(1.5);
    EXPECT_TRUE(board->hasBeenFullySyncedOnce());

    // The name is compared exactly: an enabled capability called "backlog" in lower case does not
    // switch the backlog on. The one made by findOrCreate below carries the name that counts.
    Capability *lowerCase = Capability::insertNew(context());
    lowerCase->setName(QStringLiteral("backlog"));
    lowerCase->setEnabled(true);
    lowerCase->setBoard(board);
    EXPECT_FALSE(board->isBacklogEnabled());
    Capability *backlog = Capability::findOrCreate(Capability::Name::backlog, board, context()).valueOr(nullptr);
    ASSERT_NE(backlog, nullptr);
    backlog->setEnabled(true);
    EXPECT_TRUE(board->isBacklogEnabled());

    // The first project denies the creation of issues and the second allows it. One project that
    // allows it is enough for the board.
    for (bool allowed : {false, true}) {
        Project *project = Project::create(allowed ? 2 : 1, context());
        Permission *permission = Permission::insertNew(context());
        permission->setKey(QStringLiteral("CREATE_ISSUES"));
        permission->setHavePermission(allowed);
        permission->setProject(project);
        board->addToProjects(project);
    }
    EXPECT_TRUE(board->hasPermissionToCreateIssues());

    // Only the exact texts "active" and "future" are kept. "Active" with a capital and a sprint
    // with no state are left out, although all five are linked to the board.
    const char *states[] = {"active", "future", "closed", "Active", nullptr};
    qint64 sprintId = 1;
    for (const char *state : states) {
        Sprint *sprint = Sprint::insertNew(context());
        sprint->setId(sprintId++);
        sprint->setState(state ? QString::fromLatin1(state) : QString());
        board->addToSprints(sprint);
    }
    EXPECT_EQ(board->sprintsAsArray().size(), 5);
    QStringList kept;
    for (const Sprint *sprint : board->activeAndFutureSprints())
        kept.append(sprint->state());
    // Sorted so that the check does not depend on the order in which the sprints come back.
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("active"), QStringLiteral("future")}));
}

TEST_F(BoardTest, CapabilitiesAreFoundWithinTheirBoard)
{
    Board *first = Board::create(QStringLiteral("First"), 1, context());
    Board *second = Board::create(QStringLiteral("Second"), 2, context());
    Capability *sprints = Capability::findOrCreate(Capability::Name::sprints, first, context()).valueOr(nullptr);
    save();
    // After saving, the same name and board must lead to the object made before, so the board
    // still has one capability.
    EXPECT_EQ(Capability::findOrCreate(Capability::Name::sprints, first, context()).valueOr(nullptr), sprints);
    EXPECT_EQ(first->capabilitiesCount(), 1);
    // The fallback is a non-null pointer on purpose: a failed lookup would give it back and break
    // the check, so only a successful lookup that finds nothing passes.
    EXPECT_EQ(Capability::find(Capability::Name::sprints, second, context()).valueOr(sprints), nullptr);

    const QJsonObject object = json(R"({"name": "SPRINTS", "enabled": true, "toggleable": false})");
    // Reading from JSON makes a new object each time, even for equal data. Code that reads the
    // same capability again must deal with the duplicates itself.
    EXPECT_NE(Capability::create(object, context()).valueOr(nullptr), Capability::create(object, context()).valueOr(nullptr));
    // The number 1 does not pass for true; a flag that is no bool makes the whole capability fail.
    EXPECT_FALSE(Capability::create(json(R"({"name": "SPRINTS", "enabled": 1, "toggleable": false})"), context()).ok());

    EXPECT_EQ(Capability::nameFromRawValue(QStringLiteral("PARALLEL_SPRINTS")), Capability::Name::parallelSprints);
    // Raw names are matched with their case, so lower case gives no name.
    EXPECT_EQ(Capability::nameFromRawValue(QStringLiteral("sprints")), std::nullopt);
}

TEST_F(BoardTest, SprintCapabilityFollowsTheBoardDataWithoutPilingUp)
{
    Board *board = Board::create(QStringLiteral("Board"), 1, context());
    // A store written before the fix may hold several sprint capabilities.
    for (int i = 0; i < 3; ++i)
        Capability::create(json(R"({"name": "SPRINTS", "enabled": true, "toggleable": false})"), context())
            .value()
            ->setBoard(board);
    save();

    // Repeating the update must be harmless. Three stored capabilities and three more updates end
    // in a single one.
    for (int fetch = 0; fetch < 3; ++fetch) {
        board->updateSprintCapability(true, context());
        save();
    }
    EXPECT_EQ(count(QStringLiteral("Capability")), 1);
    EXPECT_TRUE(board->isSprintEnabled());

    // Switching off keeps the one capability and only disables it, so the count stays at 1.
    board->updateSprintCapability(false, context());
    save();
    EXPECT_EQ(count(QStringLiteral("Capability")), 1);
    EXPECT_FALSE(board->isSprintEnabled());

    // A board that never sent sprint data gets no capability at all.
    Board *kanban = Board::create(QStringLiteral("Kanban"), 2, context());
    kanban->updateSprintCapability(false, context());
    EXPECT_EQ(kanban->capabilitiesCount(), 0);
}

TEST_F(BoardTest, KanbanAndBacklogIssueIds)
{
    Board *board = Board::create(QStringLiteral("Board"), 1, context());
    Column *column = Column::create(json(R"({"id": 7})"), 0, context()).value();
    board->addToColumns(column);
    // A column without issues gives an empty list, not an error.
    EXPECT_TRUE(board->allKanbanIssueIds(context()).value().isEmpty());

    // The three issues cover the possible places: 100 is in a column of the board, 200 in its
    // backlog and 300 in neither. Each list must hold its own issue and none of the others.
    Issue *inColumn = Issue::insertNew(context());
    inColumn->setId(100);
    inColumn->addToColumns(column);
    Issue *inBacklog = Issue::insertNew(context());
    inBacklog->setId(200);
    board->addToBacklog(inBacklog);
    Issue *elsewhere = Issue::insertNew(context());
    elsewhere->setId(300);
    save();

    EXPECT_EQ(board->allKanbanIssueIds(context()).value(), QList<qint64>{100});
    EXPECT_EQ(board->allBacklogIssueIds(context()).value(), QList<qint64>{200});
}

class ColumnTest : public ModelTest
{
protected:
    // Reads columns from a JSON array. A failure is recorded here and gives an empty list, so
    // callers should check the size before they index into it.
    QList<Column *> parse(const char *columns)
    {
        auto parsed = Column::parse(jsonArray(columns), context());
        EXPECT_TRUE(parsed.ok());
        return parsed.valueOr({});
    }

    // Collects the ids as a set, so that comparisons do not depend on the order of the linked
    // statuses.
    static QSet<qint64> statusIds(const Column *column)
    {
        QSet<qint64> ids;
        for (const Status *status : column->status())
            ids.insert(status->id());
        return ids;
    }
};

TEST_F(ColumnTest, NameAndOrderAreFrozenWhileStatusesAreReplaced)
{
    // Has to exist before the parsing starts, to catch the line logged about the status id "12a".
    LogLines log;
    const QList<Column *> first = parse(R"([
        {"id": 1, "name": "To Do", "statusIds": ["10000", "1"]},
        {"id": "9", "name": "Skipped: string id", "statusIds": ["1"]},
        {"id": 2, "name": "Doing", "statusIds": ["3", "12a"]},
        {"id": 3, "name": "Done", "statusIds": []},
        {"id": 4, "name": "No status ids"}
    ])");
    // Five elements give three columns: the one with a text id is skipped and the one without
    // "statusIds" is made but not returned.
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0]->order(), 0);
    EXPECT_EQ(first[1]->order(), 2); // the skipped element keeps its index
    EXPECT_EQ(first[2]->order(), 3);
    EXPECT_EQ(statusIds(first[0]), (QSet<qint64>{10000, 1}));
    // The unreadable "12a" is dropped alone; the column keeps its status 3.
    EXPECT_EQ(statusIds(first[1]), QSet<qint64>{3});
    EXPECT_TRUE(statusIds(first[2]).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Stauts: unable to cast to Int")), 1);
    EXPECT_EQ(count(QStringLiteral("Column")), 4); // the column without status ids stays, unlinked
    // The statuses are 10000, 1 and 3.
    EXPECT_EQ(count(QStringLiteral("Status")), 3);
    save();

    // The same ids come in the other order and column 2 has a new name, so it would get order 0
    // and "Renamed" if these were read again.
    const QList<Column *> second = parse(R"([
        {"id": 2, "name": "Renamed", "statusIds": ["3"]},
        {"id": 1, "name": "To Do", "statusIds": ["1"]}
    ])");
    ASSERT_EQ(second.size(), 2);
    // The returned list follows the JSON, while the objects are the stored ones.
    EXPECT_EQ(second[0], first[1]);
    EXPECT_EQ(second[0]->name(), QStringLiteral("Doing"));
    EXPECT_EQ(second[0]->order(), 2);
    // The statuses were 10000 and 1; the new list replaces them and is not added to them.
    EXPECT_EQ(statusIds(second[1]), QSet<qint64>{1});
    save();
    EXPECT_EQ(count(QStringLiteral("Status")), 3); // status 10000 is unlinked, not deleted
    EXPECT_EQ(count(QStringLiteral("Column")), 4);
}

TEST_F(ColumnTest, FindByStatusStaysWithinItsBoard)
{
    Board *board = Board::create(QStringLiteral("One"), 1, context());
    Board *other = Board::create(QStringLiteral("Two"), 2, context());
    // The columns have no names here, which does not keep them from being read.
    const QList<Column *> columns = parse(R"([{"id": 1, "statusIds": ["5"]}, {"id": 2, "statusIds": ["6"]}])");
    board->addToColumns(columns[0]);
    other->addToColumns(columns[1]);
    save();

    // The arguments are the status id and then the board id. Status 6 is known, but only in a
    // column of board 2, so asking for it on board 1 finds nothing.
    EXPECT_EQ(Column::find(5, 1, context()).valueOr(nullptr), columns[0]);
    // The non-null fallback makes a failed lookup visible, as only a successful one without a
    // match gives null.
    EXPECT_EQ(Column::find(6, 1, context()).valueOr(columns[0]), nullptr);
    EXPECT_EQ(Column::find(6, 2, context()).valueOr(nullptr), columns[1]);
}
