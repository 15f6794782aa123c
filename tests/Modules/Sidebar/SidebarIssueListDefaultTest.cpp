/*
 * Pins the exact query text stored for each built-in issue list and the icon chosen for a query.
 * The two belong together: the icon is found by comparing whole texts, so a change of one
 * character in a stored query, even in its spaces, turns the list's icon into the one for custom
 * filters.
 */
#include "Modules/Sidebar/IssueListDefault.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(SidebarIssueListDefault, StoredQueriesHaveTheQueryForm)
{
    EXPECT_EQ(IssueListDefault::query(IssueListDefault::assignedToMe), u"\"·assignee·\" == \"Me\""_s);
    // 20 counts UTF-16 units: 12 for the quoted field name with its two dots, 4 for the operator
    // with its spaces, 4 for the quoted Me.
    EXPECT_EQ(IssueListDefault::query(IssueListDefault::assignedToMe).size(), 20);
    EXPECT_EQ(IssueListDefault::query(IssueListDefault::isWatching), u"\"·watcher·\" == \"YES\""_s);
    EXPECT_EQ(IssueListDefault::query(IssueListDefault::reportedByMe), u"\"·reporter·\" == \"Me\""_s);
    // The space after the last quote belongs to the stored text.
    EXPECT_EQ(IssueListDefault::query(IssueListDefault::recentlyCreated),
        u"\"·creator·\" == \"Me\" AND \"·createdFunction·\" >= \"Start of the Week\" "_s);
    EXPECT_EQ(IssueListDefault::allCases(),
        (QList<IssueListDefault::Case> { IssueListDefault::assignedToMe, IssueListDefault::isWatching,
            IssueListDefault::reportedByMe, IssueListDefault::recentlyCreated }));
}

TEST(SidebarIssueListDefault, TheIconFollowsTheWholeQueryText)
{
    // Chopping one character takes off just that final space, which is enough to lose the icon.
    const QString recent = IssueListDefault::query(IssueListDefault::recentlyCreated);
    const struct
    {
        const char *name;
        QString query;
        QString icon;
    } cases[] = {
        { "assigned to me", IssueListDefault::query(IssueListDefault::assignedToMe),
            u"assigned-to-me-filter-icon"_s },
        { "watching", IssueListDefault::query(IssueListDefault::isWatching), u"watched-issue-filter-icon"_s },
        { "reported by me", IssueListDefault::query(IssueListDefault::reportedByMe),
            u"reporter-is-me-filter-icon"_s },
        { "recently created", recent, u"recently-created-icon"_s },
        { "recently created without its last space", recent.chopped(1), u"custom-filter-icon"_s },
        { "me in lower case", u"\"·assignee·\" == \"me\""_s, u"custom-filter-icon"_s },
        { "empty", QString(), u"custom-filter-icon"_s },
        { "a saved list", u"\"·status·\" == \"Done\""_s, u"custom-filter-icon"_s },
    };
    for (const auto &c : cases)
        EXPECT_EQ(IssueListDefault::iconName(c.query), c.icon) << c.name;
}

} // namespace
