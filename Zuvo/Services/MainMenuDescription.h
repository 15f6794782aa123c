#pragma once

#include <QList>
#include <QString>

// The application's main menu as data: its menus in order, each item with the command it
// sends, its tag (which decides how it is validated, see MainMenuValidation), its title
// and its key sequence (portable text; empty for none). The widgets build the menu bar
// from it.
namespace MainMenuDescription {

enum class Command {
    preferences,
    checkForUpdates,
    logoutAndQuit,
    resetAndQuit,
    quit,
    newIssue,
    newWindow,
    newTab,
    newList,
    newQuickFilter,
    newSprint,
    closeWindow,
    find,
    boardView,
    backlogView,
    toggleQuickFilters,
    toggleNotificationList,
    toggleIssueDetail,
    toggleSidebar,
    toggleToolbar,
    boardColumns, // a submenu, filled when it opens
    collapseAllBacklog,
    expandAllBacklog,
    synchronizeBoardsAndProjects,
    synchronizeCurrentView,
    deepSynchronizeCurrentView,
    assignToMe,
    assignTo,
    toggleFlagIssue,
    toggleWatchIssue,
    logTime,
    addComment,
    addAttachment,
    addSubtask,
    cloneIssue,
    openInNewWindow,
    deleteIssue,
    viewOnWebsite,
    copyMetadata,
    copyURL,
    copyIdentifier,
    feedback,
    contactSupport,
};

struct Item
{
    Command command;
    QString actionName; // the action's objectName ("newIssueAction")
    QString title;
    int tag = 0;
    QString shortcut;
    bool separatorBefore = false;
};

struct Menu
{
    QString name; // objectName ("fileMenu")
    QString title; // with its mnemonic ("&File")
    QList<Item> items;
};

QList<Menu> menus();

} // namespace MainMenuDescription
