#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "Modules/MainWindow/ChoiceMenu.h"

#include <optional>

class GroupByMenuDelegate;

// The group-by submenu of the sort menu, without widgets: the seven groupings it offers, a
// separator and the ascending entry. Like the sort menu, its choice is the checked entry,
// matched to an item by title; it starts with sprint checked.
class GroupByMenu final : public ChoiceMenu<GroupByMenuItem>
{
public:
    using Item = GroupByMenuItem;

    GroupByMenu();

    void setDelegate(GroupByMenuDelegate *delegate) { m_delegate = delegate; }

    std::optional<State> state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // Stores the state; entering search also removes every check mark.
    void update(State state);

    // Due date, epic, priority, project, sprint, status and type, with the menu's direction.
    // isLocalSearchResult has no entry: choosing it (setSelectedItem) checks nothing but is
    // still told to the delegate.
    QList<Item> items() const override;

    void didSelectGroupByItemAction(qsizetype entryIndex) { selectItemEntry(entryIndex); }
    void didSelectAscendingItemAction() { toggleAscending(); }

private:
    void didSelect(const Item &item) override;

    GroupByMenuDelegate *m_delegate = nullptr;
    std::optional<State> m_state;
};
