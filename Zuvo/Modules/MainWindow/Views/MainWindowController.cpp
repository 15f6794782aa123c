#include "Modules/MainWindow/Views/MainWindowController.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/Views/IssueDetailContainerView.h"
#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"
#include "Modules/MainWindow/Views/MainWindowIcons.h"
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"
#include "Modules/MainWindow/Views/MainWindowToolbarItemView.h"
#include "Modules/MainWindow/Views/MainWindowView.h"
#include "Modules/MainWindow/Views/Menu/MenuEntriesView.h"
#include "Modules/MainWindow/Views/Menu/SortByGroupByMenuView.h"
#include "Modules/MainWindow/Views/ViewTypeControl.h"
#include "Services/ApplicationBadge.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"
#include "UI/AbstractViewController.h"
#include "UI/AccessibleNames.h"
#include "UI/AlertSheet.h"
#include "UI/Appearance.h"
#include "UI/BadgeButton.h"
#include "UI/LoaderController.h"
#include "UI/LoaderView.h"
#include "UI/SiteText.h"
#include "UI/SplitViewController.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

namespace {

const QString autosaveName = QStringLiteral("MainWindowController.window.autosaveName");
constexpr int sidebarWidth = 240;

using DataKitStrings::localized;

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
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_controller
            && m_controller->cancelOperation()) {
            event->accept();
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // A tab remembers its frame's place.
        QSettings().setValue(autosaveName, window()->saveGeometry());
        QMainWindow::closeEvent(event);
        if (event->isAccepted() && m_controller)
            m_controller->windowWillClose();
    }

private:
    QPointer<MainWindowController> m_controller;
};

QPushButton *toolbarButton(const QString &image, bool toggle, const QString &identifier, const QString &accessibleName,
    QWidget *button = nullptr)
{
    auto *made = button ? static_cast<QPushButton *>(button) : new QPushButton;
    made->setFixedSize(Appearance::toolbarItemFrame.size());
    made->setFlat(true);
    made->setIcon(MainWindowIcons::icon(image, made->palette()));
    made->setIconSize(QSize(18, 18));
    made->setCheckable(toggle);
    made->setFocusPolicy(Qt::TabFocus);
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    made->setAccessibleName(accessibleName);
    return made;
}

QWidget *noConnectivityBadge()
{
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("Toolbar.noConnectivity"));
    badge->setFixedSize(QSize(55, 16) + QSize(30, 0));
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.81f, 0.22f, 0.18f));
    badge->setPalette(palette);
    auto *dot = new QWidget(badge);
    dot->setGeometry(4, 5, 6, 6);
    dot->setStyleSheet(QStringLiteral("background: white; border-radius: 3px;"));
    auto *label = new QLabel(badge);
    //% "Offline"
    label->setText(localized(QT_TRID_NOOP("MainWindowViewController_toolbar_no_connectivity"), "Offline"));
    label->setGeometry(13, 0, badge->width() - 14, 16);
    label->setFont(Appearance::font(Appearance::FontFace::regular, 11));
    QPalette text = label->palette();
    text.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(text);
    badge->setAccessibleName(label->text());
    return badge;
}

} // namespace

MainWindowController::MainWindowController(QObject *parent)
    : BaseWindowController<MainWindowView>(parent)
{ }

MainWindowController::~MainWindowController()
{
    QObject::disconnect(m_didBecomeKey);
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

void MainWindowController::windowDidLoad()
{
    BaseWindowController<MainWindowView>::windowDidLoad();
    QMainWindow *shown = windowIfLoaded();
    shown->setWindowTitle(QStringLiteral("Zuvo"));
    shown->setObjectName(QStringLiteral("Windows.mainWindow"));
    shown->setAccessibleName(QStringLiteral("Zuvo"));
    shown->resize(1280, 780);
    const QByteArray geometry = QSettings().value(autosaveName).toByteArray();
    if (!geometry.isEmpty())
        shown->restoreGeometry(geometry);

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
        QList<int> sizes = m_splitView->sizes();
        const int sidebar = m_splitView->indexOf(m_sidebarPane);
        const int central = m_splitView->indexOf(m_mainViewPane);
        sizes[sidebar] = sidebarWidth;
        sizes[central] = std::max(0, shown->width() - sidebarWidth);
        m_splitView->setSizes(sizes);
    }

    m_didBecomeKey = connect(qApp, &QGuiApplication::focusWindowChanged, this, [](QWindow *window) {
        if (window)
            NotificationCenter::defaultCenter().post(Notification::windowDidBecomeKey);
    });
}

QToolBar *MainWindowController::makeToolbar()
{
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("toolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    const QList<QString> identifiers = m_presenter ? m_presenter->toolbarDefaultItemIdentifiers() : QList<QString>();
    for (const QString &identifier : identifiers) {
        QWidget *item = makeToolbarItem(identifier);
        if (!item)
            continue;
        QAction *action = toolbar->addWidget(item);
        action->setObjectName(identifier);
    }
    return toolbar;
}

QWidget *MainWindowController::makeToolbarItem(const QString &identifier)
{
    if (identifier == MainWindowToolbarItems::flexibleSpace) {
        auto *space = new QWidget;
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return space;
    }
    if (identifier == MainWindowToolbarItems::space) {
        auto *space = new QWidget;
        space->setFixedWidth(16);
        return space;
    }
    const auto item = MainWindowToolbarItems::fromRawValue(identifier);
    if (!item)
        return nullptr;
    using I = MainWindowToolbarItem;
    switch (*item) {
    case I::sidebar: {
        //% "Sidebar"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_sidebar"), "Sidebar");
        QPushButton *button = toolbarButton(QStringLiteral("sidebar-icon"), true, {}, label);
        button->setChecked(true);
        connect(button, &QPushButton::clicked, this, [this] { toggleSidebarAction(); });
        return new MainWindowToolbarItemView(identifier, button, label);
    }
    case I::favourite: {
        //% "Favourite"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_favourite"), "Favourite");
        QPushButton *button = toolbarButton(QStringLiteral("favourite-off"), true, QStringLiteral("Toolbar.favourite"), label);
        connect(button, &QPushButton::clicked, this, [this](bool on) { toggleFavouriteAction(on); });
        auto *view = new MainWindowToolbarItemView(identifier, button, label);
        view->setEnabled(false);
        return view;
    }
    case I::noConnectivity:
        return new MainWindowToolbarItemView(identifier, noConnectivityBadge(), QString());
    case I::viewType: {
        auto *control = new ViewTypeControl;
        control->setEnabled(false);
        control->setSegmentEnabled(1, false);
        connect(control, &ViewTypeControl::segmentClicked, this, [this](int segment) { toggleViewStateAction(segment); });
        return new MainWindowToolbarItemView(identifier, control, QString());
    }
    case I::refresh: {
        //% "Refresh"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_refresh"), "Refresh");
        QPushButton *button = toolbarButton(QStringLiteral("refresh-icon"), false, QStringLiteral("Refresh"), label);
        connect(button, &QPushButton::clicked, this, [this] { refreshAction(); });
        return new MainWindowToolbarItemView(identifier, button, label);
    }
    case I::createIssue: {
        //% "New Issue"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_create_issue"), "New Issue");
        QPushButton *button = toolbarButton(QStringLiteral("create-icon"), false, QStringLiteral("New Issue"), label);
        connect(button, &QPushButton::clicked, this, [this] { createIssueAction(); });
        return new MainWindowToolbarItemView(identifier, button, label);
    }
    case I::sort: {
        //% "Sort"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_sort"), "Sort");
        QPushButton *button = toolbarButton(QStringLiteral("sort-icon"), false, QStringLiteral("Sort By"), label);
        connect(button, &QPushButton::clicked, this, [this] { sortAction(); });
        auto *view = new MainWindowToolbarItemView(identifier, button, label);
        view->setEnabled(false);
        return view;
    }
    case I::search: {
        auto *field = new QLineEdit;
        field->setObjectName(QStringLiteral("Toolbar.searchField"));
        field->setFixedSize(Appearance::toolbarSearchFieldFrame.size() + QSize(0, 4));
        //% "Search"
        field->setPlaceholderText(localized(QT_TRID_NOOP("MainWindowViewController_toolbar_search"), "Search"));
        field->setAccessibleName(field->placeholderText());
        field->setClearButtonEnabled(true);
        //% "Clear the search"
        AccessibleNames::nameClearButton(
            field, localized(QT_TRID_NOOP("SidebarSearchField_clearButton"), "Clear the search"));
        connect(field, &QLineEdit::returnPressed, this, [this] { searchAction(); });
        // Emptied by the user (its clear button, or every character deleted), the field ends
        // the search.
        connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (text.isEmpty() && m_presenter)
                m_presenter->endSearch();
        });
        return new MainWindowToolbarItemView(identifier, field, QString());
    }
    case I::events: {
        if (!m_eventsToolbarItem) {
            //% "Activity"
            const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_notifications"), "Activity");
            auto *badge = new BadgeButton;
            toolbarButton(QStringLiteral("bell-icon"), true, QStringLiteral("Toolbar.events"), label, badge);
            connect(badge, &QPushButton::clicked, this, [this] { toggleEventsPanel(); });
            m_eventsToolbarItem = new MainWindowToolbarItemView(identifier, badge, label);
        }
        return m_eventsToolbarItem;
    }
    case I::issueDetail: {
        if (!m_issueDetailToolbarItem) {
            //% "Details"
            const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_issueDetail"), "Details");
            QPushButton *button = toolbarButton(
                QStringLiteral("issue-detail-icon"), true, QStringLiteral("Toolbar.issueDetail"), label);
            connect(button, &QPushButton::clicked, this, [this] { toggleIssueDetail(); });
            m_issueDetailToolbarItem = new MainWindowToolbarItemView(identifier, button, label);
        }
        return m_issueDetailToolbarItem;
    }
    }
    return nullptr;
}

QList<QString> MainWindowController::toolbarItemIdentifiers() const
{
    QList<QString> identifiers;
    if (!m_toolbar)
        return identifiers;
    for (const QAction *action : m_toolbar->actions())
        identifiers.append(action->objectName());
    return identifiers;
}

MainWindowToolbarItemView *MainWindowController::toolbarItem(MainWindowToolbarItem item) const
{
    if (!m_toolbar)
        return nullptr;
    const QString identifier = MainWindowToolbarItems::rawValue(item);
    for (QAction *action : m_toolbar->actions()) {
        if (action->objectName() == identifier)
            return qobject_cast<MainWindowToolbarItemView *>(m_toolbar->widgetForAction(action));
    }
    return nullptr;
}

QWidget *MainWindowController::toolbarItemControl(MainWindowToolbarItem item) const
{
    MainWindowToolbarItemView *view = toolbarItem(item);
    return view ? view->control() : nullptr;
}

ViewTypeControl *MainWindowController::viewTypeControl() const
{
    return qobject_cast<ViewTypeControl *>(toolbarItemControl(MainWindowToolbarItem::viewType));
}

QLineEdit *MainWindowController::searchField() const
{
    return qobject_cast<QLineEdit *>(toolbarItemControl(MainWindowToolbarItem::search));
}

LoaderController *MainWindowController::loaderController()
{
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

SortByGroupByMenu *MainWindowController::sortByGroupByMenu()
{
    if (!m_sortByGroupByMenu) {
        m_sortByGroupByMenu = std::make_unique<SortByGroupByMenu>();
        m_sortByGroupByMenu->setDelegate(this);
    }
    return m_sortByGroupByMenu.get();
}

SortByGroupByMenuView *MainWindowController::sortMenuView()
{
    if (!m_sortMenuView)
        m_sortMenuView = new SortByGroupByMenuView(*sortByGroupByMenu());
    return m_sortMenuView;
}

// Set-up of the panes

void MainWindowController::addPane(Pane pane, QObject *viewController)
{
    QWidget *view = AbstractViewController::viewOf(viewController);
    if (!view || !m_splitView)
        return;
    m_splitView->addWidget(view);
    const int index = m_splitView->indexOf(view);
    switch (pane) {
    case Pane::sidebar:
        m_sidebarPane = view;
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
    m_splitView->setStretchFactor(m_splitView->indexOf(view), 0);
    view->hide();
}

void MainWindowController::addTitlebarAccessory(QObject *viewController)
{
    QWidget *view = AbstractViewController::viewOf(viewController);
    if (!view || !windowIfLoaded())
        return;
    windowIfLoaded()->addToolBarBreak(Qt::TopToolBarArea);
    m_titlebarAccessory = new QToolBar(windowIfLoaded());
    m_titlebarAccessory->setObjectName(QStringLiteral("MainWindowController.titlebarAccessory"));
    m_titlebarAccessory->setMovable(false);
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

void MainWindowController::setToolbarMinimised(bool minimised)
{
    m_labelsVisible = !minimised;
    if (!m_toolbar)
        return;
    for (QAction *action : m_toolbar->actions()) {
        if (auto *item = qobject_cast<MainWindowToolbarItemView *>(m_toolbar->widgetForAction(action)))
            item->setLabelVisible(!minimised);
    }
}

void MainWindowController::setTitle(const std::optional<QString> &title)
{
    if (QMainWindow *shown = windowIfLoaded())
        shown->setWindowTitle(title.value_or(QString()));
}

// The panes

bool MainWindowController::isPaneVisible(const QWidget *pane)
{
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

void MainWindowController::setButtonOn(MainWindowToolbarItem item, bool on)
{
    if (auto *button = qobject_cast<QPushButton *>(toolbarItemControl(item)))
        button->setChecked(on);
}

void MainWindowController::updatePaneToggleStates()
{
    setButtonOn(MainWindowToolbarItem::sidebar, isSidebarVisible());
    setButtonOn(MainWindowToolbarItem::events, isEventsPanelVisible());
    setButtonOn(MainWindowToolbarItem::issueDetail, isIssueDetailVisible());
}

void MainWindowController::toggleSidebarAction()
{
    if (m_sidebarPane)
        m_sidebarPane->setVisible(m_sidebarPane->isHidden());
    updatePaneToggleStates();
}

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
        if (events >= 0 && sizes.at(events) < wanted) {
            others += wanted - sizes.at(events);
            sizes[events] = wanted;
        }
    }
    detail = std::max(detail, IssueDetailContainerView::minimumWidth);
    sizes[index] = detail;
    sizes[central] = std::max(0, total - others - detail);
    m_splitView->setSizes(sizes);
}

void MainWindowController::toggleEventsPanel()
{
    // The detail pane keeps its width while the events pane comes or goes.
    const int detail = issueDetailPane() ? issueDetailPane()->width() : 0;
    if (!m_eventsPane)
        return;
    m_eventsPane->setVisible(m_eventsPane->isHidden());
    if (isIssueDetailVisible())
        placeDetailPane(detail);
    updatePaneToggleStates();
}

bool MainWindowController::hideEventsPanelIfVisible()
{
    if (!isEventsPanelVisible())
        return false;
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
    const int detail = issueDetailPane() ? issueDetailPane()->width() : 0;
    m_eventsPane->show();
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
    updatePaneToggleStates();
}

void MainWindowController::setIssueDetailCollapsed(bool collapsed, bool buttonOn, const std::function<void()> &completion)
{
    QWidget *pane = issueDetailPane();
    if (!pane)
        return;
    const int width = std::max(pane->width(), IssueDetailContainerView::minimumWidth);
    pane->setVisible(!collapsed);
    if (!collapsed)
        placeDetailPane(width);
    setButtonOn(MainWindowToolbarItem::issueDetail, buttonOn);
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
    if (!AbstractViewController::viewOf(viewController) || !m_detailContainer)
        return;
    QWidget *pane = issueDetailPane();
    const int width = std::max(pane->width(), IssueDetailContainerView::minimumWidth);
    pane->show();
    m_detailContainer->setChild(viewController);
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
    placeDetailPane(static_cast<int>(width));
    setButtonOn(MainWindowToolbarItem::issueDetail, true);
}

void MainWindowController::splitViewDidResize()
{
    QWidget *pane = issueDetailPane();
    if (m_presenter && pane && !pane->isHidden())
        m_presenter->storeIssueDetailWidth(pane->width());
}

bool MainWindowController::cancelOperation()
{
    if (hideEventsPanelIfVisible()) {
        if (m_presenter && m_presenter->eventsPresenter())
            m_presenter->eventsPresenter()->clearSelection();
        return true;
    }
    if (isIssueDetailVisible()) {
        if (m_presenter && m_presenter->mainViewPresenter()) {
            if (KanbanPresenterProtocol *kanban = m_presenter->mainViewPresenter()->kanbanModule())
                kanban->deselectAllIssues();
        }
        setIssueDetailCollapsed(true, false);
        return true;
    }
    return false;
}

void MainWindowController::focusSearchField()
{
    if (QLineEdit *field = searchField())
        field->setFocus(Qt::ShortcutFocusReason);
}

void MainWindowController::addTabbedWindow(QWidget *window)
{
    auto *tab = qobject_cast<QMainWindow *>(window);
    QMainWindow *own = windowIfLoaded();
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
    auto *controller = dynamic_cast<MainWindowController *>(m_presenter->wireframe()->createModule(m_presenter->delegate()));
    QMainWindow *window = controller ? controller->window() : nullptr;
    if (window && m_presenter && m_presenter->windowController())
        addTabbedWindow(window);
}

std::optional<QList<QAction *>> MainWindowController::columnMenuItems()
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return std::nullopt;
    const MainViewViewMode mode = m_presenter->mainViewPresenter()->viewMode();
    if (mode.kind() != MainViewViewMode::Kind::kanban || !mode.board())
        return std::nullopt;
    QList<Column *> columns = mode.board()->columns().values();
    std::stable_sort(columns.begin(), columns.end(), [](Column *a, Column *b) { return a->order() < b->order(); });
    QList<QAction *> items;
    for (Column *column : columns) {
        auto *action = new QAction(SiteText::title(column->name()), this);
        action->setCheckable(true);
        action->setChecked(!column->isCollapsed());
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

// Toolbar state

void MainWindowController::setFavouriteEnabled(bool enabled)
{
    if (MainWindowToolbarItemView *item = toolbarItem(MainWindowToolbarItem::favourite))
        item->setEnabled(enabled);
}

void MainWindowController::setFavouriteSelected(bool selected)
{
    setButtonOn(MainWindowToolbarItem::favourite, selected);
}

void MainWindowController::setSortEnabled(bool enabled)
{
    if (MainWindowToolbarItemView *item = toolbarItem(MainWindowToolbarItem::sort))
        item->setEnabled(enabled);
}

void MainWindowController::setViewTypeEnabled(bool enabled)
{
    ViewTypeControl *control = viewTypeControl();
    if (!control)
        return;
    control->setEnabled(enabled);
    if (control->selectedSegment() < 0)
        control->setSelected(0, true);
}

void MainWindowController::setBacklogSegmentEnabled(bool enabled)
{
    if (ViewTypeControl *control = viewTypeControl())
        control->setSegmentEnabled(1, enabled);
}

void MainWindowController::selectViewTypeSegments(bool board, bool backlog)
{
    if (ViewTypeControl *control = viewTypeControl()) {
        control->setSelected(0, board);
        control->setSelected(1, backlog);
    }
}

void MainWindowController::deselectViewTypeSegments()
{
    selectViewTypeSegments(false, false);
}

bool MainWindowController::isViewTypeSegmentEnabled(int segment) const
{
    const ViewTypeControl *control = viewTypeControl();
    return control && control->isEnabled() && control->isSegmentEnabled(segment);
}

void MainWindowController::clearSearchField()
{
    if (QLineEdit *field = searchField())
        field->clear();
}

void MainWindowController::setNoConnectivityVisible(bool visible)
{
    if (!m_toolbar)
        return;
    const QString identifier = MainWindowToolbarItems::rawValue(MainWindowToolbarItem::noConnectivity);
    QAction *existing = nullptr;
    for (QAction *action : m_toolbar->actions()) {
        if (action->objectName() == identifier) {
            existing = action;
            break;
        }
    }
    if (visible) {
        if (QWidget *item = makeToolbarItem(identifier)) {
            QAction *action = m_toolbar->addWidget(item);
            action->setObjectName(identifier);
        }
        return;
    }
    if (existing) {
        QWidget *item = m_toolbar->widgetForAction(existing);
        m_toolbar->removeAction(existing);
        delete item;
    }
}

void MainWindowController::setEventsBadge(qint64 count)
{
    auto *button = qobject_cast<BadgeButton *>(toolbarItemControl(MainWindowToolbarItem::events));
    if (!button)
        return;
    ApplicationBadge::shared().setCount(count);
    button->setBadgeValue(MainWindowToolbarItems::badgeText(count));
    // The badge only shows: the button is heard with the count in its name.
    //% "Activity"
    QString name = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_notifications"), "Activity");
    if (count > 0)
        //% "%1 unread"
        name += QStringLiteral(", ")
            + localized(QT_TRID_NOOP("MainWindowViewController_toolbar_unread"), "%1 unread").arg(count);
    button->setAccessibleName(name);
}

// Item actions

void MainWindowController::toggleFavouriteAction(bool on)
{
    if (m_presenter)
        m_presenter->setFavourite(on);
}

void MainWindowController::toggleViewStateAction(int segment)
{
    if (!m_presenter)
        return;
    if (segment == 0)
        m_presenter->showBoardView();
    else if (segment == 1)
        m_presenter->showBacklogView();
}

void MainWindowController::refreshAction()
{
    if (m_presenter)
        m_presenter->refresh();
}

void MainWindowController::createIssueAction()
{
    if (m_presenter)
        m_presenter->createIssueInNewWindow();
}

void MainWindowController::sortAction()
{
    QWidget *sender = toolbarItemControl(MainWindowToolbarItem::sort);
    bool groupBy = false;
    if (m_presenter && m_presenter->mainViewPresenter()) {
        switch (m_presenter->mainViewPresenter()->viewMode().kind()) {
        case MainViewViewMode::Kind::backlogProject:
        case MainViewViewMode::Kind::backlogBoard:
        case MainViewViewMode::Kind::issueList:
        case MainViewViewMode::Kind::search:
            groupBy = true;
            break;
        default:
            break;
        }
    }
    sortByGroupByMenu()->setGroupByEnabled(groupBy);
    SortByGroupByMenuView *menu = sortMenuView();
    menu->refresh();
    if (sender)
        menu->sortByMenu()->popup(sender->mapToGlobal(QPoint(sender->width() / 2, sender->height())));
}

void MainWindowController::searchAction()
{
    QLineEdit *field = searchField();
    if (!field || !m_presenter)
        return;
    const QString text = field->text();
    if (text.isEmpty())
        return m_presenter->endSearch();
    m_presenter->search(text);
}

void MainWindowController::sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    if (m_presenter)
        m_presenter->sortDidChange(sortBy, groupBy);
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
        if (child->isWindow() && child->isVisible() && child->windowModality() == Qt::WindowModal)
            target = child;
    }
    AlertSheet::showError(target, error);
}

void MainWindowController::windowWillClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_presenter)
        m_presenter->windowWillClose();
    emit windowClosed();
}

// What the menu asks of the window

void MainWindowController::setQuickFiltersBarShown(bool shown)
{
    if (m_titlebarAccessory)
        m_titlebarAccessory->setVisible(shown);
}

std::optional<MenuContext::ViewMode> MainWindowController::viewMode() const
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return std::nullopt;
    switch (m_presenter->mainViewPresenter()->viewMode().kind()) {
    case MainViewViewMode::Kind::kanban:
        return MenuContext::ViewMode::kanban;
    case MainViewViewMode::Kind::backlogProject:
        return MenuContext::ViewMode::backlogProject;
    case MainViewViewMode::Kind::backlogBoard:
        return MenuContext::ViewMode::backlogBoard;
    case MainViewViewMode::Kind::issueList:
        return MenuContext::ViewMode::issueList;
    case MainViewViewMode::Kind::none:
        return MenuContext::ViewMode::none;
    case MainViewViewMode::Kind::search:
        return MenuContext::ViewMode::search;
    }
    return std::nullopt;
}

bool MainWindowController::boardHasSprintsEnabled() const
{
    if (!m_presenter || !m_presenter->mainViewPresenter())
        return false;
    const Board *board = m_presenter->mainViewPresenter()->viewMode().board();
    return board && board->isSprintEnabled();
}

IssueDetailPresenterProtocol *MainWindowController::currentIssueDetailPresenter() const
{
    return m_presenter ? m_presenter->currentIssueDetailPresenter().get() : nullptr;
}

void MainWindowController::synchronizeBoardsAndProjects()
{
    if (m_presenter)
        m_presenter->synchronizeBoardsAndProjects();
}

void MainWindowController::resetAndResync()
{
    if (m_presenter && m_presenter->mainViewPresenter())
        m_presenter->mainViewPresenter()->resetAndResync();
}

void MainWindowController::showBoardView()
{
    if (m_presenter)
        m_presenter->showBoardView();
}

void MainWindowController::showBacklogView()
{
    if (m_presenter)
        m_presenter->showBacklogView();
}

bool MainWindowController::hasBacklog() const
{
    return m_presenter && m_presenter->mainViewPresenter() && m_presenter->mainViewPresenter()->backlogModule();
}

void MainWindowController::collapseAllBacklog()
{
    if (hasBacklog())
        m_presenter->mainViewPresenter()->backlogModule()->collapseAll();
}

void MainWindowController::expandAllBacklog()
{
    if (hasBacklog())
        m_presenter->mainViewPresenter()->backlogModule()->expandAll();
}

void MainWindowController::showCreateSprint()
{
    if (m_presenter)
        m_presenter->showCreateSprint();
}

void MainWindowController::presentQueryBuilder(bool quickFilter)
{
    if (m_presenter)
        m_presenter->presentQueryBuilder(quickFilter);
}
