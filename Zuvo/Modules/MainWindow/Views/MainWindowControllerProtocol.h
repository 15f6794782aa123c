#pragma once

#include "Services/MenuContext.h"

#include <QList>

#include <optional>

class IssueDetailPresenterProtocol;
class QAction;
class QWidget;

// A main window as the application shell drives it from the menu: its panes and toolbar,
// and what its presenter shows and does. The shell recognises main windows by this
// protocol (AbstractWindowController::controllerOf, then a cast).
class MainWindowControllerProtocol
{
public:
    virtual ~MainWindowControllerProtocol() = default;

    // Panes: true when the pane exists and is not collapsed (the quick-filters bar: has a
    // height).
    virtual bool isSidebarVisible() const = 0;
    virtual bool isEventsPanelVisible() const = 0;
    virtual bool isIssueDetailVisible() const = 0;
    virtual bool isQuickFiltersBarVisible() const = 0;
    virtual void toggleEventsPane() = 0;
    virtual void toggleIssueDetailPane() = 0;
    // Collapses or expands the sidebar, then updates the toolbar's pane buttons.
    virtual void toggleSidebar() = 0;
    // The quick-filters bar at 25 high (shown) or 0 (hidden); nothing without one.
    virtual void setQuickFiltersBarShown(bool shown) = 0;

    // The toolbar: icons only with the title hidden (minimised), or icons and labels.
    virtual bool isToolbarIconOnly() const = 0;
    virtual void setToolbarMinimised(bool minimised) = 0;
    virtual void focusSearchField() = 0;
    // Segments 0 (board) and 1 (backlog) of the view-type control.
    virtual bool isBoardSegmentEnabled() const = 0;
    virtual bool isBacklogSegmentEnabled() const = 0;
    virtual void setBacklogSegmentEnabled(bool enabled) = 0;
    virtual void selectViewTypeSegments(bool board, bool backlog) = 0;
    // The show/hide items of the shown board's columns, or none.
    virtual std::optional<QList<QAction *>> columnMenuItems() = 0;
    virtual void addTabbedWindow(QWidget *window) = 0;
    virtual void showLoader(bool resetCounter) = 0;
    virtual void hideLoader() = 0;

    // What the presenter shows: false without a presenter; the central view's mode, none
    // without a main view presenter.
    virtual bool hasPresenter() const = 0;
    virtual std::optional<MenuContext::ViewMode> viewMode() const = 0;
    // The board of a kanban or board backlog mode has sprints enabled.
    virtual bool boardHasSprintsEnabled() const = 0;
    virtual IssueDetailPresenterProtocol *currentIssueDetailPresenter() const = 0;

    // What the presenter does (each nothing when its part is missing).
    virtual void refresh() = 0;
    virtual void synchronizeBoardsAndProjects() = 0;
    virtual void resetAndResync() = 0;
    virtual bool hasBacklog() const = 0;
    virtual void collapseAllBacklog() = 0;
    virtual void expandAllBacklog() = 0;
    virtual void showBoardView() = 0;
    virtual void showBacklogView() = 0;
    virtual void showCreateSprint() = 0;
    // The query builder sheet for a new issue list or a new quick filter.
    virtual void presentQueryBuilder(bool quickFilter) = 0;
};
