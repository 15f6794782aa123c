#include "Modules/MainWindow/GroupByMenu.h"

#include "Modules/MainWindow/GroupByMenuDelegate.h"
#include "Support/DataKitStrings.h"

GroupByMenu::GroupByMenu()
{
    for (const Item &item : items())
        m_entries.append(MenuEntry { MenuEntry::Role::item, item.title(), item.identifier(), false, true });
    const QString sprint = Item(Item::Case::sprint, true).title();
    for (MenuEntry &entry : m_entries) {
        if (entry.title == sprint) {
            entry.checked = true;
            break;
        }
    }
    m_entries.append(MenuEntry { MenuEntry::Role::separator, {}, {}, false, true });
    m_ascendingIndex = m_entries.size();
    //% "Ascending"
    m_entries.append(MenuEntry { MenuEntry::Role::ascending,
        DataKitStrings::localized(QT_TRID_NOOP("GroupByMenu_ascending"), "Ascending"), {}, m_isAscending, true });
}

void GroupByMenu::update(State state)
{
    m_state = state;
    if (state == State::search) {
        for (MenuEntry &entry : m_entries)
            entry.checked = false;
    }
}

QList<GroupByMenu::Item> GroupByMenu::items() const
{
    using C = Item::Case;
    const bool up = m_isAscending;
    return { Item(C::dueDate, up), Item(C::epic, up), Item(C::priority, up), Item(C::project, up),
        Item(C::sprint, up), Item(C::status, up), Item(C::type, up) };
}

std::optional<GroupByMenu::Item> GroupByMenu::itemTitled(const QString &title) const
{
    for (const Item &item : items()) {
        if (item.title() == title)
            return item;
    }
    return std::nullopt;
}

std::optional<GroupByMenu::Item> GroupByMenu::selectedItem() const
{
    const qsizetype checked = MenuEntries::firstChecked(m_entries);
    if (checked < 0)
        return std::nullopt;
    return itemTitled(m_entries.at(checked).title);
}

void GroupByMenu::setSelectedItem(const std::optional<Item> &item)
{
    for (MenuEntry &entry : m_entries)
        entry.checked = false;
    m_entries[m_ascendingIndex].checked = m_isAscending;
    if (!item)
        return;
    const QString title = item->title();
    for (MenuEntry &entry : m_entries) {
        if (entry.role == MenuEntry::Role::item && entry.title == title) {
            entry.checked = true;
            break;
        }
    }
    if (m_delegate)
        m_delegate->groupByMenuDidSelect(*item);
}

void GroupByMenu::updateCheckmarks(const QString &selectedTitle)
{
    QList<QString> titles;
    for (const Item &item : items())
        titles.append(item.title());
    for (MenuEntry &entry : m_entries) {
        if (entry.role == MenuEntry::Role::item && titles.contains(entry.title))
            entry.checked = entry.title == selectedTitle;
    }
}

void GroupByMenu::didSelectGroupByItemAction(qsizetype entryIndex)
{
    if (entryIndex < 0 || entryIndex >= m_entries.size() || m_entries.at(entryIndex).role != MenuEntry::Role::item)
        return;
    const QString title = m_entries.at(entryIndex).title;
    updateCheckmarks(title);
    if (const auto item = itemTitled(title); item && m_delegate)
        m_delegate->groupByMenuDidSelect(*item);
}

void GroupByMenu::didSelectAscendingItemAction()
{
    m_isAscending = !m_isAscending;
    MenuEntry &ascending = m_entries[m_ascendingIndex];
    ascending.checked = m_isAscending;
    const QString ascendingTitle = ascending.title;
    for (const MenuEntry &entry : std::as_const(m_entries)) {
        if (!entry.checked || entry.title == ascendingTitle)
            continue;
        const QString title = entry.title;
        updateCheckmarks(title);
        if (const auto item = itemTitled(title); item && m_delegate)
            m_delegate->groupByMenuDidSelect(*item);
        return;
    }
}
