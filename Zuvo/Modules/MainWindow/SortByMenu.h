#pragma once

#include "Modules/MainWindow/MenuEntry.h"
#include "Modules/MainWindow/SortByMenuItem.h"

#include <QList>

#include <optional>

class SortByMenuDelegate;

// The sort menu of a main window, without widgets: the entries for the orders, a
// separator, the ascending entry, a separator and the group-by entry (whose submenu is the
// group-by menu). It keeps no choice of its own: the chosen order is the checked entry,
// matched to an item by its title. A widget shows the entries and calls the two actions.
class SortByMenu
{
public:
    using Item = SortByMenuItem;
    enum class State { kanban, backlog, search };

    SortByMenu();

    // Held by its owner, which outlives the menu or clears it first.
    void setDelegate(SortByMenuDelegate *delegate) { m_delegate = delegate; }

    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // Stores the state; entering search also removes every check mark.
    void update(State state);
    bool isAscending() const { return m_isAscending; }

    // The orders offered in this state, with the menu's direction: the first slot is rank
    // (searchOrder while searching), then created, updated, due date, key, priority,
    // status and type.
    QList<Item> items() const;

    // The order of the first checked entry, with the menu's direction.
    std::optional<Item> selectedItem() const;
    // Checks the item's entry and tells the delegate the item as written; the menu's own
    // direction is kept. Empty clears the check marks and tells nobody.
    void setSelectedItem(const std::optional<Item> &item);

    const QList<MenuEntry> &entries() const { return m_entries; }
    qsizetype ascendingEntryIndex() const { return m_ascendingIndex; }
    qsizetype groupByEntryIndex() const { return m_entries.size() - 1; }
    void setGroupByEnabled(bool enabled) { m_entries[groupByEntryIndex()].enabled = enabled; }

    // The user chose the order entry at this index, or the ascending entry.
    void didSelectOrderByItemAction(qsizetype entryIndex);
    void didSelectAscendingItemAction();

private:
    void updateCheckmarks(const QString &selectedTitle);
    std::optional<Item> itemTitled(const QString &title) const;

    SortByMenuDelegate *m_delegate = nullptr;
    State m_state = State::kanban;
    bool m_isAscending = true;
    QList<MenuEntry> m_entries;
    qsizetype m_ascendingIndex = -1;
};
