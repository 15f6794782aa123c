#pragma once

#include "Modules/MainWindow/MenuEntry.h"

#include <QList>
#include <QMenu>

#include <functional>

// A menu that shows the entries of a menu model: one action per entry (checkable items,
// separators), their check marks and enabled states read from the model each time the
// menu opens, and a choice handed back to the model by the entry's index.
class MenuEntriesView : public QMenu
{
    Q_OBJECT

public:
    using Entries = std::function<const QList<MenuEntry> &()>;
    using Choose = std::function<void(qsizetype entryIndex)>;

    MenuEntriesView(const QString &title, Entries entries, Choose choose, QWidget *parent = nullptr);

    // The action of the entry at the index.
    QAction *actionAt(qsizetype entryIndex) const { return m_actions.value(entryIndex); }
    // Reads the model's check marks and enabled states again.
    void refresh();

private:
    Entries m_entries;
    QList<QAction *> m_actions;
};
