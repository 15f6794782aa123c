/*
 * Runs JQL strings against a simulated Jira site and checks which issue keys come back, or which
 * refusal. The table tests take the kind of site as their parameter, build one fixture from it and
 * send row after row through it; the rows only read, so they can share the site. Accepted queries
 * go through the fixture's search and are compared as sets unless a row asks for an order. Refused
 * ones are sent as requests, so that the status and the message can be examined. A last test sets
 * the two kinds side by side on a query without a condition.
 */
#include "JiraSiteTestSupport.h"

#include <algorithm>

namespace {

// GoogleTest takes the suite's name from this class and instantiates parameters per suite, so the
// class has to exist although it adds nothing to its base.
class JiraSiteQueryKinds : public BothKinds
{
};

// A row is an aggregate of string literals, so the pointers stay valid for the whole run. The
// field with a default comes last, which lets a row without an order leave it out.
struct QueryCase
{
    // The rows share one test, so this text and the JQL in the failure message are what tell them
    // apart.
    const char *name;
    const char *jql;
    const char *keys; // in the answer's order when `ordered`, else as a set
    // Set it where the sequence is what the row tests. Left false, a wrong sequence passes
    // unnoticed.
    bool ordered = false;
};

// Works on its own copy, so the caller's list keeps the site's order. The sort is by text, which
// would put ABC-10 before ABC-2; that does no harm, as both sides of a comparison pass through
// here.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// The site reads the JQL the program sends and a user types: each operator, AND before OR,
// NOT, parentheses, quoted and unquoted values with their escapes, functions, relative dates
// and ORDER BY. The small seed's "now" is Sunday 27 December 2026, noon; Ann asks.
TEST_P(JiraSiteQueryKinds, EveryOperatorOfTheQuerySubsetSelectsWhatASiteWould)
{
    // Expected keys follow from the seed and depend on each other. ABC-2 and XYZ-1 are the bugs
    // and ABC-5 is Celia's task: "type = Bug OR type = Task AND assignee = celia" therefore gives
    // all three, while parentheses around the OR leave ABC-5 alone. ABC-3 and XYZ-1 have no
    // assignee, so "assignee != ann" finds neither of them. "-7d" counts from the fixed clock and
    // reaches back to noon on 20 December. Backslashes are read twice, first by C++ and then by
    // JQL. A change to the seed can alter many rows at once.
    const QueryCase cases[] = {
        { "equal, project by key", "project = ABC", "ABC-1 ABC-2 ABC-3 ABC-4 ABC-5" },
        { "not equal", "project != ABC", "XYZ-1" },
        { "in, and", "project in (ABC, Omega) AND type = Bug", "ABC-2 XYZ-1" },
        { "not in", "type not in (Bug, Epic)", "ABC-3 ABC-4 ABC-5" },
        { "current user", "assignee = currentUser()", "ABC-1 ABC-4" },
        { "is empty", "assignee is EMPTY", "ABC-3 XYZ-1" },
        { "= EMPTY and NULL", "assignee = empty OR assignee = NULL", "ABC-3 XYZ-1" },
        { "not equal leaves out the empty field", "assignee != ann", "ABC-2 ABC-5" },
        { "in with EMPTY", "assignee in (EMPTY, bob)", "ABC-2 ABC-3 XYZ-1" },
        { "a person by e-mail, by account id", "reporter = \"ann@site.invalid\" OR reporter = c-3",
            "ABC-2 ABC-3 ABC-4 ABC-5" },
        { "members of a group", "assignee in membersOf(devs)", "ABC-1 ABC-4 ABC-5" },
        { "contains a word", "summary ~ crash", "ABC-2 ABC-4" },
        { "a word's ending", "summary ~ error", "ABC-5" },
        { "a prefix with a star", "summary ~ \"star*\"", "ABC-2" },
        { "accents and case folded", "summary ~ RESUME", "ABC-5" },
        { "text searches comments too", "text ~ cafe", "ABC-2" },
        { "a phrase", "summary ~ \"\\\"the release\\\"\"", "ABC-3" },
        { "every word must be there", "summary ~ \"crash test\"", "ABC-4" },
        { "does not contain", "summary !~ crash AND project = ABC", "ABC-1 ABC-3 ABC-5" },
        { "description is empty", "description is EMPTY AND project = ABC", "ABC-1 ABC-3 ABC-4 ABC-5" },
        { "a relative date", "created >= -7d", "ABC-3 ABC-4 ABC-5" },
        { "an absolute date", "created < \"2026/12/20\"", "ABC-1 ABC-2 XYZ-1" },
        { "an unquoted date with a time", "created > '2026-12-27 09:00'", "ABC-4" },
        { "a date function with an offset", "updated >= startOfDay(-1)", "ABC-2 ABC-4" },
        { "start of the week", "created >= startOfWeek()", "ABC-3 ABC-4 ABC-5" },
        { "a due date within a week", "due <= 7d", "ABC-2 XYZ-1" },
        { "a custom number by name", "\"Story Points\" > 3", "ABC-5" },
        { "a custom number by id", "cf[10016] >= 3", "ABC-2 ABC-5" },
        { "labels, any case", "labels in (crash, sync)", "ABC-2 ABC-5 XYZ-1" },
        { "labels empty", "labels is EMPTY", "ABC-3 ABC-4" },
        { "open sprints", "sprint in openSprints()", "ABC-2 ABC-3 ABC-4" },
        { "a sprint by id and by name", "sprint = 13 OR sprint = \"One\"", "ABC-3 ABC-5" },
        { "future sprints", "sprint in futureSprints()", "ABC-5" },
        { "no sprint", "sprint is EMPTY", "ABC-1 XYZ-1" },
        { "epic link", "\"Epic Link\" = ABC-1", "ABC-2" },
        { "parent", "parent = ABC-2", "ABC-4" },
        { "status category", "statusCategory = Done", "ABC-3" },
        { "unresolved", "resolution = Unresolved AND project = ABC", "ABC-1 ABC-2 ABC-4 ABC-5" },
        { "resolved", "resolution is not EMPTY", "ABC-3" },
        { "priority above", "priority > Medium", "ABC-1 ABC-2" },
        { "priority at most", "priority <= Medium AND project = ABC", "ABC-3 ABC-4 ABC-5" },
        { "keys after one", "key > ABC-3", "ABC-4 ABC-5" },
        { "keys and ids", "issuekey in (ABC-1, XYZ-1) OR id = 1003", "ABC-1 ABC-3 XYZ-1" },
        { "watcher", "watcher = bob", "ABC-5" },
        { "watching", "watcher = currentUser()", "ABC-2 ABC-5" },
        { "component and version", "component = Core AND fixVersion = \"1.0\"", "ABC-3" },
        { "time spent", "timeSpent >= 2h", "ABC-5" },
        { "link type, either end", "issueLinkType = blocks", "ABC-2 XYZ-1" },
        { "a saved filter", "filter = 1 AND type = Task", "ABC-3 ABC-5" },
        { "a filter by name", "filter = Omega", "XYZ-1" },
        { "AND binds before OR", "type = Bug OR type = Task AND assignee = celia", "ABC-2 ABC-5 XYZ-1" },
        { "parentheses first", "(type = Bug OR type = Task) AND assignee = celia", "ABC-5" },
        { "not", "NOT project = ABC", "XYZ-1" },
        { "not of a group", "not (type = Bug or type = Epic) and project = ABC", "ABC-3 ABC-4 ABC-5" },
        { "keywords in any case", "Project = abc and TYPE = bug", "ABC-2" },
        { "escaped quotes", "summary ~ \"Quoted \\\"value\\\"\"", "XYZ-1" },
        { "single quotes", "summary ~ 'quoted'", "XYZ-1" },
        { "a unicode escape", "summary ~ \"r\\u00e9sum\\u00e9\"", "ABC-5" },
        { "an escaped blank", "summary ~ release\\ notes", "ABC-3" },
        { "order by several fields", "project = ABC ORDER BY priority DESC, key ASC",
            "ABC-1 ABC-2 ABC-4 ABC-5 ABC-3", true },
        { "order by rank", "project = ABC ORDER BY Rank", "ABC-1 ABC-2 ABC-3 ABC-4 ABC-5", true },
        { "order by due, empty last", "due is not EMPTY OR key = ABC-1 ORDER BY due ASC", "XYZ-1 ABC-2 ABC-1",
            true },
        { "order by created, newest first", "assignee = ann ORDER BY created DESC", "ABC-4 ABC-1", true },
        { "without order, by key, newest first", "project = ABC", "ABC-5 ABC-4 ABC-3 ABC-2 ABC-1", true },
    };
    // One site serves the whole table, which holds only as long as no row changes its state.
    SiteFixture fixture(GetParam());
    for (const QueryCase &row : cases) {
        const QStringList found = fixture.search(QString::fromUtf8(row.jql));
        // Skipping empty parts lets a row with an empty string expect no issue at all; a plain
        // split would yield one empty key instead.
        const QStringList keys = QString::fromLatin1(row.keys).split(u' ', Qt::SkipEmptyParts);
        // EXPECT rather than ASSERT lets the remaining rows run after a failure, so one run shows
        // all the broken queries.
        if (row.ordered)
            EXPECT_EQ(found, keys) << row.name << ": " << row.jql;
        else
            EXPECT_EQ(sorted(found), sorted(keys)) << row.name << ": " << row.jql;
    }
}

// What the site cannot read is refused with 400 and the site's message, never answered
// with an empty page.
TEST_P(JiraSiteQueryKinds, AQueryOutsideTheSubsetIsRefusedWithItsReason)
{
    // The rows cover failures at different stages: unfinished strings and bad escapes, grammar
    // errors, and names or values which the site does not know.
    const struct
    {
        const char *jql;
        // May be just a part of the site's message, such as "has not been completed", because the
        // comparison looks for it inside the whole text.
        const char *message;
    } cases[] = {
        { "foo = bar", "Field 'foo' does not exist or you do not have permission to view it." },
        { "summary = crash", "The operator '=' is not supported by the 'summary' field." },
        { "created ~ yesterday", "The operator '~' is not supported by the 'created' field." },
        { "status = Nope", "The value 'Nope' does not exist for the field 'status'." },
        { "assignee = nobody", "The value 'nobody' does not exist for the field 'assignee'." },
        { "key = ABC-99", "An issue with key 'ABC-99' does not exist for field 'key'." },
        { "project = ABC AND", "Expecting a field name but got the end of the query." },
        { "project = ABC OR (type = Bug", "Expecting ')' but got the end of the query." },
        { "project = ABC type = Bug", "Expecting either 'OR' or 'AND' but got 'type'." },
        { "status was Open", "The operator 'was' is not supported" },
        { "status changed", "The operator 'changed' is not supported" },
        { "created > yesterday", "Date value 'yesterday' for field 'created' is invalid." },
        { "summary ~ \"open", "has not been completed" },
        { "summary ~ \"a\\qb\"", "illegal JQL escape sequence" },
        { "summary ~ \"\"", "does not support searching for an empty string" },
        { "sprint in fooSprints()", "Unable to find JQL function 'fooSprints()'." },
        { "labels = a!", "reserved JQL character" },
        { "project = ABC ORDER BY colour", "Not able to sort using field 'colour'." },
        { "filter = 99", "A filter with name or id '99' does not exist." },
        { "votes > many", "The value 'many' is not a valid number for the field 'votes'." },
    };
    SiteFixture fixture(GetParam());
    for (const auto &row : cases) {
        // The request must suit the kind. A cloud site answers the offset search with 410 and a
        // server site the token search with 404, so the wrong one would never get as far as
        // reading the query.
        const JiraSite::Answer answer = fixture.isCloud()
            ? fixture.send(Request(Request::CloudSearch { QString::fromUtf8(row.jql), std::nullopt }))
            : fixture.send(Request(Request::Search { 0, QString::fromUtf8(row.jql) }));
        EXPECT_EQ(answer.status, 400) << row.jql;
        // The status alone would let a query pass that is refused for another reason than the one
        // its row is about.
        EXPECT_TRUE(SiteFixture::firstError(answer).contains(QString::fromUtf8(row.message)))
            << row.jql << ": " << qPrintable(SiteFixture::firstError(answer));
    }
}

// Runs the parameterised tests above once per kind, with kindName supplying the suffix that tells
// the runs apart. The plain TEST below is not part of this and picks its kinds itself.
INSTANTIATE_TEST_SUITE_P(BothKinds, JiraSiteQueryKinds, ::testing::Values(JiraSite::Kind::cloud, JiraSite::Kind::server), kindName);

// The cloud's token search refuses a query that would read the whole site, as Jira Cloud
// does; the offset search of a server site answers it.
TEST(JiraSiteQueryTest, TheTokenSearchRefusesAnUnboundedQuery)
{
    SiteFixture cloud(JiraSite::Kind::cloud);
    // An ORDER BY without a condition before it restricts nothing, so it stands for the whole
    // site. The missing token asks for the first page.
    const JiraSite::Answer answer = cloud.send(Request(Request::CloudSearch { QStringLiteral("ORDER BY key"), std::nullopt }));
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(SiteFixture::firstError(answer).contains(QStringLiteral("Unbounded JQL queries are not allowed")));
    SiteFixture server(JiraSite::Kind::server);
    // Six is the whole seed: the five ABC issues and XYZ-1.
    EXPECT_EQ(server.search(QStringLiteral("ORDER BY key")).size(), 6);
}

} // namespace
