/*
 * Joins the sort menu and the group-by menu into one choice. It is the delegate of both: a pick in
 * one is paired with the other's current item and passed on. While searching, the menus carry the
 * search's own marks and those of the covered content wait in m_contentMarks, which choices and
 * setChoices then use instead of the menus.
 */
#include "Modules/MainWindow/SortByGroupByMenu.h"

#include "Modules/MainWindow/SortByGroupByMenuDelegate.h"

SortByGroupByMenu::SortByGroupByMenu()
{
    m_sortByMenu.setDelegate(this);
    m_groupByMenu.setDelegate(this);
}

void SortByGroupByMenu::setState(State state)
{
    // Only the step into search saves the marks: a repeated search state would overwrite them with
    // the search's own. This has to run before the updates below, which clear the check marks.
    if (state == State::search && m_state != State::search)
        m_contentMarks = Choices { m_sortByMenu.marks(), m_groupByMenu.marks() };
    if (state != State::search && m_state == State::search && m_contentMarks) {
        m_sortByMenu.restoreMarks(m_contentMarks->sortBy);
        m_groupByMenu.restoreMarks(m_contentMarks->groupBy);
        m_contentMarks.reset();
    }
    m_state = state;
    switch (state) {
    case State::kanban:
        m_sortByMenu.setState(SortByMenu::State::kanban);
        m_groupByMenu.setState(GroupByMenu::State::kanban);
        break;
    case State::backlog:
        m_sortByMenu.setState(SortByMenu::State::backlog);
        m_groupByMenu.setState(GroupByMenu::State::backlog);
        break;
    case State::search:
        m_sortByMenu.update(SortByMenu::State::search);
        m_groupByMenu.update(GroupByMenu::State::search);
        break;
    }
}

SortByGroupByMenu::Choices SortByGroupByMenu::choices() const
{
    if (m_state == State::search && m_contentMarks)
        return *m_contentMarks;
    return Choices { m_sortByMenu.marks(), m_groupByMenu.marks() };
}

void SortByGroupByMenu::setChoices(const Choices &choices)
{
    if (m_state == State::search) {
        m_contentMarks = choices;
        return;
    }
    m_sortByMenu.restoreMarks(choices.sortBy);
    m_groupByMenu.restoreMarks(choices.groupBy);
}

SortByGroupByMenu::Choices SortByGroupByMenu::defaultChoices()
{
    return Choices { SortByMenu().marks(), GroupByMenu().marks() };
}

std::optional<GroupByMenuItem> SortByGroupByMenu::groupByItem() const
{
    const auto selected = m_groupByMenu.selectedItem();
    // The fallback lets a sort choice be reported during a search with no grouping checked;
    // outside a search the missing item stays missing and the choice is not passed on.
    if (m_state == State::search && !selected)
        return GroupByMenuItem(GroupByMenuItem::Case::isLocalSearchResult, m_groupByMenu.isAscending());
    return selected;
}

void SortByGroupByMenu::sortByMenuDidSelect(const SortByMenuItem &item)
{
    const auto groupBy = groupByItem();
    if (groupBy && m_delegate)
        m_delegate->sortByGroupByMenuDidSelect(item, *groupBy);
}

void SortByGroupByMenu::groupByMenuDidSelect(const GroupByMenuItem &item)
{
    // Entering search clears the marks, so a grouping picked there first goes unreported until an
    // order is checked too.
    const auto sortBy = m_sortByMenu.selectedItem();
    if (sortBy && m_delegate)
        m_delegate->sortByGroupByMenuDidSelect(*sortBy, item);
}
