/*
 * Fills the group-by menu with its fixed groupings and passes a choice, carrying the menu's
 * current direction, on to a delegate that may be absent.
 */
#include "Modules/MainWindow/GroupByMenu.h"

#include "Modules/MainWindow/GroupByMenuDelegate.h"
#include "Support/DataKitStrings.h"

GroupByMenu::GroupByMenu()
{
    //% "Ascending"
    appendItemAndAscendingEntries(Item(Item::Case::sprint, true),
        DataKitStrings::localized(QT_TRID_NOOP("GroupByMenu_ascending"), "Ascending"), QString());
}

void GroupByMenu::update(State state)
{
    m_state = state;
    clearChecksForSearch(state == State::search);
}

QList<GroupByMenu::Item> GroupByMenu::items() const
{
    using C = Item::Case;
    // The direction is read afresh on each call, so a choice told after the ascending entry has
    // turned carries the new direction.
    const bool up = isAscending();
    return { Item(C::dueDate, up), Item(C::epic, up), Item(C::priority, up), Item(C::project, up),
        Item(C::sprint, up), Item(C::status, up), Item(C::type, up) };
}

void GroupByMenu::didSelect(const Item &item)
{
    if (m_delegate)
        m_delegate->groupByMenuDidSelect(item);
}
