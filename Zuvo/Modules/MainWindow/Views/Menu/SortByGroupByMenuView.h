#pragma once

#include <QObject>

class MenuEntriesView;
class SortByGroupByMenu;

// The widgets of a main window's sort menu with its group-by submenu, over the combined
// menu model that the window controller keeps.
class SortByGroupByMenuView final : public QObject
{
    Q_OBJECT

public:
    explicit SortByGroupByMenuView(SortByGroupByMenu &menu, QObject *parent = nullptr);
    ~SortByGroupByMenuView() override;

    MenuEntriesView *sortByMenu() const { return m_sortByMenu; }
    MenuEntriesView *groupByMenu() const { return m_groupByMenu; }
    void refresh();

private:
    MenuEntriesView *m_sortByMenu = nullptr;
    MenuEntriesView *m_groupByMenu = nullptr;
};
