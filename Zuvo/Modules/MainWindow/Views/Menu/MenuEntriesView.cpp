/*
 * Builds one action per model entry, in the model's order, so an entry's index also finds its
 * action. A choice passes that index to the callback and then reloads the states from the model.
 */
#include "Modules/MainWindow/Views/Menu/MenuEntriesView.h"

MenuEntriesView::MenuEntriesView(const QString &title, Entries entries, Choose choose, QWidget *parent)
    : QMenu(title, parent)
    , m_entries(std::move(entries))
{
    setObjectName(title);
    const QList<MenuEntry> &list = m_entries();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MenuEntry &entry = list.at(i);
        QAction *action = nullptr;
        if (entry.role == MenuEntry::Role::separator) {
            action = addSeparator();
        } else {
            action = addAction(entry.title);
            action->setObjectName(entry.identifier);
            if (entry.role != MenuEntry::Role::groupBy) {
                action->setCheckable(true);
                connect(action, &QAction::triggered, this, [this, choose, i] {
                    choose(i);
                    // Qt has already toggled the clicked action by itself, so the model's state is
                    // put back over it.
                    refresh();
                });
            }
        }
        // Separators are kept too: with entries A, separator, B, the action of B stays at index 2.
        m_actions.append(action);
    }
    connect(this, &QMenu::aboutToShow, this, &MenuEntriesView::refresh);
    refresh();
}

void MenuEntriesView::refresh()
{
    const QList<MenuEntry> &list = m_entries();
    for (qsizetype i = 0; i < list.size() && i < m_actions.size(); ++i) {
        QAction *action = m_actions.at(i);
        if (action->isCheckable())
            action->setChecked(list.at(i).checked);
        action->setEnabled(list.at(i).enabled);
    }
}
