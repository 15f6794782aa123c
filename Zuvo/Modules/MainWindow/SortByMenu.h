#pragma once

#include "IssueCollections/SortByMenuItem.h"
#include "Modules/MainWindow/ChoiceMenu.h"

class SortByMenuDelegate;

// The sort menu of a main window, without widgets: the entries for the orders, a
// separator, the ascending entry, a separator and the group-by entry (whose submenu is the
// group-by menu). It keeps no choice of its own: the chosen order is the checked entry,
// matched to an item by its title. A widget shows the entries and calls the two actions.
class SortByMenu final : public ChoiceMenu<SortByMenuItem>
{
public:
    using Item = SortByMenuItem;

    SortByMenu();

    // Held by its owner, which outlives the menu or clears it first.
    void setDelegate(SortByMenuDelegate *delegate) { m_delegate = delegate; }

    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // Stores the state; entering search also removes every check mark.
    void update(State state);

    // The orders offered in this state, with the menu's direction: the first slot is rank
    // (searchOrder while searching), then created, updated, due date, key, priority,
    // status and type.
    QList<Item> items() const override;

    qsizetype groupByEntryIndex() const { return m_entries.size() - 1; }
    void setGroupByEnabled(bool enabled) { m_entries[groupByEntryIndex()].enabled = enabled; }

    // The user chose the order entry at this index, or the ascending entry.
    void didSelectOrderByItemAction(qsizetype entryIndex) { selectItemEntry(entryIndex); }
    void didSelectAscendingItemAction() { toggleAscending(); }

private:
    void didSelect(const Item &item) override;

    SortByMenuDelegate *m_delegate = nullptr;
    State m_state = State::kanban;
};
