/*
 * Fills the sort menu's entries and supplies the orders they stand for. The constructor builds the
 * rows once; a later state changes only what items offers in its first slot, and a choice leaves
 * through didSelect to the delegate, if one is set.
 */
#include "Modules/MainWindow/SortByMenu.h"

#include "Modules/MainWindow/SortByMenuDelegate.h"
#include "Support/DataKitStrings.h"

namespace {

QString ascendingTitle()
{
    //% "Ascending"
    return DataKitStrings::localized(QT_TRID_NOOP("GroupByMenu_ascending"), "Ascending");
}

} // namespace

SortByMenu::SortByMenu()
{
    // Built once, in the kanban state: the first entry is rank's, and stands for
    // searchOrder while searching.
    appendItemAndAscendingEntries(
        Item(Item::Case::rank, true), ascendingTitle(), QStringLiteral("SortByMenu.ascending"));
    // The group-by entry appended after this separator must stay last, because groupByEntryIndex
    // takes the size minus one.
    m_entries.append(MenuEntry { MenuEntry::Role::separator, {}, {}, false, true });
    //% "Group By"
    m_entries.append(MenuEntry { MenuEntry::Role::groupBy,
        DataKitStrings::localized(QT_TRID_NOOP("SortByMenu_groupBy"), "Group By"), QStringLiteral("SortByMenu.groupBy"),
        false, true });
}

void SortByMenu::update(State state)
{
    m_state = state;
    clearChecksForSearch(state == State::search);
}

QList<SortByMenu::Item> SortByMenu::items() const
{
    using C = Item::Case;
    const bool up = isAscending();
    // Only the first of the eight slots depends on the state; all share the one direction read
    // above.
    return {
        Item(m_state == State::search ? C::searchOrder : C::rank, up),
        Item(C::created, up),
        Item(C::updated, up),
        Item(C::dueDate, up),
        Item(C::identifier, up),
        Item(C::priority, up),
        Item(C::status, up),
        Item(C::type, up),
    };
}

void SortByMenu::didSelect(const Item &item)
{
    if (m_delegate)
        m_delegate->sortByMenuDidSelect(item);
}
