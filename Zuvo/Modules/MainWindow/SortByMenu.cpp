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
    for (const Item &item : items()) {
        MenuEntry entry;
        entry.title = item.title();
        entry.identifier = item.identifier();
        m_entries.append(entry);
    }
    const QString rank = Item(Item::Case::rank, true).title();
    for (MenuEntry &entry : m_entries) {
        if (entry.title == rank) {
            entry.checked = true;
            break;
        }
    }
    m_entries.append(MenuEntry { MenuEntry::Role::separator, {}, {}, false, true });
    m_ascendingIndex = m_entries.size();
    m_entries.append(MenuEntry { MenuEntry::Role::ascending, ascendingTitle(), QStringLiteral("SortByMenu.ascending"),
        m_isAscending, true });
    m_entries.append(MenuEntry { MenuEntry::Role::separator, {}, {}, false, true });
    //% "Group By"
    m_entries.append(MenuEntry { MenuEntry::Role::groupBy,
        DataKitStrings::localized(QT_TRID_NOOP("SortByMenu_groupBy"), "Group By"), QStringLiteral("SortByMenu.groupBy"),
        false, true });
}

void SortByMenu::update(State state)
{
    m_state = state;
    if (state == State::search) {
        for (MenuEntry &entry : m_entries)
            entry.checked = false;
    }
}

QList<SortByMenu::Item> SortByMenu::items() const
{
    using C = Item::Case;
    const bool up = m_isAscending;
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

std::optional<SortByMenu::Item> SortByMenu::itemTitled(const QString &title) const
{
    for (const Item &item : items()) {
        if (item.title() == title)
            return item;
    }
    return std::nullopt;
}

std::optional<SortByMenu::Item> SortByMenu::selectedItem() const
{
    const qsizetype checked = MenuEntries::firstChecked(m_entries);
    if (checked < 0)
        return std::nullopt;
    return itemTitled(m_entries.at(checked).title);
}

void SortByMenu::setSelectedItem(const std::optional<Item> &item)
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
        m_delegate->sortByMenuDidSelect(*item);
}

void SortByMenu::updateCheckmarks(const QString &selectedTitle)
{
    QList<QString> titles;
    for (const Item &item : items())
        titles.append(item.title());
    for (MenuEntry &entry : m_entries) {
        if (entry.role == MenuEntry::Role::item && titles.contains(entry.title))
            entry.checked = entry.title == selectedTitle;
    }
}

void SortByMenu::didSelectOrderByItemAction(qsizetype entryIndex)
{
    if (entryIndex < 0 || entryIndex >= m_entries.size() || m_entries.at(entryIndex).role != MenuEntry::Role::item)
        return;
    const QString title = m_entries.at(entryIndex).title;
    updateCheckmarks(title);
    if (const auto item = itemTitled(title); item && m_delegate)
        m_delegate->sortByMenuDidSelect(*item);
}

void SortByMenu::didSelectAscendingItemAction()
{
    m_isAscending = !m_isAscending;
    MenuEntry &ascending = m_entries[m_ascendingIndex];
    ascending.checked = m_isAscending;
    for (const MenuEntry &entry : std::as_const(m_entries)) {
        if (!entry.checked || entry.title == ascending.title)
            continue;
        const QString title = entry.title;
        updateCheckmarks(title);
        if (const auto item = itemTitled(title); item && m_delegate)
            m_delegate->sortByMenuDidSelect(*item);
        return;
    }
}
