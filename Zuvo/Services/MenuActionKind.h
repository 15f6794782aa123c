#pragma once

struct MenuContext;

// The kinds of menu command whose enabled state the application judges, numbered as the
// menu items' tags refer to them (tag 12 to 33 is kind tag + 3). Kinds 6, 7 and 14 exist
// but no item uses them.
enum class MenuActionKind : int {
    signedIn = 0,                // new issue, new window, synchronise boards and projects
    mainWindowOrIssueDetail = 1, // synchronise the current view
    always = 2,                  // preferences, updates, feedback, support, log out, reset
    newSprint = 3,
    newTab = 4,
    newListOrQuickFilter = 5,
    mainWindow6 = 6,
    mainWindow7 = 7,
    find = 8,
    toolbar = 9,
    quickFilters = 10,
    eventsPane = 11,
    issueDetailPane = 12,
    sidebar = 13,
    boardView14 = 14,
    collapseAllBacklog = 15,
    expandAllBacklog = 16,
    deepSynchronize = 17,
    viewMode18 = 18,
    viewMode19 = 19,
    viewMode20 = 20,
    assignToMe = 21,
    assignTo = 22,
    toggleFlag = 23,
    toggleWatch = 24,
    logTime = 25,
    addComment = 26,
    addAttachment = 27,
    addSubtask = 28,
    cloneIssue = 29,
    openInNewWindow = 30,
    deleteIssue = 31,
    viewOnWebsite = 32,
    copyMetadata = 33,
    copyURL = 34,
    copyIdentifier = 35,
    issueDetail36 = 36,
};

inline constexpr int menuActionKindCount = 37;

// Whether a command of the kind can run in that state of the application.
bool isMenuActionEnabled(MenuActionKind kind, const MenuContext &context);
