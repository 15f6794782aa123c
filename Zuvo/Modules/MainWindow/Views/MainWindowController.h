#pragma once

#include "Modules/MainWindow/MainWindowProtocols.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Modules/MainWindow/SortByGroupByMenuDelegate.h"
#include "Modules/MainWindow/Views/MainWindowView.h"
#include "UI/BaseWindowController.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class IssueDetailContainerViewController;
class LoaderController;
class MainWindowPresenter;
class MainWindowToolbarItemView;
class MainWindowView;
class QAction;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QToolBar;
class QWidget;
class SortByGroupByMenu;
class SortByGroupByMenuView;
class SplitViewController;
class ViewTypeControl;

// The window controller of one main window: the window with its toolbar, the split view of
// sidebar, central view, issue detail and activity panes (the last two collapsed at
// first), the loader bar, the Escape key, the column menu and the sort menu. It holds its
// presenter and starts it once the window is made. The toolbar's items, actions and states
// are defined in MainWindowControllerToolbar.cpp, what the application menu asks of the
// window in MainWindowControllerMenu.cpp.
class MainWindowController final : public BaseWindowController<MainWindowView>,
                                   public MainWindowControllerProtocol,
                                   public SortByGroupByMenuDelegate
{
    Q_OBJECT

public:
    explicit MainWindowController(QObject *parent = nullptr);
    ~MainWindowController() override;

    void setPresenter(std::shared_ptr<MainWindowPresenter> presenter) { m_presenter = std::move(presenter); }
    const std::shared_ptr<MainWindowPresenter> &presenter() const { return m_presenter; }

    // The controller of a main window, if the widget's window is one.
    static MainWindowController *controllerOf(const QWidget *widget);

    QToolBar *toolbar() const { return m_toolbar; }
    SplitViewController *splitViewController() const { return m_splitView; }
    LoaderController *loaderController();
    MainWindowView *mainWindowView() const;
    IssueDetailContainerViewController *issueDetailContainer() const;
    SortByGroupByMenuView *sortMenuView();

    // The toolbar: the items in order, and the one of an identifier.
    QList<QString> toolbarItemIdentifiers() const;
    MainWindowToolbarItemView *toolbarItem(MainWindowToolbarItem item) const;
    QWidget *toolbarItemControl(MainWindowToolbarItem item) const;
    ViewTypeControl *viewTypeControl() const;
    QLineEdit *searchField() const;
    // The item for an identifier, as the toolbar asks for it; null for any other.
    QWidget *makeToolbarItem(const QString &identifier);

    // The panes.
    bool isSidebarVisible() const override { return isPaneVisible(m_sidebarPane); }
    bool isEventsPanelVisible() const override { return isPaneVisible(m_eventsPane); }
    bool isIssueDetailVisible() const override;
    bool isViewTypeSegmentEnabled(int segment) const;
    bool isBoardSegmentEnabled() const override { return isViewTypeSegmentEnabled(0); }
    bool isBacklogSegmentEnabled() const override { return isViewTypeSegmentEnabled(1); }
    bool isQuickFiltersBarVisible() const override;
    void setQuickFiltersBarShown(bool shown) override;
    bool isToolbarIconOnly() const override { return !m_labelsVisible; }
    void toggleSidebarAction();
    void toggleSidebar() override { toggleSidebarAction(); }
    void toggleEventsPanel();
    void toggleEventsPane() override { toggleEventsPanel(); }
    bool hideEventsPanelIfVisible();
    void toggleIssueDetail();
    void toggleIssueDetailPane() override { toggleIssueDetail(); }
    void setIssueDetailCollapsed(bool collapsed, bool buttonOn, const std::function<void()> &completion = {});
    void updatePaneToggleStates();
    void focusSearchField() override;
    // The Escape key: the events pane, then the issue detail pane; false when neither was
    // open.
    bool cancelOperation();
    // The show/hide items of the shown board's columns by their order; none unless a board
    // is shown as a board.
    std::optional<QList<QAction *>> columnMenuItems() override;
    // Adds the window as a tab of this window's frame, after this one, and selects it.
    void addTabbedWindow(QWidget *window) override;
    // The tab bar's new-tab button: a whole new main window module, as a tab of this frame.
    void newWindowForTab();

    // What the presenter shows and does, for the menu.
    bool hasPresenter() const override { return m_presenter != nullptr; }
    std::optional<MenuContext::ViewMode> viewMode() const override;
    bool boardHasSprintsEnabled() const override;
    IssueDetailPresenterProtocol *currentIssueDetailPresenter() const override;
    void refresh() override { refreshAction(); }
    void synchronizeBoardsAndProjects() override;
    void resetAndResync() override;
    bool hasBacklog() const override;
    void collapseAllBacklog() override;
    void expandAllBacklog() override;
    void showBoardView() override;
    void showBacklogView() override;
    void showCreateSprint() override;
    void presentQueryBuilder(bool quickFilter) override;

    // Toolbar item actions.
    void toggleFavouriteAction(bool on);
    void toggleViewStateAction(int segment);
    void refreshAction();
    void createIssueAction();
    void sortAction();
    void searchAction();

    // MainWindowControllerProtocol
    void setTitle(const std::optional<QString> &title) override;
    SortByGroupByMenu *sortByGroupByMenu() override;
    void addPane(Pane pane, QObject *viewController) override;
    void addIssueDetailContainer() override;
    void addTitlebarAccessory(QObject *viewController) override;
    void setToolbarMinimised(bool minimised) override;
    void collapseTitlebarAccessory() override;
    void setFavouriteEnabled(bool enabled) override;
    void setFavouriteSelected(bool selected) override;
    void setSortEnabled(bool enabled) override;
    void setViewTypeEnabled(bool enabled) override;
    void setBacklogSegmentEnabled(bool enabled) override;
    void selectViewTypeSegments(bool board, bool backlog) override;
    void deselectViewTypeSegments() override;
    void clearSearchField() override;
    void setNoConnectivityVisible(bool visible) override;
    void setEventsBadge(qint64 count) override;
    void hideIssueDetail(std::function<void()> completion = {}) override;
    void expandIssueDetail(std::function<void()> completion = {}) override;
    void showIssueDetail(QObject *viewController) override;
    void removeIssueDetailContent() override;
    void setIssueDetailWidth(double width) override;
    void showEventsPanel() override;
    void showLoader(bool resetCounter) override;
    void hideLoader() override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void handle(const ZuvoDataKitError &error) override;

    // SortByGroupByMenuDelegate
    void sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override;

    // Whether the window may close now: edits of its issue details not yet saved are asked
    // about first (saved, dropped, or the window stays).
    bool windowShouldClose();
    // The window closes: the presenter tears down.
    void windowWillClose();

signals:
    void windowClosed();

protected:
    QMainWindow *makeWindow() override;
    void windowDidLoad() override;

private:
    QToolBar *makeToolbar();
    void splitViewDidResize();
    static bool isPaneVisible(const QWidget *pane);
    QWidget *issueDetailPane() const;
    void setButtonOn(MainWindowToolbarItem item, bool on);
    // Sizes the panes so that the detail pane is `detail` wide, the central view giving way.
    void placeDetailPane(int detail);
    // Whether the shown panes, each at its minimum width, fit side by side in the window on
    // its screen's available area.
    bool shownPanesFitTheScreen() const;
    // On a screen too narrow for the shown panes, closes side panes other than the one just
    // opened, the issue detail first, so that the window never needs to be wider than the
    // screen.
    void makeRoomBeside(const QWidget *opened);

    std::shared_ptr<MainWindowPresenter> m_presenter;
    QToolBar *m_toolbar = nullptr;
    QToolBar *m_titlebarAccessory = nullptr;
    SplitViewController *m_splitView = nullptr;
    LoaderController *m_loader = nullptr;
    std::unique_ptr<SortByGroupByMenu> m_sortByGroupByMenu;
    SortByGroupByMenuView *m_sortMenuView = nullptr;
    QPointer<QWidget> m_sidebarPane;
    QPointer<QWidget> m_mainViewPane;
    QPointer<QWidget> m_eventsPane;
    QPointer<IssueDetailContainerViewController> m_detailContainer;
    QPointer<MainWindowToolbarItemView> m_issueDetailToolbarItem;
    QPointer<MainWindowToolbarItemView> m_eventsToolbarItem;
    QMetaObject::Connection m_didBecomeKey;
    bool m_closed = false;
    // The user chose what becomes of the unsaved edits: the next close asks nothing.
    bool m_forceClose = false;
    bool m_labelsVisible = true;
};
