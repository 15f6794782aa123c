/*
 * Describes the main menu bar as plain data: seven menus in display order, each with an object
 * name, a translated title and its items. No widgets or actions are created and nothing is
 * connected here; whoever builds the real menus works from the returned list. Each entry goes
 * through item(), which turns its literals into the strings an Item holds. Titles are looked up
 * while the list is being built, so translations must be loaded before menus() is called, and a
 * change of language needs a new call.
 */
#include "Services/MainMenuDescription.h"

#include "Services/MenuTitle.h"

#include <QCoreApplication>

namespace MainMenuDescription {

namespace {
// The two defaults keep plain entries short: no shortcut and no separator. Because arguments go by
// position, an entry that wants a separator but no shortcut must still pass an empty text, as "Log
// Out and Quit" does with "", true. The separator belongs to the item that follows it, so an item
// moved elsewhere takes its line along. The tag is passed through as given and does not identify
// an item: "Preferences…" and "Send Feedback…" both carry 3, and "Quit Zuvo" and "Close Window"
// both carry 0. Use the command to tell items apart; each one appears once.
Item item(Command command, const char *actionName, QString title, int tag, const char *shortcut = "",
          bool separatorBefore = false)
{
    // The braces fill the Item by position, so this order must match the order of its fields. The
    // action name and the shortcut are read as Latin-1, which suits the plain ASCII literals used
    // here; a title may hold other characters, such as "…", and therefore arrives as a ready
    // QString and is moved in.
    return {command, QString::fromLatin1(actionName), std::move(title), tag, QString::fromLatin1(shortcut),
            separatorBefore};
}
} // namespace

QList<Menu> menus()
{
    // The order of the append calls and of the items inside them is the order of the list.
    // Separators split a menu into groups: the application menu becomes preferences and updates,
    // then the two entries that reset or log out before quitting, then quit. The first item of a
    // menu has no separator, since there is nothing above it to divide. No shortcut is used twice
    // across the menus; keep it so, because Qt treats a shortcut shared by two active actions as
    // ambiguous and triggers neither of them normally.
    QList<Menu> result;

    //% "&Zuvo"
    result.append({QStringLiteral("applicationMenu"), qtTrId("MainMenuController_menu_application"),
                   {
                       //% "Preferences…"
                       item(Command::preferences, "preferencesAction", qtTrId("MainMenuController_preferences"), 3,
                            "Ctrl+,"),
                       //% "Check for Updates…"
                       item(Command::checkForUpdates, "checkForUpdates",
                            qtTrId("MainMenuController_check_for_updates"), 3),
                       //% "Log Out and Quit"
                       item(Command::logoutAndQuit, "logoutAndQuit", qtTrId("MainMenuController_logout_and_quit"), 3,
                            "", true),
                       //% "Reset and Quit"
                       item(Command::resetAndQuit, "resetAndQuit", qtTrId("MainMenuController_reset_and_quit"), 3),
                       //% "Quit Zuvo"
                       item(Command::quit, "quitAction", qtTrId("MainMenuController_quit"), 0, "Ctrl+Q", true),
                   }});

    //% "&File"
    result.append({QStringLiteral("fileMenu"), qtTrId("MainMenuController_menu_file"),
                   {
                       //% "New Issue"
                       item(Command::newIssue, "newIssueAction", qtTrId("MainMenuController_new_issue"), 1, "Ctrl+N"),
                       //% "New Window"
                       item(Command::newWindow, "newWindowAction", qtTrId("MainMenuController_new_window"), 1,
                            "Ctrl+Shift+N"),
                       //% "New Tab"
                       item(Command::newTab, "newTabAction", qtTrId("MainMenuController_new_tab"), 36, "Ctrl+T"),
                       //% "New Issue List…"
                       item(Command::newList, "newListAction", qtTrId("MainMenuController_new_list"), 37, "", true),
                       //% "New Quick Filter…"
                       item(Command::newQuickFilter, "newQuickFilterAction",
                            qtTrId("MainMenuController_new_quick_filter"), 37),
                       //% "New Sprint…"
                       item(Command::newSprint, "newSprintAction", qtTrId("MainMenuController_new_sprint"), 35),
                       //% "Close Window"
                       item(Command::closeWindow, "closeWindowAction", qtTrId("MainMenuController_close_window"), 0,
                            "Ctrl+W", true),
                   }});

    //% "&Edit"
    result.append({QStringLiteral("editMenu"), qtTrId("MainMenuController_menu_edit"),
                   {
                       //% "Find"
                       item(Command::find, "find", qtTrId("MainMenuController_find"), 6, "Ctrl+F"),
                   }});

    //% "&View"
    result.append({QStringLiteral("viewMenu"), qtTrId("MainMenuController_menu_view"),
                   {
                       //% "Board"
                       item(Command::boardView, "boardView", qtTrId("MainMenuController_board_view"), 4, "Ctrl+1"),
                       //% "Backlog"
                       item(Command::backlogView, "backlogView", qtTrId("MainMenuController_backlog_view"), 5,
                            "Ctrl+2"),
                       //% "Board Columns"
                       item(Command::boardColumns, "boardColumns", qtTrId("MainMenuController_board_columns"), 11),
                       //% "Collapse All"
                       item(Command::collapseAllBacklog, "collapseAllBacklog",
                            qtTrId("MainMenuController_collapse_all"), 12, "", true),
                       //% "Expand All"
                       item(Command::expandAllBacklog, "expandAllBacklog", qtTrId("MainMenuController_expand_all"),
                            13),
                       item(Command::toggleSidebar, "toggleSidebar", menuTitleText(MenuTitle::showSidebar), 10,
                            "Ctrl+Alt+S", true),
                       item(Command::toggleIssueDetail, "toggleIssueDetail",
                            menuTitleText(MenuTitle::showIssueDetail), 9, "Ctrl+Alt+I"),
                       item(Command::toggleNotificationList, "toggleNotificationList",
                            menuTitleText(MenuTitle::showNotifications), 8, "Ctrl+Alt+E"),
                       item(Command::toggleQuickFilters, "toggleQuickFilters",
                            menuTitleText(MenuTitle::showQuickFilters), 7, "Ctrl+Alt+F"),
                       item(Command::toggleToolbar, "toggleToolbar", menuTitleText(MenuTitle::minimiseToolbar),
                            34, "Ctrl+Alt+T"),
                   }});

    //% "&Synchronize"
    result.append({QStringLiteral("synchronizeMenu"), qtTrId("MainMenuController_menu_synchronize"),
                   {
                       //% "Synchronize Current View"
                       item(Command::synchronizeCurrentView, "synchronizeCurrentView",
                            qtTrId("MainMenuController_synchronize_current_view"), 2, "Ctrl+R"),
                       //% "Synchronize Everything in the Current View"
                       item(Command::deepSynchronizeCurrentView, "deepSynchronizeCurrentView",
                            qtTrId("MainMenuController_deep_synchronize_current_view"), 14, "Ctrl+Shift+R"),
                       //% "Synchronize Boards and Projects"
                       item(Command::synchronizeBoardsAndProjects, "synchronizeBoardsAndProjects",
                            qtTrId("MainMenuController_synchronize_boards_and_projects"), 1, "Ctrl+Alt+R"),
                   }});

    //% "&Issue"
    result.append({QStringLiteral("issueMenu"), qtTrId("MainMenuController_menu_issue"),
                   {
                       //% "Assign to Me"
                       item(Command::assignToMe, "assignToMe", qtTrId("MainMenuController_assign_to_me"), 18,
                            "Ctrl+Shift+M"),
                       //% "Assign To…"
                       item(Command::assignTo, "assignTo", qtTrId("MainMenuController_assign_to"), 19,
                            "Ctrl+Shift+A"),
                       //% "Flag or Unflag"
                       item(Command::toggleFlagIssue, "toggleFlagIssue", qtTrId("MainMenuController_toggle_flag"),
                            20),
                       //% "Watch or Stop Watching"
                       item(Command::toggleWatchIssue, "toggleWatchIssue", qtTrId("MainMenuController_toggle_watch"),
                            21),
                       //% "Log Time…"
                       item(Command::logTime, "logTime", qtTrId("MainMenuController_log_time"), 22, "Ctrl+Shift+L",
                            true),
                       //% "Add Comment"
                       item(Command::addComment, "addComment", qtTrId("MainMenuController_add_comment"), 23,
                            "Ctrl+Alt+M"),
                       //% "Add Attachment…"
                       item(Command::addAttachment, "addAttachment", qtTrId("MainMenuController_add_attachment"), 24),
                       //% "Add Sub-task"
                       item(Command::addSubtask, "addSubtask", qtTrId("MainMenuController_add_subtask"), 25),
                       //% "Clone Issue"
                       item(Command::cloneIssue, "cloneIssue", qtTrId("MainMenuController_clone_issue"), 26),
                       //% "Open in New Window"
                       item(Command::openInNewWindow, "openInNewWindow",
                            qtTrId("MainMenuController_open_in_new_window"), 27, "Ctrl+O", true),
                       //% "View on Website"
                       item(Command::viewOnWebsite, "viewOnWebsite", qtTrId("MainMenuController_view_on_website"), 29,
                            "Ctrl+Shift+O"),
                       //% "Copy Summary, Key and Address"
                       item(Command::copyMetadata, "copyMetadata", qtTrId("MainMenuController_copy_metadata"), 30,
                            "", true),
                       //% "Copy Address"
                       item(Command::copyURL, "copyURL", qtTrId("MainMenuController_copy_url"), 31, "Ctrl+Alt+C"),
                       //% "Copy Key"
                       item(Command::copyIdentifier, "copyIdentifier", qtTrId("MainMenuController_copy_identifier"),
                            32, "Ctrl+Shift+C"),
                       //% "Delete Issue…"
                       item(Command::deleteIssue, "deleteIssue", qtTrId("MainMenuController_delete_issue"), 28,
                            "Ctrl+Backspace", true),
                   }});

    //% "&Help"
    result.append({QStringLiteral("helpMenu"), qtTrId("MainMenuController_menu_help"),
                   {
                       //% "Send Feedback…"
                       item(Command::feedback, "feedbackActionWithSender", qtTrId("MainMenuController_feedback"), 3),
                       //% "Contact Support…"
                       item(Command::contactSupport, "contactSupport", qtTrId("MainMenuController_contact_support"),
                            3),
                   }});
    // The list is a fresh value that belongs to the caller, and nothing is cached between calls.
    // The five toggle entries of the View menu take their titles from menuTitleText() and hold one
    // fixed wording each, "show" for four of them and "minimise" for the toolbar. The list does
    // not follow the state of the window, so a title that should change with it has to be updated
    // on whatever was built from this list.
    return result;
}

} // namespace MainMenuDescription
