#pragma once

#include <QString>

// The titles that the show/hide items of the main menu switch between.
enum class MenuTitle {
    showQuickFilters,
    hideQuickFilters,
    showNotifications,
    hideNotifications,
    showIssueDetail,
    hideIssueDetail,
    showSidebar,
    hideSidebar,
    expandToolbar,
    minimiseToolbar,
};

QString menuTitleText(MenuTitle title);
