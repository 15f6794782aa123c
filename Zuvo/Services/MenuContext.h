#pragma once

// The state of the application that decides which menu commands can run and how the
// show/hide items are titled: whether an account is signed in, and what the key window is
// and shows.
struct MenuContext
{
    enum class KeyWindow { none, mainWindow, containerWindow, other };
    // The central view's mode in the key main window (only with a main view presenter).
    enum class ViewMode { kanban, backlogProject, backlogBoard, issueList, none, search };

    bool hasCurrentAccount = false;
    KeyWindow keyWindow = KeyWindow::none;
    // The key window shows an issue detail: the main window's current one, or the issue
    // window's.
    bool showsIssueDetail = false;
    // Issue details show their time-tracking row (a setting): Log Time opens its form.
    bool showsTimeTracking = false;
    // The key main window's presenter has a main view presenter, in this mode.
    bool hasMainViewPresenter = false;
    ViewMode viewMode = ViewMode::none;
    // The board of a kanban or board backlog mode has sprints enabled.
    bool boardHasSprintsEnabled = false;

    // The key main window's panes and toolbar.
    bool quickFiltersBarVisible = false;
    bool eventsPaneVisible = false;
    bool issueDetailPaneVisible = false;
    bool sidebarVisible = false;
    bool toolbarIconOnly = false;
    bool boardSegmentEnabled = false;
    bool backlogSegmentEnabled = false;

    bool isMainWindowKey() const { return keyWindow == KeyWindow::mainWindow; }
    bool showsBoard() const
    {
        return hasMainViewPresenter && (viewMode == ViewMode::kanban || viewMode == ViewMode::backlogBoard);
    }
};
