/*
 * Checks the sort and group menus without any window: first each menu alone, then both joined in a
 * SortByGroupByMenu that reports to a delegate. The tests act through the same calls a menu entry
 * would make, by entry index, and read the result back from selectedItem(), the checked entries
 * and the recorded reports. The state matters throughout: search keeps its choices apart from
 * those of the boards and the backlog, and a search without a grouping is reported with the source
 * grouping.
 */
#include "Modules/MainWindow/GroupByMenu.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/SortByGroupByMenuDelegate.h"
#include "Modules/MainWindow/SortByMenu.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using SortCase = SortByMenuItem::Case;
using GroupCase = GroupByMenuItem::Case;

// The titles of the checked entries, in menu order.
QStringList checkedTitles(const QList<MenuEntry> &entries)
{
    // The mark on the ascending entry counts too, so a menu with a choice and an ascending
    // direction gives two titles.
    QStringList titles;
    for (const MenuEntry &entry : entries) {
        if (entry.checked)
            titles.append(entry.title);
    }
    return titles;
}

// The index counts all entries, separators included, which is the numbering the didSelect actions
// are called with here. Entries of another role are passed over even if the title matches; -1
// means no such entry.
qsizetype entryTitled(const QList<MenuEntry> &entries, const QString &title)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).role == MenuEntry::Role::item && entries.at(i).title == title)
            return i;
    }
    return -1;
}

// Keeps a copy of each reported pair in the order of arrival, so a test can check how many reports
// an action made as well as what they held.
class RecordingDelegate final : public SortByGroupByMenuDelegate
{
public:
    void sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override
    {
        reports.append({ sortBy, groupBy });
    }
    QList<std::pair<SortByMenuItem, GroupByMenuItem>> reports;
};

// Reads the ascending entry's title from a fresh menu, so the tests do not depend on its wording.
QString ascending()
{
    return SortByMenu().entries().at(SortByMenu().ascendingEntryIndex()).title;
}

} // namespace

TEST(SortByMenuTest, ANewMenuReadsRankAscendingWithTheGroupByEntryLast)
{
    SortByMenu menu;
    EXPECT_EQ(menu.selectedItem(), SortByMenuItem(SortCase::rank, true));
    EXPECT_EQ(checkedTitles(menu.entries()), (QStringList { SortByMenuItem(SortCase::rank, true).title(), ascending() }));
    QStringList identifiers;
    for (const MenuEntry &entry : menu.entries())
        identifiers.append(entry.identifier);
    // The two empty identifiers, at indexes 8 and 10, set the ascending entry off from the choices
    // above it and the group-by entry below it. Adding or moving an entry shifts the indexes and
    // has to be matched here.
    EXPECT_EQ(identifiers,
        (QStringList { u"SortByMenu.rank"_s, u"SortByMenu.created"_s, u"SortByMenu.updated"_s, u"SortByMenu.dueDate"_s,
            u"SortByMenu.identifier"_s, u"SortByMenu.priority"_s, u"SortByMenu.status"_s, u"SortByMenu.type"_s, u""_s,
            u"SortByMenu.ascending"_s, u""_s, u"SortByMenu.groupBy"_s }));
    EXPECT_EQ(menu.entries().at(menu.groupByEntryIndex()).role, MenuEntry::Role::groupBy);
}

TEST(SortByMenuTest, RankAndSearchOrderShareOneEntryThatReadsByState)
{
    SortByMenu menu;
    // The two cases read alike in the menu but sort by different keys, searchOrder and lexoRank,
    // so the title cannot tell them apart.
    EXPECT_EQ(SortByMenuItem(SortCase::rank, true).title(), SortByMenuItem(SortCase::searchOrder, true).title());
    EXPECT_EQ(SortByMenuItem(SortCase::searchOrder, true).sortDescriptor().keyPath, QStringLiteral("searchOrder"));
    EXPECT_EQ(SortByMenuItem(SortCase::rank, false).sortDescriptor().keyPath, QStringLiteral("lexoRank"));

    // The marks are cleared but the direction is kept: isAscending() is still true although the
    // ascending entry has lost its mark.
    menu.update(SortByMenu::State::search);
    EXPECT_FALSE(menu.selectedItem()) << "entering search clears every mark";
    EXPECT_TRUE(checkedTitles(menu.entries()).isEmpty());
    EXPECT_TRUE(menu.isAscending());

    // Index 0 is the shared entry. Chosen in search it means searchOrder; setState(backlog) then
    // turns the same choice into rank.
    menu.didSelectOrderByItemAction(0);
    EXPECT_EQ(menu.selectedItem(), SortByMenuItem(SortCase::searchOrder, true));
    menu.setState(SortByMenu::State::backlog);
    EXPECT_EQ(menu.selectedItem(), SortByMenuItem(SortCase::rank, true)) << "the same entry, back on a backlog";
}

TEST(SortByMenuTest, WritingAnItemKeepsTheMenusOwnDirection)
{
    SortByMenu menu;
    // The new menu starts ascending, so one toggle makes it descending, and the switch to search
    // leaves it so.
    menu.didSelectAscendingItemAction();
    ASSERT_FALSE(menu.isAscending());
    menu.update(SortByMenu::State::search);

    // Only the case of the written item is taken. The item says ascending, the menu is descending,
    // and so it reads back as searchOrder with false.
    menu.setSelectedItem(SortByMenuItem(SortCase::searchOrder, true));
    EXPECT_EQ(menu.selectedItem(), SortByMenuItem(SortCase::searchOrder, false));
    EXPECT_FALSE(menu.entries().at(menu.ascendingEntryIndex()).checked);

    menu.setSelectedItem(std::nullopt);
    EXPECT_FALSE(menu.selectedItem());
    EXPECT_TRUE(checkedTitles(menu.entries()).isEmpty()) << "the ascending mark follows the menu's direction";
}

TEST(GroupByMenuTest, ANewMenuReadsSprintAndSprintsAlwaysComeNewestFirst)
{
    GroupByMenu menu;
    EXPECT_EQ(menu.selectedItem(), GroupByMenuItem(GroupCase::sprint, true));
    // The item is made with ascending true, yet its descriptor sorts descending: for sprints the
    // flag is overridden.
    EXPECT_EQ(GroupByMenuItem(GroupCase::sprint, true).sortDescriptor().ascending, false);
    EXPECT_EQ(GroupByMenuItem(GroupCase::priority, true).sortDescriptor().keyPath, QStringLiteral("priority.id"));
    EXPECT_EQ(GroupByMenuItem(GroupCase::status, false).sortDescriptor().keyPath, QStringLiteral("status.id"));
    // The source grouping is not among the menu entries listed below, but it still needs a title
    // for its sections.
    EXPECT_FALSE(GroupByMenuItem(GroupCase::isLocalSearchResult, true).sectionTitle().isEmpty());
    QStringList titles;
    for (const MenuEntry &entry : menu.entries()) {
        // Despite its name the list collects identifiers, and only of the entries that are
        // choices.
        if (entry.role == MenuEntry::Role::item)
            titles.append(entry.identifier);
    }
    EXPECT_EQ(titles, (QStringList { u"GroupByMenu.dueDate"_s, u"GroupByMenu.epic"_s, u"GroupByMenu.priority"_s,
                          u"GroupByMenu.project"_s, u"GroupByMenu.sprint"_s, u"GroupByMenu.status"_s, u"GroupByMenu.type"_s }));
}

// Toggling the direction reports the checked choice with the new direction, in both
// menus; with nothing chosen it only flips the mark.
TEST(SortGroupMenusTest, TheAscendingEntryReportsTheCheckedChoiceWithTheNewDirection)
{
    SortByGroupByMenu combined;
    RecordingDelegate delegate;
    combined.setDelegate(&delegate);
    SortByMenu &sort = combined.sortByMenu();
    GroupByMenu &group = combined.groupByMenu();

    group.didSelectGroupByItemAction(entryTitled(group.entries(), GroupByMenuItem(GroupCase::status, true).title()));
    sort.didSelectOrderByItemAction(entryTitled(sort.entries(), SortByMenuItem(SortCase::priority, true).title()));
    // The two choices above are only preparation; whatever they reported is dropped, so the counts
    // below start at zero.
    delegate.reports.clear();

    // Each toggle makes one report with both menus' current choices. The first has priority
    // descending with status still ascending; the second, after the group menu's turn, has both
    // descending.
    sort.didSelectAscendingItemAction();
    group.didSelectAscendingItemAction();
    ASSERT_EQ(delegate.reports.size(), 2);
    EXPECT_EQ(delegate.reports[0].first, SortByMenuItem(SortCase::priority, false));
    EXPECT_EQ(delegate.reports[0].second, GroupByMenuItem(GroupCase::status, true));
    EXPECT_EQ(delegate.reports[1].first, SortByMenuItem(SortCase::priority, false));
    EXPECT_EQ(delegate.reports[1].second, GroupByMenuItem(GroupCase::status, false));

    // The sort direction is descending from the toggle above, so one more toggle makes it
    // ascending, and without a choice there is nothing to report.
    sort.setSelectedItem(std::nullopt);
    delegate.reports.clear();
    sort.didSelectAscendingItemAction();
    EXPECT_TRUE(delegate.reports.isEmpty());
    EXPECT_TRUE(sort.isAscending());
}

TEST(SortGroupMenusTest, AChoiceIsReportedOnlyWithAChoiceOfTheOtherMenu)
{
    SortByGroupByMenu combined;
    RecordingDelegate delegate;
    combined.setDelegate(&delegate);
    SortByMenu &sort = combined.sortByMenu();
    GroupByMenu &group = combined.groupByMenu();
    // The index is taken before the switch to search and used after it, which relies on the entry
    // keeping its place in both states.
    const qsizetype created = entryTitled(sort.entries(), SortByMenuItem(SortCase::created, true).title());

    // In search with nothing grouped, a sort choice goes with the source grouping.
    combined.setState(SortByGroupByMenu::State::search);
    EXPECT_TRUE(checkedTitles(group.entries()).isEmpty());
    sort.didSelectOrderByItemAction(created);
    // Exactly one report also shows that switching the state reported nothing by itself.
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(delegate.reports[0].second, GroupByMenuItem(GroupCase::isLocalSearchResult, true));

    // Back on a board its own choices come back, the grouping by sprint and rank's mark:
    // a sort choice is reported with them at once.
    combined.setState(SortByGroupByMenu::State::kanban);
    EXPECT_EQ(sort.selectedItem(), SortByMenuItem(SortCase::rank, true));
    EXPECT_EQ(group.selectedItem(), GroupByMenuItem(GroupCase::sprint, true));
    sort.didSelectOrderByItemAction(entryTitled(sort.entries(), SortByMenuItem(SortCase::status, true).title()));
    ASSERT_EQ(delegate.reports.size(), 2);
    EXPECT_EQ(delegate.reports[1], std::pair(SortByMenuItem(SortCase::status, true), GroupByMenuItem(GroupCase::sprint, true)));
    group.didSelectGroupByItemAction(entryTitled(group.entries(), GroupByMenuItem(GroupCase::epic, true).title()));
    ASSERT_EQ(delegate.reports.size(), 3);
    EXPECT_EQ(delegate.reports[2], std::pair(SortByMenuItem(SortCase::status, true), GroupByMenuItem(GroupCase::epic, true)));

    // Whatever the search chose, in either direction, goes with it.
    combined.setState(SortByGroupByMenu::State::search);
    // Search was entered again with no sort choice, so this only flips its direction. The backlog
    // below still gets status ascending back, which shows that the direction is restored along
    // with the choice.
    sort.didSelectAscendingItemAction();
    group.didSelectGroupByItemAction(entryTitled(group.entries(), GroupByMenuItem(GroupCase::priority, true).title()));
    combined.setState(SortByGroupByMenu::State::backlog);
    // These were chosen on the kanban board and return on the backlog, so the two states share
    // their choices.
    EXPECT_EQ(sort.selectedItem(), SortByMenuItem(SortCase::status, true));
    EXPECT_EQ(group.selectedItem(), GroupByMenuItem(GroupCase::epic, true));
}

// A search writes both selections, and each write is reported.
TEST(SortGroupMenusTest, WritingTheSearchSelectionsReportsTwice)
{
    SortByGroupByMenu combined;
    RecordingDelegate delegate;
    combined.setDelegate(&delegate);
    combined.setState(SortByGroupByMenu::State::search);
    // The first write is already reported although no grouping is set, because the source grouping
    // fills in. The second write then gives the very same pair, and equal reports are not merged.
    combined.sortByMenu().setSelectedItem(SortByMenuItem(SortCase::searchOrder, true));
    combined.groupByMenu().setSelectedItem(GroupByMenuItem(GroupCase::isLocalSearchResult, true));
    ASSERT_EQ(delegate.reports.size(), 2);
    EXPECT_EQ(delegate.reports[0], std::pair(SortByMenuItem(SortCase::searchOrder, true),
                                       GroupByMenuItem(GroupCase::isLocalSearchResult, true)));
    EXPECT_EQ(delegate.reports[1], std::pair(SortByMenuItem(SortCase::searchOrder, true),
                                       GroupByMenuItem(GroupCase::isLocalSearchResult, true)));
    EXPECT_FALSE(combined.groupByMenu().selectedItem()) << "the source grouping has no entry to check";
}
