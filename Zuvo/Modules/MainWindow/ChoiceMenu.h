#pragma once

#include "Modules/MainWindow/MenuEntry.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the sort and group-by menus share, without widgets: entries of which the checked
// item entry is the menu's choice, matched to an item by its title, and an ascending
// entry that turns the direction of every item. A subclass says which items it offers and
// whom it tells of a choice, and builds its entries in its constructor.
template<class Item> class ChoiceMenu
{
public:
    enum class State { kanban, backlog, search };

    virtual ~ChoiceMenu() = default;

    bool isAscending() const { return m_isAscending; }
    // The items offered now, with the menu's direction.
    virtual QList<Item> items() const = 0;

    // The item of the first checked entry.
    std::optional<Item> selectedItem() const
    {
        const qsizetype checked = MenuEntries::firstChecked(m_entries);
        if (checked < 0)
            return std::nullopt;
        return itemTitled(m_entries.at(checked).title);
    }

    // Checks the item's entry and tells of the item as written; the menu's own direction
    // is kept. Empty clears the check marks and tells nobody. An item without an entry
    // checks nothing but is still told.
    void setSelectedItem(const std::optional<Item> &item)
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
        didSelect(*item);
    }

    // The check marks and the direction, kept and put back without telling anyone: the
    // window keeps its content's choices while a search has the menus.
    struct Marks
    {
        QList<bool> checked;
        bool isAscending = true;
    };
    Marks marks() const
    {
        Marks marks { {}, m_isAscending };
        for (const MenuEntry &entry : m_entries)
            marks.checked.append(entry.checked);
        return marks;
    }
    void restoreMarks(const Marks &marks)
    {
        if (marks.checked.size() != m_entries.size())
            return;
        m_isAscending = marks.isAscending;
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_entries[i].checked = marks.checked.at(i);
    }

    const QList<MenuEntry> &entries() const { return m_entries; }
    qsizetype ascendingEntryIndex() const { return m_ascendingIndex; }

protected:
    virtual void didSelect(const Item &item) = 0;

    // The entries of the items, the one titled as `checked` carrying the check mark, then a
    // separator and the ascending entry.
    void appendItemAndAscendingEntries(
        const Item &checked, const QString &ascendingTitle, const QString &ascendingIdentifier)
    {
        for (const Item &item : items())
            m_entries.append(MenuEntry { MenuEntry::Role::item, item.title(), item.identifier(),
                item.title() == checked.title(), true });
        m_entries.append(MenuEntry { MenuEntry::Role::separator, {}, {}, false, true });
        m_ascendingIndex = m_entries.size();
        m_entries.append(MenuEntry {
            MenuEntry::Role::ascending, ascendingTitle, ascendingIdentifier, m_isAscending, true });
    }

    // Entering search removes every check mark.
    void clearChecksForSearch(bool searching)
    {
        if (!searching)
            return;
        for (MenuEntry &entry : m_entries)
            entry.checked = false;
    }

    // The user chose the item entry at this index.
    void selectItemEntry(qsizetype entryIndex)
    {
        if (entryIndex < 0 || entryIndex >= m_entries.size()
            || m_entries.at(entryIndex).role != MenuEntry::Role::item)
            return;
        const QString title = m_entries.at(entryIndex).title;
        updateCheckmarks(title);
        if (const auto item = itemTitled(title))
            didSelect(*item);
    }

    // The user chose the ascending entry: the direction turns and the checked item is
    // told again with it.
    void toggleAscending()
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
            if (const auto item = itemTitled(title))
                didSelect(*item);
            return;
        }
    }

    QList<MenuEntry> m_entries;

private:
    void updateCheckmarks(const QString &selectedTitle)
    {
        QList<QString> titles;
        for (const Item &item : items())
            titles.append(item.title());
        for (MenuEntry &entry : m_entries) {
            if (entry.role == MenuEntry::Role::item && titles.contains(entry.title))
                entry.checked = entry.title == selectedTitle;
        }
    }

    std::optional<Item> itemTitled(const QString &title) const
    {
        for (const Item &item : items()) {
            if (item.title() == title)
                return item;
        }
        return std::nullopt;
    }

    bool m_isAscending = true;
    qsizetype m_ascendingIndex = -1;
};
