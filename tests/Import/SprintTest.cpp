/*
 * Checks the ways a sprint enters the store: a text of key=value pairs, a JSON array with a page
 * of sprints, and a single JSON object sent as the answer to a creation. The first test calls the
 * text parser alone, from a table, while the others work in the fixture's context and count the
 * Sprint objects afterwards. The three entries treat an already known id differently. The text
 * replaces the name but leaves the state when it brings none, the page updates the sprint, and the
 * single object returns it untouched.
 */
#include "ImportTestSupport.h"

#include "Model/Sprint.h"

namespace {

struct TextCase
{
    const char *name;
    const char *text;
    // In the three expected parts an empty optional means the text has no such pair, which is not
    // the same as an empty value.
    std::optional<qint64> id;
    std::optional<QString> sprintName;
    std::optional<QString> state;
};

} // namespace

TEST(SprintTextForm, ReadsThePairsOfTheText)
{
    // A comma ends a value and the closing bracket is not stripped. In "[id=1,name=Alpha,
    // Beta,state=CLOSED]" the name is therefore "Alpha", the piece " Beta" is dropped and the
    // state is "CLOSED]". An id is still read as a number when the bracket follows it, as in
    // "id=7]".
    const TextCase cases[] = {
        {"server text", "Sprint@1a[id=12,rapidViewId=3,state=ACTIVE,name=Sprint 4,startDate=2014-07-01,sequence=12]",
         12, QStringLiteral("Sprint 4"), QStringLiteral("ACTIVE")},
        {"pairs in any order", "Sprint@1a[rapidViewId=3,name=Sprint 4,state=FUTURE,id=7]", 7,
         QStringLiteral("Sprint 4"), QStringLiteral("FUTURE")},
        // The fault mended: an "id=" inside a name or goal is not the sprint's id.
        {"id= inside a name", "Sprint@1a[rapidViewId=3,name=Squid=9 hunt,state=ACTIVE,id=21]", 21,
         QStringLiteral("Squid=9 hunt"), QStringLiteral("ACTIVE")},
        {"id= inside a goal before the id", "Sprint@1a[goal=paid=3 tier,state=CLOSED,name=S,id=5]", 5,
         QStringLiteral("S"), QStringLiteral("CLOSED")},
        {"longer key ending in Id=", "Sprint@1a[rapidViewId=3,state=ACTIVE,name=N]", std::nullopt,
         QStringLiteral("N]"), QStringLiteral("ACTIVE")},
        {"bare pairs", "id=4,name=Four,state=future", 4, QStringLiteral("Four"), QStringLiteral("future")},
        {"name cut at a comma", "Sprint@1a[id=1,name=Alpha, Beta,state=CLOSED]", 1, QStringLiteral("Alpha"),
         QStringLiteral("CLOSED]")},
        {"last value keeps the bracket", "Sprint@1a[id=1,name=N,state=FUTURE]", 1, QStringLiteral("N"),
         QStringLiteral("FUTURE]")},
        {"every key occurrence removed", "Sprint@1a[id=2,name=x name=y,state=ACTIVE]", 2, QStringLiteral("x y"),
         QStringLiteral("ACTIVE]")},
        {"id that is no number", "Sprint@1a[id=abc,name=N,state=ACTIVE]", std::nullopt, QStringLiteral("N"),
         QStringLiteral("ACTIVE]")},
        {"no state", "Sprint@1a[id=3,name=N]", 3, QStringLiteral("N]"), std::nullopt},
        {"no pairs at all", "nothing here", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const TextCase &c : cases) {
        // The failed checks below let the loop go on, so the trace is what tells which row they
        // belong to.
        SCOPED_TRACE(c.name);
        Sprint::TextForm form = Sprint::parseTextForm(QLatin1String(c.text));
        EXPECT_EQ(form.id, c.id);
        EXPECT_EQ(form.name, c.sprintName);
        EXPECT_EQ(form.state, c.state);
    }
}

class SprintTest : public ImportTest
{
};

TEST_F(SprintTest, TextFormFindsOrMakesTheSprintAndKeepsAStoredStateWhenTheTextHasNone)
{
    // The text ends with a goal so that the closing bracket sticks to that and not to the name
    // checked below.
    auto first = Sprint::sprint(QStringLiteral("Sprint@1a[id=12,rapidViewId=3,state=ACTIVE,name=Sprint 4,goal=x]"),
                                context());
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.value());
    EXPECT_EQ(first.value()->id(), 12);
    EXPECT_EQ(first.value()->name(), QStringLiteral("Sprint 4"));
    // The parser alone gives back "ACTIVE"; the stored state is lower case.
    EXPECT_EQ(first.value()->state(), QStringLiteral("active"));

    // The same id with another name and no state must update the first object, not add a second
    // one.
    auto again = Sprint::sprint(QStringLiteral("Sprint@1a[id=12,name=Renamed,goal=]"), context());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), first.value());
    EXPECT_EQ(first.value()->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(first.value()->state(), QStringLiteral("active"));

    // Neither "rapidViewId=3" nor the "paid=3" inside the name counts as an id. Without an id the
    // call succeeds with a null sprint, so a caller has to check the pointer as well as ok().
    auto none = Sprint::sprint(QStringLiteral("Sprint@1a[rapidViewId=3,name=paid=3]"), context());
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Sprint")), 1);
}

TEST_F(SprintTest, PageReaderUpdatesStoredSprintsAndSkipsWhatItCannotRead)
{
    // Two entries are unreadable: 741 has its id as a text and 742 has no name. They are left out
    // without making the whole page fail.
    auto page = array(R"([
        {"id": 740, "name": "Iteration-10", "state": "ACTIVE", "startDate": "2016-04-11T07:29:03.294-07:00",
         "endDate": "2016-04-27T08:29:00.000-07:00", "sequence": 3, "canUpdateSprint": true, "daysRemaining": 4},
        {"id": "741", "name": "text id", "state": "future"},
        {"id": 742, "state": "future"},
        {"id": 743, "name": "Next", "state": "future"}
    ])");
    auto read = Sprint::parseJSON(page, context());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().size(), 2);
    Sprint *sprint = read.value()[0];
    EXPECT_EQ(sprint->id(), 740);
    EXPECT_EQ(sprint->state(), QStringLiteral("active"));
    EXPECT_EQ(sprint->startDate(), QStringLiteral("2016-04-11T07:29:03.294-07:00"));
    EXPECT_EQ(sprint->sequence(), 3);
    EXPECT_TRUE(sprint->canUpdateSprint());
    EXPECT_EQ(sprint->daysRemaining(), 4);
    // The result keeps the order of the page, so 743 follows 740 directly.
    EXPECT_EQ(read.value()[1]->id(), 743);

    auto active = Sprint::findAllActiveOrFuture(context());
    ASSERT_TRUE(active.ok());
    EXPECT_EQ(active.value().size(), 2);

    // A stored sprint: a missing name is cleared, a missing state kept, the rest reset.
    auto second = Sprint::parseJSON(array(R"([{"id": 740, "sequence": "3"}])"), context());
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.value().size(), 1);
    // It is the same object as before, so the pointer taken from the first page shows the new
    // values below.
    EXPECT_EQ(second.value()[0], sprint);
    EXPECT_TRUE(sprint->name().isNull());
    EXPECT_EQ(sprint->state(), QStringLiteral("active"));
    // The sequence came as the text "3", which is not converted but read as 0.
    EXPECT_EQ(sprint->sequence(), 0);
    EXPECT_TRUE(sprint->startDate().isNull());
    EXPECT_FALSE(sprint->canUpdateSprint());
    EXPECT_EQ(count(QStringLiteral("Sprint")), 2);
}

TEST_F(SprintTest, CreateAnswerReturnsAStoredSprintUnchanged)
{
    auto created = Sprint::parseJSON(object(R"({"id": 9, "name": "New", "state": "future", "goal": "g"})"), context());
    ASSERT_TRUE(created.ok());
    ASSERT_TRUE(created.value());
    // The id 9 is already known, so neither the new name nor the new state is taken over.
    auto repeated = Sprint::parseJSON(object(R"({"id": 9, "name": "Other", "state": "active"})"), context());
    ASSERT_TRUE(repeated.ok());
    EXPECT_EQ(repeated.value(), created.value());
    EXPECT_EQ(created.value()->name(), QStringLiteral("New"));
    // A new sprint needs a state. Its absence gives a successful result with a null pointer, not
    // an error, and the count below shows that nothing was left in the store.
    auto refused = Sprint::parseJSON(object(R"({"id": 10, "name": "No state"})"), context());
    ASSERT_TRUE(refused.ok());
    EXPECT_EQ(refused.value(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Sprint")), 1);

    auto all = Sprint::findAll(context());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().size(), 1);
}
