/*
 * Runs the readers, finders and tree walks of epics, events, sidebar nodes and issue lists against
 * expected results, along with the plain lookups of color tags. JSON text goes through jsonArray()
 * into parseJSON(), which fills objects in the context; the finders fetch them back, and a second
 * parse shows which values a later answer replaces. EpicTest, EventTest, SidebarTest and
 * IssueListTest are aliases of ModelTest, so they share its helpers and differ just in how the
 * tests are grouped.
 */
#include "ModelTestSupport.h"

#include "Model/Board.h"
#include "Model/ColorTag.h"
#include "Model/Epic.h"
#include "Model/Event.h"
#include "Model/IssueList.h"
#include "Model/SidebarTreeNode.h"

#include <QRegularExpression>
#include <QTimeZone>

using EpicTest = ModelTest;

TEST_F(EpicTest, ReaderDefaultsAndOverwrites)
{
    // Five elements give three epics: the one without a key is skipped, and the two with SAMPLE-5
    // become one object that holds the later name.
    auto read = Epic::parseJSON(jsonArray(R"([
        {"id": 1, "key": "SAMPLE-1", "name": "", "summary": "First", "self": "e/1"},
        {"id": 2, "key": "SAMPLE-2", "done": false, "color": {"key": "color_4"}},
        {"id": 3, "name": "No key"},
        {"id": 5, "key": "SAMPLE-5", "name": "Old"},
        {"id": 6, "key": "SAMPLE-5", "name": "New"}
    ])"), context());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().size(), 3);
    Epic *first = Epic::find(QStringLiteral("SAMPLE-1"), context()).value();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->done());
    EXPECT_EQ(first->color(), QStringLiteral("color_1"));
    EXPECT_EQ(first->name(), QStringLiteral("SAMPLE-1")); // an empty name becomes the key
    Epic *second = Epic::find(QStringLiteral("SAMPLE-2"), context()).value();
    EXPECT_FALSE(second->done());
    EXPECT_EQ(second->color(), QStringLiteral("color_4"));
    EXPECT_TRUE(second->name().isNull()); // a missing name stays empty
    EXPECT_EQ(Epic::find(QStringLiteral("SAMPLE-5"), context()).value()->name(), QStringLiteral("New"));
    // Keys match by exact case. The fallback is a non-null epic, so a failed fetch can't pass for
    // one that found nothing.
    EXPECT_EQ(Epic::find(QStringLiteral("sample-1"), context()).valueOr(first), nullptr);
    save();

    // A later answer overwrites; the colour stays when the answer has none.
    auto again = Epic::parseJSON(jsonArray(R"([{"key": "SAMPLE-2", "name": "Named"}])"), context());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), QList<Epic *>{second});
    // The missing id and done go back to their defaults instead of keeping what was stored: id
    // from 2 to 0, done from false to true.
    EXPECT_EQ(second->id(), 0);
    EXPECT_TRUE(second->done());
    EXPECT_EQ(second->color(), QStringLiteral("color_4"));
    EXPECT_EQ(count(QStringLiteral("Epic")), 3);
}

TEST_F(EpicTest, BoardsShareEpics)
{
    Board *first = Board::create(QStringLiteral("First"), 1, context());
    Board *second = Board::create(QStringLiteral("Second"), 2, context());
    const auto page = jsonArray(R"([{"id": 1, "key": "SAMPLE-1"}, {"id": 2, "key": "SAMPLE-2"}])");
    // The same page is read once for each board. The second pass must find the epics by key and
    // add its board to them: new objects would make four epics, and a one-to-many link would leave
    // the first board with none.
    for (Board *board : {first, second}) {
        const auto epics = Epic::parseJSON(page, context());
        ASSERT_TRUE(epics.ok());
        for (Epic *epic : epics.value())
            board->addToEpics(epic);
        save();
    }
    EXPECT_EQ(count(QStringLiteral("Epic")), 2);
    EXPECT_EQ(first->epicsCount(), 2);
    EXPECT_EQ(second->epicsCount(), 2);
    EXPECT_EQ(Epic::find(QStringLiteral("SAMPLE-1"), context()).value()->boardsCount(), 2);
}

using EventTest = ModelTest;

TEST_F(EventTest, CloudEventsAreReadOnceWithTheirDefaults)
{
    // Five elements give three events: the id written as a string is not accepted, and the two
    // elements with id 4 share one event.
    auto read = Event::parseJSON(jsonArray(R"([
        {"id": 1, "type": "comment", "title": "Commented", "timestamp": "2024-03-01T10:15:30.000+0000",
         "description": "Text", "issueKey": "SAMPLE-1"},
        {"id": 2, "type": "issueAssignment", "read": false, "timestamp": "yesterday"},
        {"id": "3", "type": "edit"},
        {"id": 4, "type": "Comment", "read": true},
        {"id": 4, "type": "Comment", "read": false}
    ])"), context());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().size(), 3);

    Event *first = Event::find(qint64(1), context()).value();
    ASSERT_NE(first, nullptr);
    // An event without a read value counts as read, while an explicit false leaves it unread, as
    // the second event shows. In both, shownInNotificationCenter() has the same value as read().
    EXPECT_TRUE(first->read());
    EXPECT_TRUE(first->shownInNotificationCenter());
    EXPECT_EQ(first->detail(), QStringLiteral("Text"));
    EXPECT_EQ(first->date(), QDateTime(QDate(2024, 3, 1), QTime(10, 15, 30), Qt::UTC));
    EXPECT_EQ(first->cloudEventType(), Event::EventType::comment);

    Event *second = Event::find(qint64(2), context()).value();
    EXPECT_FALSE(second->read());
    EXPECT_FALSE(second->shownInNotificationCenter());
    // Text that isn't a timestamp is kept as it came; just the date derived from it is invalid.
    EXPECT_FALSE(second->date().isValid());
    EXPECT_EQ(second->timestamp(), QStringLiteral("yesterday"));
    EXPECT_EQ(second->cloudEventType(), Event::EventType::assigned);

    Event *fourth = Event::find(qint64(4), context()).value();
    EXPECT_FALSE(fourth->read()); // the later element of the same id wins
    // Type names match by exact case: comment is known above, Comment isn't.
    EXPECT_EQ(fourth->cloudEventType(), std::nullopt);
    save();

    // The user's reading survives a later page.
    second->setRead(true);
    save();
    ASSERT_TRUE(Event::parseJSON(jsonArray(R"([{"id": 2, "read": false}])"), context()).ok());
    EXPECT_TRUE(second->read());
    EXPECT_EQ(count(QStringLiteral("Event")), 3);
    // Event 4 is the one left: event 1 was read by default and event 2 was marked by setRead().
    EXPECT_EQ(Event::findAllUnread(context()).value().size(), 1);
    EXPECT_EQ(Event::findAll(QStringLiteral("SAMPLE-1"), context()).value(), QList<Event *>{first});
}

TEST_F(EventTest, ServerEventTypesComeFromWordsOfTheActivityType)
{
    // Which word wins matters as well as which are present: post alone gives attachmentAdded, yet
    // post update gives edit. The type comment has no result here, though cloudEventType() knows
    // it.
    const struct {
        const char *type;
        std::optional<Event::EventType> expected;
    } cases[] = {
        {"post update", Event::EventType::edit},
        {"person", Event::EventType::edit},
        {"post", Event::EventType::attachmentAdded},
        {"comment", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const auto &c : cases) {
        Event *event = Event::insertNew(context());
        event->setType(c.type ? QString::fromLatin1(c.type) : QString());
        EXPECT_EQ(event->serverEventType(), c.expected) << (c.type ? c.type : "nil");
    }
}

using SidebarTest = ModelTest;

TEST_F(SidebarTest, RootGroupTestsWalkTheAncestors)
{
    auto node = [&](SidebarTreeNode *parent) {
        SidebarTreeNode *created = SidebarTreeNode::insertNew(context());
        created->setParent(parent);
        return created;
    };
    SidebarTreeNode *favorites = node(nullptr);
    favorites->setIsRootGroupFavorites(true);
    // The leaf lies three steps below favorites with two unflagged nodes between, so a look at the
    // direct parent alone would fail.
    SidebarTreeNode *leaf = node(node(node(favorites)));
    SidebarTreeNode *lonely = node(nullptr);
    save();

    // The walk starts at the node itself, so a root group counts as inside itself.
    EXPECT_TRUE(favorites->isInsideRootGroupFavorites());
    EXPECT_FALSE(favorites->isInsideRootGroupProjects());
    EXPECT_FALSE(favorites->isInsideRootGroupFilters());
    EXPECT_TRUE(leaf->isInsideRootGroupFavorites());
    EXPECT_FALSE(leaf->isInsideRootGroupProjects());
    EXPECT_FALSE(lonely->isInsideRootGroupFavorites() || lonely->isInsideRootGroupProjects()
                 || lonely->isInsideRootGroupFilters());
    EXPECT_EQ(SidebarTreeNode::findRootGroupFavorites(context()).value(), favorites);
    EXPECT_EQ(SidebarTreeNode::findRootGroupProjects(context()).value(), nullptr);
}

TEST_F(SidebarTest, EachRootGroupIsFoundByItsOwnFlag)
{
    EXPECT_EQ(SidebarTreeNode::findRootGroupIssueLists(context()).value(), nullptr);
    SidebarTreeNode *favorites = SidebarTreeNode::insertNew(context());
    favorites->setIsRootGroupFavorites(true);
    SidebarTreeNode *lists = SidebarTreeNode::insertNew(context());
    lists->setIsRootGroupIssueList(true);
    SidebarTreeNode *projects = SidebarTreeNode::insertNew(context());
    projects->setIsRootGroupProjects(true);
    SidebarTreeNode *list = SidebarTreeNode::insertNew(context());
    list->setParent(lists);
    save();

    EXPECT_EQ(SidebarTreeNode::findRootGroupIssueLists(context()).value(), lists);
    EXPECT_EQ(SidebarTreeNode::findRootGroupFavorites(context()).value(), favorites);
    EXPECT_EQ(SidebarTreeNode::findRootGroupProjects(context()).value(), projects);
    // The node has no flag of its own; the issue list flag of its parent is what makes the filters
    // test true.
    EXPECT_TRUE(list->isInsideRootGroupFilters());
    EXPECT_FALSE(list->isInsideRootGroupFavorites() || list->isInsideRootGroupProjects());
}

TEST_F(SidebarTest, NodesOfABoard)
{
    Board *board = Board::create(QStringLiteral("Board"), 1, context());
    EXPECT_TRUE(SidebarTreeNode::find(board, context()).value().isEmpty());
    SidebarTreeNode *leaf = SidebarTreeNode::insertNew(context());
    leaf->setBoard(board);
    SidebarTreeNode::insertNew(context());
    save();
    EXPECT_EQ(SidebarTreeNode::find(board, context()).value(), QList<SidebarTreeNode *>{leaf});
    // The other node has no board and is left out. With leaf attached, the sole board is also
    // absent from the boards without a node.
    EXPECT_EQ(SidebarTreeNode::findAllBoards(context()).value(), QList<SidebarTreeNode *>{leaf});
    EXPECT_TRUE(Board::findAllWithoutSidebarTreeNode(context()).value().isEmpty());
}

TEST(ColorTagTest, RawValuesColoursAndOrder)
{
    EXPECT_EQ(ColorTags::fromRawValue(6), ColorTag::grey);
    EXPECT_EQ(ColorTags::fromRawValue(7), std::nullopt);
    EXPECT_EQ(ColorTags::fromRawValue(-1), std::nullopt);
    // Raw value 6 is grey and 7 is no tag, so the step after grey goes round to red.
    EXPECT_EQ(ColorTags::next(ColorTag::grey), ColorTag::red);
    EXPECT_EQ(ColorTags::next(ColorTag::green), ColorTag::blue);
    const HexColor green = ColorTags::color(ColorTag::green);
    // Channels are bytes scaled to the range 0 to 1: 0x34 is 52, and 52 / 255 is about 0.204.
    EXPECT_DOUBLE_EQ(green.red, 0x34 / 255.0);
    EXPECT_DOUBLE_EQ(green.green, 0xc7 / 255.0);
    EXPECT_DOUBLE_EQ(green.blue, 0x59 / 255.0);
    EXPECT_DOUBLE_EQ(green.alpha, 1.0);
}

using IssueListTest = ModelTest;

TEST_F(IssueListTest, NewListsGetTheirOwnUpperCaseUuid)
{
    IssueList *first = IssueList::create(QStringLiteral("Mine"), QStringLiteral("·assignee· == %@"), context());
    IssueList *second = IssueList::create(QStringLiteral("Mine"), QStringLiteral("·assignee· == %@"), context());
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(first->uuid()).hasMatch()) << qPrintable(first->uuid());
    EXPECT_NE(first->uuid(), second->uuid());
    save();
    EXPECT_EQ(IssueList::find(first->uuid(), context()).value(), first);
    // The lookup is case-sensitive, so a uuid must be passed in the upper case in which it was
    // created.
    EXPECT_EQ(IssueList::find(first->uuid().toLower(), context()).value(), nullptr);
}
