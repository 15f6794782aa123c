#pragma once

#include <QList>
#include <QString>

// One row of a menu that a model keeps and a widget shows: its title, identifier, check
// mark and enabled state. The menu's choice is whichever entry carries the check mark.
struct MenuEntry
{
    enum class Role { item, separator, ascending, groupBy };

    Role role = Role::item;
    QString title;
    // The widget's objectName; empty for none.
    QString identifier;
    bool checked = false;
    bool enabled = true;
};

namespace MenuEntries {

// The first entry that carries the check mark, or -1.
inline qsizetype firstChecked(const QList<MenuEntry> &entries)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries.at(i).checked)
            return i;
    }
    return -1;
}

} // namespace MenuEntries
