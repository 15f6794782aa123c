/*
 * Translates between the issue detail's pick list interface and the generic list module. Rows,
 * states and key moves go down to the list, while picks and search text come back and go to a
 * weakly held owner. A null list turns the downward calls into no-ops, and a missing owner drops
 * the upward ones.
 */
#include "Modules/IssueDetail/Views/IssueDetailPickListAdapter.h"

IssueDetailPickListAdapter::IssueDetailPickListAdapter(std::shared_ptr<ListPresenterProtocol> list)
    : m_list(std::move(list))
{
}

QObject *IssueDetailPickListAdapter::viewController() const
{
    return m_list ? m_list->viewControllerObject() : nullptr;
}

void IssueDetailPickListAdapter::show(const QList<IssueDetailUserRow> &rows, const IssueField &field)
{
    if (!m_list)
        return;
    QList<ListItem> items;
    items.reserve(rows.size());
    // An icon size is given only along with an icon address; a row without one gets neither.
    for (const IssueDetailUserRow &row : rows)
        items.append(ListItem(row.object, row.order, row.name, row.iconUrl,
            row.iconUrl ? std::optional(ListCellIconSize::regular) : std::nullopt));
    m_list->show(items, field);
}

void IssueDetailPickListAdapter::setState(State state)
{
    if (!m_list)
        return;
    // The two enums are separate types, so each state is mapped by name; a state added to one
    // needs a case here.
    switch (state) {
    case State::loading:
        m_list->setState(ListViewState::loading);
        break;
    case State::loaded:
        m_list->setState(ListViewState::loaded);
        break;
    case State::empty:
        m_list->setState(ListViewState::empty);
        break;
    }
}

void IssueDetailPickListAdapter::setSearchEnabled(bool enabled)
{
    // Search belongs to the list's view, so without a view controller the request is dropped and
    // not remembered.
    if (m_list && m_list->viewController())
        m_list->viewController()->setSearchEnabled(enabled);
}

void IssueDetailPickListAdapter::selectPrevious()
{
    if (m_list)
        m_list->selectPrevious();
}

void IssueDetailPickListAdapter::selectNext()
{
    if (m_list)
        m_list->selectNext();
}

void IssueDetailPickListAdapter::selectCurrentItem()
{
    if (m_list)
        m_list->selectCurrentItem();
}

void IssueDetailPickListAdapter::selectRow(int row)
{
    if (m_list)
        m_list->select(row);
}

void IssueDetailPickListAdapter::didSelect(const Listable &item, const IssueField &issueField)
{
    // While the list loads the rows of an earlier search are hidden: Return takes none of them.
    if (m_list && m_list->state() == ListViewState::loading)
        return;
    // The owner receives the object behind the list item, so it need not know the list's types.
    if (const auto owner = m_owner.lock())
        owner->didSelect(item.object(), issueField);
}

void IssueDetailPickListAdapter::searchTextDidChange(const QString &text, const IssueField &issueField)
{
    if (const auto owner = m_owner.lock())
        owner->searchTextDidChange(text, issueField);
}
