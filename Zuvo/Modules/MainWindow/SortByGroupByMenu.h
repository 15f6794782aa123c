#pragma once

#include "Modules/MainWindow/GroupByMenu.h"
#include "Modules/MainWindow/GroupByMenuDelegate.h"
#include "Modules/MainWindow/SortByMenu.h"
#include "Modules/MainWindow/SortByMenuDelegate.h"

#include <optional>

class SortByGroupByMenuDelegate;

// A main window's sort menu with the group-by menu under its last entry. It hands the kind
// of the shown issue view down to both and reports each choice, in either menu, as the
// pair (sort item, group item) once the other menu has a choice to pair it with.
class SortByGroupByMenu final : public SortByMenuDelegate, public GroupByMenuDelegate
{
public:
    enum class State { kanban, backlog, search };

    SortByGroupByMenu();
    SortByGroupByMenu(const SortByGroupByMenu &) = delete;
    SortByGroupByMenu &operator=(const SortByGroupByMenu &) = delete;

    void setDelegate(SortByGroupByMenuDelegate *delegate) { m_delegate = delegate; }

    State state() const { return m_state; }
    // kanban and backlog are handed down as they are; search clears both menus' marks.
    // Entering search keeps the choices of the content it covers, leaving it puts them back:
    // a board or list shows in its own sort and grouping again, as the menus say.
    void setState(State state);
    void setGroupByEnabled(bool enabled) { m_sortByMenu.setGroupByEnabled(enabled); }

    // The choices of both menus (check marks and directions), as the window keeps them for
    // each of its contents. While searching they are the choices of the content the search
    // covers. Put back, they tell nobody: the content reads them when it is shown.
    struct Choices
    {
        SortByMenu::Marks sortBy;
        GroupByMenu::Marks groupBy;
    };
    Choices choices() const;
    void setChoices(const Choices &choices);
    // What a content is shown in the first time: rank ascending, grouped by sprint.
    static Choices defaultChoices();

    SortByMenu &sortByMenu() { return m_sortByMenu; }
    GroupByMenu &groupByMenu() { return m_groupByMenu; }
    const SortByMenu &sortByMenu() const { return m_sortByMenu; }
    const GroupByMenu &groupByMenu() const { return m_groupByMenu; }

    // The grouping that goes with a sort choice: the group menu's choice; while searching,
    // the search results' source grouping when nothing is chosen.
    std::optional<GroupByMenuItem> groupByItem() const;

    void sortByMenuDidSelect(const SortByMenuItem &item) override;
    void groupByMenuDidSelect(const GroupByMenuItem &item) override;

private:
    SortByGroupByMenuDelegate *m_delegate = nullptr;
    State m_state = State::kanban;
    std::optional<Choices> m_contentMarks;
    SortByMenu m_sortByMenu;
    GroupByMenu m_groupByMenu;
};
