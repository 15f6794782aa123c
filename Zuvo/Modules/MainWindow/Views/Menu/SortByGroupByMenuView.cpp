/*
 * Binds two entry menus to one model: each reads its entries through a callback and hands a chosen
 * index back, and the group-by menu hangs as a submenu in the sort menu. The model is captured by
 * address, so it must outlive the menus.
 */
#include "Modules/MainWindow/Views/Menu/SortByGroupByMenuView.h"

#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/Views/Menu/MenuEntriesView.h"

#include <QAction>

SortByGroupByMenuView::SortByGroupByMenuView(SortByGroupByMenu &menu, QObject *parent)
    : QObject(parent)
{
    SortByGroupByMenu *model = &menu;
    m_sortByMenu = new MenuEntriesView(
        QStringLiteral("sortBy"), [model]() -> const QList<MenuEntry> & { return model->sortByMenu().entries(); },
        [model](qsizetype index) {
            // With the ascending entry at index 4, a choice of 4 goes to its own action and a
            // choice of 1 is passed on as an order.
            if (index == model->sortByMenu().ascendingEntryIndex())
                model->sortByMenu().didSelectAscendingItemAction();
            else
                model->sortByMenu().didSelectOrderByItemAction(index);
        });
    m_groupByMenu = new MenuEntriesView(
        QStringLiteral("groupBy"), [model]() -> const QList<MenuEntry> & { return model->groupByMenu().entries(); },
        [model](qsizetype index) {
            if (index == model->groupByMenu().ascendingEntryIndex())
                model->groupByMenu().didSelectAscendingItemAction();
            else
                model->groupByMenu().didSelectGroupByItemAction(index);
        },
        m_sortByMenu);
    // An index outside the list gives a null action, and then no submenu is attached.
    if (QAction *groupBy = m_sortByMenu->actionAt(model->sortByMenu().groupByEntryIndex()))
        groupBy->setMenu(m_groupByMenu);
    // Both refresh after a choice in either: the combined menu may change the other.
    connect(m_groupByMenu, &QMenu::triggered, m_sortByMenu, [this] { m_sortByMenu->refresh(); });
}

SortByGroupByMenuView::~SortByGroupByMenuView()
{
    // The group-by menu is a child of this one and goes with it.
    delete m_sortByMenu;
}

void SortByGroupByMenuView::refresh()
{
    m_sortByMenu->refresh();
    m_groupByMenu->refresh();
}
