/*
 * Turns each show/hide title into its translated text through Qt's id-based translation. The
 * lookup runs at each call, so the text follows the translators installed at that moment.
 */
#include "Services/MenuTitle.h"

#include <QCoreApplication>

// The //% lines carry the English source text for Qt's translation tools and have to stay directly
// above their qtTrId call. At run time an id with no loaded translation comes back as the id
// itself.
QString menuTitleText(MenuTitle title)
{
    switch (title) {
    case MenuTitle::showQuickFilters:
        //% "Show Quick Filters"
        return qtTrId("MainMenuController_show_quick_filters");
    case MenuTitle::hideQuickFilters:
        //% "Hide Quick Filters"
        return qtTrId("MainMenuController_hide_quick_filters");
    case MenuTitle::showNotifications:
        //% "Show Notifications"
        return qtTrId("MainMenuController_show_notifications");
    case MenuTitle::hideNotifications:
        //% "Hide Notifications"
        return qtTrId("MainMenuController_hide_notifications");
    case MenuTitle::showIssueDetail:
        //% "Show Issue Detail"
        return qtTrId("MainMenuController_show_issue_detail");
    case MenuTitle::hideIssueDetail:
        //% "Hide Issue Detail"
        return qtTrId("MainMenuController_hide_issue_detail");
    case MenuTitle::showSidebar:
        //% "Show Sidebar"
        return qtTrId("MainMenuController_show_sidebar");
    case MenuTitle::hideSidebar:
        //% "Hide Sidebar"
        return qtTrId("MainMenuController_hide_sidebar");
    case MenuTitle::expandToolbar:
        //% "Expand Toolbar"
        return qtTrId("MainMenuController_expand_toolbar");
    case MenuTitle::minimiseToolbar:
        //% "Minimise Toolbar"
        return qtTrId("MainMenuController_minimise_toolbar");
    }
    // Reached only by a value outside the enum, and gives a null string.
    return {};
}
