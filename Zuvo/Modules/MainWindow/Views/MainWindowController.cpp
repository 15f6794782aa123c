// The main window's controller: the window and its remembered place, the split view of the
// panes with their sizes, the loader, tabs, the Escape key, the column menu and sheets.
#include "Modules/MainWindow/Views/MainWindowController.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/Views/IssueDetailContainerView.h"
#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"
#include "Modules/MainWindow/Views/MainWindowView.h"
#include "Modules/MainWindow/Views/UnsavedEdits.h"
#include "Modules/MainWindow/Views/Menu/SortByGroupByMenuView.h"
#include "Services/LogCategories.h"
#include "Support/NotificationCenter.h"
#include "UI/AbstractViewController.h"
#include "UI/AlertSheet.h"
#include "UI/LoaderController.h"
#include "UI/SiteText.h"
#include "UI/SplitViewController.h"
#include "UI/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace {

// The settings key of the window geometry, written on closing and read in windowDidLoad. Main
// windows share it, so the last one closed decides where the next one opens.
const QString autosaveName = QStringLiteral("MainWindowController.window.autosaveName");
constexpr int sidebarWidth = 240;

// The main window itself: it tells its controller about Escape and about closing.
class MainWindowWindow final : public QMainWindow
{
public:
    explicit MainWindowWindow(MainWindowController *controller)
        : m_controller(controller)
    { }

    ~MainWindowWindow() override
    {
        // Out of its frame of tabs before its widgets go, so that the tab bar it may hold stays.
        if (MainWindowTabGroup *group = MainWindowTabGroup::of(this))
            group->releaseTab(this);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Escape is used up only when it comes without modifiers and cancelOperation had something
        // to close. In all other cases the key goes on to QMainWindow.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_controller
            && m_controller->cancelOperation()) {
            event->accept();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

    bool event(QEvent *event) override
    {
        const bool handled = QMainWindow::event(event);
        // Its first size or restored frame was fitted before the window manager's frame was
        // known: once the frame is told (the window manager moves the window into it), the
        // title bar comes within the screen's available area too, once.
        if (event->type() == QEvent::Show && !m_placed) {
            m_placed = true;
            m_fitPending = true;
        }
        // The margins stay null until the window manager's frame is known, so each show, move or
        // resize tries again until they are not. Clearing the flag then stops later moves by the
        // user from being corrected.
        if (m_fitPending && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && windowHandle() && !windowHandle()->frameMargins().isNull()) {
            m_fitPending = false;
            // Deferred to the event loop, so the window is not moved from inside its own event
            // handler. With the window as context, the call is dropped if the window is destroyed
            // first.
            QTimer::singleShot(0, this, [this] { WindowPlacement::keepOnScreen(this); });
        }
        return handled;
    }

    void closeEvent(QCloseEvent *event) override
    {
        // A refusal may only postpone the closing: once the unsaved edits are dealt with, the
        // controller closes the window again and this check lets it pass.
        if (m_controller && !m_controller->windowShouldClose()) {
            event->ignore();
            return;
        }
        // A tab remembers its frame's place.
        QSettings().setValue(autosaveName, window()->saveGeometry());
        // The base class may still change the verdict on the event, so the controller hears of the
        // closing only after it was accepted.
        QMainWindow::closeEvent(event);
        if (event->isAccepted() && m_controller)
            m_controller->windowWillClose();
    }

private:
    QPointer<MainWindowController> m_controller;
    bool m_placed = false;
    bool m_fitPending = false;
};

} // namespace

MainWindowController::MainWindowController(QObject *parent)
    : BaseWindowController<MainWindowView>(parent)
{ }

MainWindowController::~MainWindowController()
{
    QObject::disconnect(m_didBecomeKey);
    // A controller destroyed without its window having closed still tells the presenter, once:
    // m_closed is set when windowWillClose has already done so.
    if (m_presenter && !m_closed)
        m_presenter->windowWillClose();
    m_presenter.reset();
    delete m_sortMenuView;
    traceDeinit("MainWindowController");
}

MainWindowController *MainWindowController::controllerOf(const QWidget *widget)
{
    return qobject_cast<MainWindowController *>(AbstractWindowController::controllerOf(widget));
}

QMainWindow *MainWindowController::makeWindow()
{
    auto *made = new MainWindowWindow(this);
    made->setCentralWidget(new MainWindowView(made));
    return made;
}

// The order matters: addPane and addIssueDetailContainer do nothing without m_splitView, so the
// split view is built before the presenter's viewDidLoad. The pane widths are set after it,
// because they need the panes in place.
void MainWindowController::windowDidLoad()
{
    BaseWindowController<MainWindowView>::windowDidLoad();
    QMainWindow *shown = windowIfLoaded();
    shown->setWindowTitle(QStringLiteral("Zuvo"));
    shown->setObjectName(QStringLiteral("Windows.mainWindow"));
    shown->setAccessibleName(QStringLiteral("Zuvo"));
    // The size for a first start. It also serves when the stored geometry is missing or cannot be
    // restored, as resizeWithin then takes it from the window.
    shown->resize(1280, 780);
    const QByteArray geometry = QSettings().value(autosaveName).toByteArray();
    // A frame kept from another screen (or another font size) is fitted to this one.
    if (!geometry.isEmpty() && shown->restoreGeometry(geometry))
        WindowPlacement::keepOnScreen(shown);
    else
        WindowPlacement::resizeWithin(shown, shown->geometry());

    m_toolbar = makeToolbar();
    shown->addToolBar(Qt::TopToolBarArea, m_toolbar);

    MainWindowView *view = rootView();
    m_splitView = new SplitViewController(Qt::Horizontal, view);
    m_splitView->setObjectName(QStringLiteral("MainWindowController.splitView"));
    m_splitView->setChildrenCollapsible(false);
    connect(m_splitView, &SplitViewController::splitViewDidResize, this, &MainWindowController::splitViewDidResize);
    view->setContent(m_splitView);
    view->setLoader(loaderController());

    if (m_presenter)
        m_presenter->viewDidLoad();
    // The sidebar starts narrow, the central view takes the rest.
    if (m_sidebarPane && m_mainViewPane) {
        // In a window 1280 wide the sidebar gets 240 and the central view 1040. The splitter
        // treats these as proportions of the room it really has, so handles need not be
        // subtracted.
        QList<int> sizes = m_splitView->sizes();
        const int sidebar = m_splitView->indexOf(m_sidebarPane);
        const int central = m_splitView->indexOf(m_mainViewPane);
        sizes[sidebar] = sidebarWidth;
        sizes[central] = std::max(0, shown->width() - sidebarWidth);
        m_splitView->setSizes(sizes);
    }

    // The signal covers the whole application, so the notification is posted for any of its
    // windows that gains focus. A null window means that focus went elsewhere, and nothing is
    // posted. The connection is kept for the destructor to cut.
    m_didBecomeKey = connect(qApp, &QGuiApplication::focusWindowChanged, this, [](QWindow *window) {
        if (window)
            NotificationCenter::defaultCenter().post(Notification::windowDidBecomeKey);
    });
}

LoaderController *MainWindowController::loaderController()
{
    // Created on first use, by windowDidLoad or earlier by showLoader or hideLoader; later calls
    // return the same object.
    if (!m_loader)
        m_loader = new LoaderController(this);
    return m_loader;
}

MainWindowView *MainWindowController::mainWindowView() const
{
    QMainWindow *shown = windowIfLoaded();
    return shown ? qobject_cast<MainWindowView *>(shown->centralWidget()) : nullptr;
}

IssueDetailContainerViewController *MainWindowController::issueDetailContainer() const
{
    return m_detailContainer;
}

// Set-up of the panes

void MainWindowController::addPane(Pane pane, QObject *viewController)
{
    QWidget *view = AbstractViewController::viewOf(viewController);
    if (!view || !m_splitView)
        return;
    // Panes stand in the order in which they are added. The index is looked up afterwards, since
    // the stretch factors are set by position: only the central view gets 1, so it takes the extra
    // width when the window grows.
    m_splitView->addWidget(view);
    const int index = m_splitView->indexOf(view);
    switch (pane) {
    case Pane::sidebar:
        m_sidebarPane = view;
        // Raises a smaller minimum to 200 and keeps a larger one: 150 becomes 200, 260 stays.
        view->setMinimumWidth(std::max(view->minimumWidth(), 200));
        m_splitView->setStretchFactor(index, 0);
        break;
    case Pane::mainView:
        m_mainViewPane = view;
        m_splitView->setStretchFactor(index, 1);
        break;
    case Pane::events:
        m_eventsPane = view;
        m_splitView->setStretchFactor(index, 0);
        view->hide();
        break;
    }
    updatePaneToggleStates();
}

void MainWindowController::addIssueDetailContainer()
{
    if (!m_splitView)
        return;
    m_detailContainer = new IssueDetailContainerViewController(this);
    IssueDetailContainerView *view = m_detailContainer->view();
    m_splitView->addWidget(view);
    // With no stretch the pane keeps its width while the window is resized, and it starts hidden
    // until the detail is opened.
    m_splitView->setStretchFactor(m_splitView->indexOf(view), 0);
    view->hide();
}

void MainWindowController::addTitlebarAccessory(QObject *viewController)
{
    QWidget *view = AbstractViewController::viewOf(viewController);
    if (!view || !windowIfLoaded())
        return;
    // The break has to come before the toolbar is added, so that the accessory starts a row of its
    // own below the main toolbar.
    windowIfLoaded()->addToolBarBreak(Qt::TopToolBarArea);
    m_titlebarAccessory = new QToolBar(windowIfLoaded());
    m_titlebarAccessory->setObjectName(QStringLiteral("MainWindowController.titlebarAccessory"));
    m_titlebarAccessory->setMovable(false);
    // A hidden toggle action keeps this bar out of the main window's context menu, where the user
    // could otherwise switch it off.
    m_titlebarAccessory->toggleViewAction()->setVisible(false);
    m_titlebarAccessory->addWidget(view);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    windowIfLoaded()->addToolBar(Qt::TopToolBarArea, m_titlebarAccessory);
}

void MainWindowController::collapseTitlebarAccessory()
{
    if (m_titlebarAccessory)
        m_titlebarAccessory->hide();
}

bool MainWindowController::isQuickFiltersBarVisible() const
{
    return m_titlebarAccessory && !m_titlebarAccessory->isHidden();
}

void MainWindowController::setTitle(const std::optional<QString> &title)
{
    if (QMainWindow *shown = windowIfLoaded())
        shown->setWindowTitle(title.value_or(QString()));
}

// The panes

bool MainWindowController::isPaneVisible(const QWidget *pane)
{
    // Asks isHidden and not isVisible, so that an open pane still counts as open while the window
    // around it is hidden.
    return pane && !pane->isHidden();
}

QWidget *MainWindowController::issueDetailPane() const
{
    return m_detailContainer ? m_detailContainer->view() : nullptr;
}

bool MainWindowController::isIssueDetailVisible() const
{
    return isPaneVisible(issueDetailPane());
}

// Sets the detail pane's width and lets the central view pay for it; the other visible panes keep
// theirs. With 1280 in total, a sidebar of 240 and a detail of 500, the central view gets 1280 -
// 240 - 500 = 540. It does nothing while the detail pane is hidden or the central view is missing.
void MainWindowController::placeDetailPane(int detail)
{
    QWidget *pane = issueDetailPane();
    if (!m_splitView || !pane || pane->isHidden())
        return;
    QList<int> sizes = m_splitView->sizes();
    const int index = m_splitView->indexOf(pane);
    const int central = m_mainViewPane ? m_splitView->indexOf(m_mainViewPane) : -1;
    if (index < 0 || central < 0)
        return;
    int total = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (!m_splitView->widget(i)->isHidden())
            total += sizes.at(i);
    }
    // When the visible sizes add up to nothing, the total is estimated from the splitter's width
    // less the handles between its widgets.
    if (total <= 0)
        total = m_splitView->width() - m_splitView->handleWidth() * (m_splitView->count() - 1);
    int others = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        if (i != index && i != central && !m_splitView->widget(i)->isHidden())
            others += sizes.at(i);
    }
    // A pane just shown has no size yet: it gets what it needs, from the central view.
    if (m_eventsPane && !m_eventsPane->isHidden()) {
        const int events = m_splitView->indexOf(m_eventsPane);
        const int wanted = std::max(m_eventsPane->minimumWidth(), m_eventsPane->sizeHint().width());
        // The pane's present size is already part of others, so only the shortfall is added: at 0
        // with 320 wanted, others grows by 320 and the central view shrinks by as much.
        if (events >= 0 && sizes.at(events) < wanted) {
            others += wanted - sizes.at(events);
            sizes[events] = wanted;
        }
    }
    // A width of 300 is raised to 430 here. The central view stops at 0 when the rest needs more
    // than the total, and the splitter then fits the sizes to its real width.
    detail = std::max(detail, IssueDetailContainerView::minimumWidth);
    sizes[index] = detail;
    sizes[central] = std::max(0, total - others - detail);
    m_splitView->setSizes(sizes);
}

// Measures the least width of the visible panes against the screen, not the window, because the
// window can still grow. Panes of 200, 500 and 430 with two handles of 5 need 1140, which fits a
// usable width of 1280. Without a window, a split view or a valid screen area the answer is true,
// so no pane is closed for lack of a measurement.
bool MainWindowController::shownPanesFitTheScreen() const
{
    QMainWindow *shown = windowIfLoaded();
    if (!shown || !m_splitView)
        return true;
    const QRect area = WindowPlacement::availableArea(shown);
    if (!area.isValid())
        return true;
    const QMargins frame = WindowPlacement::frameMargins(shown);
    int needed = 0;
    int panes = 0;
    for (int i = 0; i < m_splitView->count(); ++i) {
        const QWidget *pane = m_splitView->widget(i);
        if (pane->isHidden())
            continue;
        needed += std::max(pane->minimumWidth(), pane->minimumSizeHint().width());
        ++panes;
    }
    needed += m_splitView->handleWidth() * std::max(0, panes - 1);
    return needed <= area.width() - frame.left() - frame.right();
}

// Closes the detail pane first and the events pane only if the rest still does not fit, sparing
// the pane just opened. Both ways of closing skip this method, so they do not call back into it.
void MainWindowController::makeRoomBeside(const QWidget *opened)
{
    QWidget *detail = issueDetailPane();
    if (!shownPanesFitTheScreen() && detail && detail != opened && !detail->isHidden())
        setIssueDetailCollapsed(true, false);
    if (!shownPanesFitTheScreen() && m_eventsPane && m_eventsPane != opened && !m_eventsPane->isHidden())
        hideEventsPanelIfVisible();
    updatePaneToggleStates();
}

void MainWindowController::toggleEventsPanel()
{
    // The detail pane keeps its width while the events pane comes or goes.
    const int detail = issueDetailPane() ? issueDetailPane()->width() : 0;
    if (!m_eventsPane)
        return;
    m_eventsPane->setVisible(m_eventsPane->isHidden());
    makeRoomBeside(m_eventsPane);
    // Asked afresh, because makeRoomBeside may just have closed the detail pane; placing it is
    // only for a pane that stayed.
    if (isIssueDetailVisible())
        placeDetailPane(detail);
}

bool MainWindowController::hideEventsPanelIfVisible()
{
    if (!isEventsPanelVisible())
        return false;
    // Read before the events pane goes, since the splitter shares out the freed room;
    // placeDetailPane then gives that room to the central view.
    const int detail = issueDetailPane() ? issueDetailPane()->width() : 0;
    m_eventsPane->hide();
    if (isIssueDetailVisible())
        placeDetailPane(detail);
    setButtonOn(MainWindowToolbarItem::events, false);
    return true;
}

void MainWindowController::showEventsPanel()
{
    if (!m_eventsPane)
        return;
    // The same order as in toggleEventsPanel: remember the detail width, show, make room, then
    // restore the width if the detail is still open.
    const int detail = issueDetailPane() ? issueDetailPane()->width() : 0;
    m_eventsPane->show();
    makeRoomBeside(m_eventsPane);
    if (isIssueDetailVisible())
        placeDetailPane(detail);
    setButtonOn(MainWindowToolbarItem::events, true);
}

void MainWindowController::toggleIssueDetail()
{
    QWidget *pane = issueDetailPane();
    if (!pane)
        return;
    pane->setVisible(pane->isHidden());
    makeRoomBeside(pane);
}

void MainWindowController::setIssueDetailCollapsed(bool collapsed, bool buttonOn, const std::function<void()> &completion)
{
    QWidget *pane = issueDetailPane();
    if (!pane)
        return;
    // Taken before the visibility changes, because showing the pane lets the splitter resize it. A
    // pane that was narrower, or never laid out, counts as 430.
    const int width = std::max(pane->width(), IssueDetailContainerView::minimumWidth);
    pane->setVisible(!collapsed);
    if (!collapsed) {
        // Room is made before the width is set, so that a pane closed here no longer takes part in
        // the sums of placeDetailPane.
        makeRoomBeside(pane);
        placeDetailPane(width);
    }
    setButtonOn(MainWindowToolbarItem::issueDetail, buttonOn);
    // Runs before this method returns, as the panes open and close without animation.
    if (completion)
        completion();
}

void MainWindowController::hideIssueDetail(std::function<void()> completion)
{
    setIssueDetailCollapsed(true, false, completion);
}

void MainWindowController::expandIssueDetail(std::function<void()> completion)
{
    setIssueDetailCollapsed(false, true, completion);
}

void MainWindowController::showIssueDetail(QObject *viewController)
{
    // An object without a view leaves the pane and its present child untouched.
    if (!AbstractViewController::viewOf(viewController) || !m_detailContainer)
        return;
    QWidget *pane = issueDetailPane();
    const int width = std::max(pane->width(), IssueDetailContainerView::minimumWidth);
    pane->show();
    m_detailContainer->setChild(viewController);
    // The width is put back last, because both the child's own size demands and a closed events
    // pane can shift the splitter.
    makeRoomBeside(pane);
    placeDetailPane(width);
}

void MainWindowController::removeIssueDetailContent()
{
    if (m_detailContainer)
        m_detailContainer->removeChild();
}

void MainWindowController::setIssueDetailWidth(double width)
{
    QWidget *pane = issueDetailPane();
    if (!pane)
        return;
    pane->show();
    makeRoomBeside(pane);
    // The fraction is cut off, so 512.7 becomes 512, and placeDetailPane raises anything below
    // 430.
    placeDetailPane(static_cast<int>(width));
    setButtonOn(MainWindowToolbarItem::issueDetail, true);
}

void MainWindowController::splitViewDidResize()
{
    QWidget *pane = issueDetailPane();
    // The width of a hidden pane is not stored, so closing the detail does not overwrite the width
    // the user gave it.
    if (m_presenter && pane && !pane->isHidden())
        m_presenter->storeIssueDetailWidth(pane->width());
}

// Each call closes one pane, the events first and then the issue detail, and true tells the window
// that the key was used. With both open, two presses close them and a third goes on to
// QMainWindow.
bool MainWindowController::cancelOperation()
{
    if (hideEventsPanelIfVisible()) {
        if (m_presenter && m_presenter->eventsPresenter())
            m_presenter->eventsPresenter()->clearSelection();
        return true;
    }
    if (isIssueDetailVisible()) {
        // The board's selection goes together with the detail; when there is no kanban module,
        // only the pane is closed.
        if (m_presenter && m_presenter->mainViewPresenter()) {
            if (KanbanPresenterProtocol *kanban = m_presenter->mainViewPresenter()->kanbanModule())
                kanban->deselectAllIssues();
        }
        setIssueDetailCollapsed(true, false);
        return true;
    }
    return false;
}

void MainWindowController::addTabbedWindow(QWidget *window)
{
    auto *tab = qobject_cast<QMainWindow *>(window);
    QMainWindow *own = windowIfLoaded();
    // Only another main window can become a tab; this window itself is turned away, since it is
    // the one the new tab is placed beside.
    if (!tab || !own || tab == own)
        return;
    MainWindowTabGroup *group = MainWindowTabGroup::gather(own);
    // The new tab comes right after this one.
    group->selectTab(int(group->tabs().indexOf(own)));
    group->addTab(tab);
    group->show();
    group->raise();
    group->activateWindow();
}

void MainWindowController::newWindowForTab()
{
    if (!m_presenter || !m_presenter->wireframe())
        return;
    // A module that was not created, or is not a MainWindowController, comes out of the cast as
    // null, and no tab is added.
    auto *controller = dynamic_cast<MainWindowController *>(m_presenter->wireframe()->createModule(m_presenter->delegate()));
    QMainWindow *window = controller ? controller->window() : nullptr;
    if (window && m_presenter && m_presenter->windowController())
        addTabbedWindow(window);
}

// No value means that there is no column menu at all: no presenter, another view mode or no board.
// A board without columns gives an empty list instead.
std::optional<QList<QAction *>> MainWindowController::columnMenuItems()
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return std::nullopt;
    const MainViewViewMode mode = m_presenter->mainViewPresenter()->viewMode();
    if (mode.kind() != MainViewViewMode::Kind::kanban || !mode.board())
        return std::nullopt;
    QList<Column *> columns = mode.board()->columns().values();
    // Sorts the local list, not the board. Columns with equal order keep their relative places, so
    // their menu items do not swap.
    std::stable_sort(columns.begin(), columns.end(), [](Column *a, Column *b) { return a->order() < b->order(); });
    QList<QAction *> items;
    for (Column *column : columns) {
        auto *action = new QAction(SiteText::title(column->name()), this);
        action->setCheckable(true);
        action->setChecked(!column->isCollapsed());
        // Spaces become dots in the object name: "In Progress" ends as
        // "MainWindowController.MenuItem.In.Progress".
        QString identifier = column->name();
        identifier.replace(QLatin1Char(' '), QLatin1Char('.'));
        action->setObjectName(QStringLiteral("MainWindowController.MenuItem.") + identifier);
        // A menu item's check mark flips before it is triggered: the new state is the wish.
        connect(action, &QAction::triggered, this, [this, action](bool shown) {
            if (!m_presenter)
                return;
            if (shown)
                m_presenter->showColumn(action->text());
            else
                m_presenter->hideColumn(action->text());
        });
        items.append(action);
    }
    return items;
}

// Loader and sheets

void MainWindowController::showLoader(bool resetCounter)
{
    loaderController()->show(resetCounter);
}

void MainWindowController::hideLoader()
{
    loaderController()->hide();
}

void MainWindowController::showAlert(const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(windowIfLoaded(), title, message, std::move(completion));
}

void MainWindowController::handle(const ZuvoDataKitError &error)
{
    if (!windowIfLoaded())
        return;
    // A failure while one of the window's own sheets is up is said on that sheet.
    QWidget *target = windowIfLoaded();
    const auto dialogs = windowIfLoaded()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : dialogs) {
        // Only a direct child that is a visible, window-modal window counts as a sheet. If several
        // qualify, the last in child order gets the error; if none does, the main window keeps it.
        if (child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal)
            target = child;
    }
    AlertSheet::showError(target, error);
}

bool MainWindowController::windowShouldClose()
{
    // m_forceClose is set by the continuation below, so the second closing passes without the
    // question being asked again.
    if (m_forceClose || !m_presenter)
        return true;
    const UnsavedEdits::Unsaved unsaved { m_presenter->unsavedIssueDetails(), m_presenter->unsavedNewIssues() };
    // The window closes at once, or once the site has every edit.
    const QPointer<MainWindowController> self(this);
    // The continuation may run long after this call, so it holds the controller through a QPointer
    // and does nothing once that is null.
    return UnsavedEdits::askThen(windowIfLoaded(), unsaved, false, this, [self] {
        if (!self)
            return;
        self->m_forceClose = true;
        // Closing again sends a new close event through the same check, which now agrees; the
        // geometry is saved and windowWillClose called on that ordinary path.
        if (QMainWindow *shown = self->windowIfLoaded())
            shown->close();
    });
}

void MainWindowController::windowWillClose()
{
    if (m_closed)
        return;
    // Set before the presenter is told, so neither a call that comes back here nor the destructor
    // tells it twice. The signal goes out last, when the presenter already knows.
    m_closed = true;
    if (m_presenter)
        m_presenter->windowWillClose();
    emit windowClosed();
}
