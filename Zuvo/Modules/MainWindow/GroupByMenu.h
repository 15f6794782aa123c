#pragma once

#include "Modules/MainWindow/GroupByMenuItem.h"
#include "Modules/MainWindow/MenuEntry.h"

#include <QList>

#include <optional>

class GroupByMenuDelegate;

// The group-by submenu of the sort menu, without widgets: the seven groupings it offers, a
// separator and the ascending entry. Like the sort menu, its choice is the checked entry,
// matched to an item by title; it starts with sprint checked.
class GroupByMenu
{
public:
    using Item = GroupByMenuItem;
    enum class State { kanban, backlog, search };

    GroupByMenu();

    void setDelegate(GroupByMenuDelegate *delegate) { m_delegate = delegate; }

    std::optional<State> state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // Stores the state; entering search also removes every check mark.
    void update(State state);
    bool isAscending() const { return m_isAscending; }

    // Due date, epic, priority, project, sprint, status and type, with the menu's direction.
    QList<Item> items() const;

    std::optional<Item> selectedItem() const;
    // As the sort menu's: isLocalSearchResult has no entry, so writing it checks nothing
    // but is still told to the delegate.
    void setSelectedItem(const std::optional<Item> &item);

    const QList<MenuEntry> &entries() const { return m_entries; }
    qsizetype ascendingEntryIndex() const { return m_ascendingIndex; }

    void didSelectGroupByItemAction(qsizetype entryIndex);
    void didSelectAscendingItemAction();

private:
    void updateCheckmarks(const QString &selectedTitle);
    std::optional<Item> itemTitled(const QString &title) const;

    GroupByMenuDelegate *m_delegate = nullptr;
    bool m_isAscending = true;
    std::optional<State> m_state;
    QList<MenuEntry> m_entries;
    qsizetype m_ascendingIndex = -1;
};
