#pragma once

#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Services/MenuContext.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class IssueDetailPresenterProtocol;
class QAction;
class QObject;
class QWidget;
class SortByGroupByMenu;

// The window controller of a main window as the other parts see it. The application shell
// drives its panes, toolbar and presenter from the menu, and recognises main windows by it
// (AbstractWindowController::controllerOf, then a cast). The window's presenter sets its
// title, toolbar, panes, loader and sheets; those requirements do nothing unless a
// controller implements them, and so do the alerts.
class MainWindowControllerProtocol : public Alertable, public ErrorHandler
{
public:
    enum class Pane { sidebar, mainView, events };

    ~MainWindowControllerProtocol() override = default;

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

    // What the presenter sets.
    // The window title; none gives the empty title.
    virtual void setTitle(const std::optional<QString> &/*title*/) { }
    // The combined sort and group menu of the window, made on first use; null without one.
    virtual SortByGroupByMenu *sortByGroupByMenu() { return nullptr; }

    // Set-up: a child module's view controller as a pane (in the order the presenter adds
    // them), the issue detail container after the central view, and the quick-filter bar
    // under the toolbar. A view controller that is no widget is skipped.
    virtual void addPane(Pane /*pane*/, QObject */*viewController*/) { }
    virtual void addIssueDetailContainer() { }
    virtual void addTitlebarAccessory(QObject */*viewController*/) { }
    // The quick-filter bar at height 0.
    virtual void collapseTitlebarAccessory() { }

    // The toolbar.
    virtual void setFavouriteEnabled(bool /*enabled*/) { }
    virtual void setFavouriteSelected(bool /*selected*/) { }
    virtual void setSortEnabled(bool /*enabled*/) { }
    // Also selects the board segment when no segment is selected.
    virtual void setViewTypeEnabled(bool /*enabled*/) { }
    virtual void deselectViewTypeSegments() { }
    virtual void clearSearchField() { }
    virtual void setNoConnectivityVisible(bool /*visible*/) { }
    // The unread events on the events item and the application's icon.
    virtual void setEventsBadge(qint64 /*count*/) { }

    // The panes.
    // Each runs the completion once the pane has changed.
    virtual void hideIssueDetail(std::function<void()> /*completion*/ = {}) { }
    virtual void expandIssueDetail(std::function<void()> /*completion*/ = {}) { }
    // Puts the detail's view controller into the detail pane and opens it.
    virtual void showIssueDetail(QObject */*viewController*/) { }
    virtual void removeIssueDetailContent() { }
    virtual void setIssueDetailWidth(double /*width*/) { }
    virtual void showEventsPanel() { }


    void showAlert(const QString &, const QString &, std::function<void()> = {}) override { }
    void handle(const ZuvoDataKitError &) override { }
};
