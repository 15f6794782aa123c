/*
 * Keeps several main windows in one frame, with a tab for each. The list of windows and the tab
 * bar run in parallel: index i in one is index i in the other, and each insertion, move and
 * removal has to be made in both, the list first. A change of the current tab leads to
 * showCurrent(), which brings that window up, hands it the bar and copies its title and controller
 * to the frame. Tabs are closed by closing their window; the controller's windowClosed signal then
 * leads to releaseTab(), and the frame goes after the last one.
 */
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"

#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowView.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/SiteText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Dynamic property that holds a window's controller. The frame copies it from the selected tab and
// clears it when the last tab is released.
const char *const controllerProperty = "zuvoWindowController";
} // namespace

MainWindowTabGroup::MainWindowTabGroup()
    : m_stack(new QStackedWidget(this))
    , m_tabBarView(new QWidget(this))
    , m_tabBar(new QTabBar(m_tabBarView))
    , m_newTabButton(new QToolButton(m_tabBarView))
{
    setObjectName(QStringLiteral("Windows.mainWindowTabGroup"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_tabBarView->setObjectName(QStringLiteral("MainWindowTabGroup.tabBar"));
    m_tabBarView->setAutoFillBackground(true);
    m_tabBarView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout(m_tabBarView);
    bar->setContentsMargins(4, 2, 4, 0);
    bar->setSpacing(4);
    bar->addWidget(m_tabBar, 1);
    bar->addWidget(m_newTabButton);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setTabsClosable(true);
    m_tabBar->setMovable(true);
    m_tabBar->setExpanding(true);
    m_tabBar->setElideMode(Qt::ElideRight);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    //% "New Tab"
    const QString newTab = DataKitStrings::localized(QT_TRID_NOOP("MainWindowTabGroup_new_tab"), "New Tab");
    m_newTabButton->setObjectName(QStringLiteral("MainWindowTabGroup.newTab"));
    m_newTabButton->setText(QStringLiteral("+"));
    m_newTabButton->setToolTip(newTab);
    m_newTabButton->setAccessibleName(newTab);
    m_newTabButton->setAutoRaise(true);
    m_tabBarView->hide();

    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int) { showCurrent(); });
    // The tab is not removed here: the window is asked to close and may refuse. If it does close,
    // windowClosed takes the tab away through releaseTab().
    connect(m_tabBar, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (QMainWindow *window = m_windows.value(index))
            window->close();
    });
    // The bar has already moved its tab when this arrives; the same move in the list keeps the
    // indexes paired.
    connect(m_tabBar, &QTabBar::tabMoved, this, [this](int from, int to) { m_windows.move(from, to); });
    connect(m_newTabButton, &QToolButton::clicked, this, [this] {
        if (MainWindowController *controller = MainWindowController::controllerOf(currentTab()))
            controller->newWindowForTab();
    });
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, &MainWindowTabGroup::selectNextTab);
    // Shift with Tab comes as Backtab from some keyboards and as Tab from others.
    for (const QKeySequence &keys :
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab) }) {
        auto *previous = new QShortcut(keys, this);
        connect(previous, &QShortcut::activated, this, &MainWindowTabGroup::selectPreviousTab);
    }
}

MainWindowTabGroup::~MainWindowTabGroup()
{
    traceDeinit("MainWindowTabGroup");
}

// A main window put in the stack is no longer a top-level window, so window() climbs to the frame.
// For a window of its own, window() is the window itself and the cast gives null.
MainWindowTabGroup *MainWindowTabGroup::of(const QWidget *window)
{
    return window ? qobject_cast<MainWindowTabGroup *>(window->window()) : nullptr;
}

MainWindowTabGroup *MainWindowTabGroup::gather(QMainWindow *window)
{
    if (!window)
        return nullptr;
    if (MainWindowTabGroup *group = of(window))
        return group;
    auto *group = new MainWindowTabGroup;
    // Visibility and state are read before addTab(), which makes the window a child of the frame
    // and so changes them. A window that was hidden gets a frame that stays hidden too.
    const bool shown = window->isVisible();
    const Qt::WindowStates state = window->windowState();
    group->setGeometry(window->geometry());
    group->setWindowIcon(window->windowIcon());
    group->addTab(window);
    if (shown) {
        group->setWindowState(state);
        group->show();
        group->raise();
        group->activateWindow();
    }
    return group;
}

int MainWindowTabGroup::indexOf(const QMainWindow *window) const
{
    for (int index = 0; index < m_windows.size(); ++index) {
        if (m_windows.at(index) == window)
            return index;
    }
    return -1;
}

void MainWindowTabGroup::addTab(QMainWindow *window)
{
    if (!window || indexOf(window) >= 0)
        return;
    // With three tabs and the first selected, the new one goes in at index 1. The order inside the
    // stack doesn't matter, because pages are chosen there by widget and not by index.
    const int index = m_windows.isEmpty() ? 0 : currentIndex() + 1;
    m_stack->addWidget(window);
    // The list is filled before the bar: inserting the first tab makes the bar emit currentChanged
    // at once, and showCurrent() then looks the window up in the list.
    m_windows.insert(index, window);
    window->installEventFilter(this);
    if (MainWindowController *controller = MainWindowController::controllerOf(window)) {
        // Out of the frame before the window goes, with the bar if it holds it.
        const QPointer<QMainWindow> closing(window);
        connect(controller, &MainWindowController::windowClosed, this, [this, closing] { releaseTab(closing); });
    }
    // A window deleted without closing (its controller went) leaves its tab too.
    connect(window, &QObject::destroyed, this, [this] {
        // The pointers to a deleted window are already null when destroyed is emitted, so its
        // entry is found by being null. Going backwards keeps the indexes still to be visited
        // right after a removal.
        for (int index = int(m_windows.size()) - 1; index >= 0; --index) {
            if (!m_windows.at(index)) {
                m_windows.removeAt(index);
                m_tabBar->removeTab(index);
            }
        }
        if (m_windows.isEmpty())
            deleteLater();
    });
    m_tabBar->insertTab(index, SiteText::title(window->windowTitle()));
    m_tabBar->setCurrentIndex(index);
    // Called directly as well, since setCurrentIndex() emits nothing when the index is already
    // current, as it is for the first tab.
    showCurrent();
    emit tabsChanged();
}

QList<QMainWindow *> MainWindowTabGroup::tabs() const
{
    QList<QMainWindow *> windows;
    for (const QPointer<QMainWindow> &window : m_windows) {
        if (window)
            windows.append(window);
    }
    return windows;
}

int MainWindowTabGroup::count() const
{
    return int(tabs().size());
}

int MainWindowTabGroup::currentIndex() const
{
    return m_tabBar->currentIndex();
}

QMainWindow *MainWindowTabGroup::currentTab() const
{
    // value() gives null for an index outside the list, such as the -1 of an empty bar.
    return m_windows.value(currentIndex());
}

void MainWindowTabGroup::selectTab(int index)
{
    if (index >= 0 && index < m_windows.size())
        m_tabBar->setCurrentIndex(index);
}

void MainWindowTabGroup::selectNextTab()
{
    if (m_windows.size() > 1)
        selectTab((currentIndex() + 1) % int(m_windows.size()));
}

void MainWindowTabGroup::selectPreviousTab()
{
    // Adding the size before taking one off keeps the sum from going negative: from index 0 of 3
    // tabs, (0 + 3 - 1) % 3 selects index 2.
    if (m_windows.size() > 1)
        selectTab((currentIndex() + int(m_windows.size()) - 1) % int(m_windows.size()));
}

void MainWindowTabGroup::closeCurrentTab()
{
    if (QMainWindow *window = currentTab())
        window->close();
}

void MainWindowTabGroup::showCurrent()
{
    QMainWindow *window = currentTab();
    if (!window)
        return;
    m_stack->setCurrentWidget(window);
    setWindowTitle(window->windowTitle());
    // The menus and the key window's commands act on the selected tab.
    setProperty(controllerProperty, window->property(controllerProperty));
    if (auto *view = qobject_cast<MainWindowView *>(window->centralWidget()))
        view->setTabBar(m_tabBarView);
    // Decided after the bar has moved, because giving a widget a new parent hides it.
    m_tabBarView->setVisible(m_windows.size() > 1);
    if (isActiveWindow())
        window->setFocus(Qt::TabFocusReason);
    emit tabsChanged();
}

void MainWindowTabGroup::releaseTab(QMainWindow *window)
{
    const int index = indexOf(window);
    // A window that is not a tab here, or was released before, is left alone, so a repeated call
    // does no harm.
    if (index < 0)
        return;
    window->removeEventFilter(this);
    // The bar stays with the frame, whichever window goes.
    if (m_tabBarView->parentWidget() != this) {
        m_tabBarView->hide();
        m_tabBarView->setParent(this);
    }
    // The list goes first again: removeTab() can emit currentChanged, and showCurrent() must not
    // find the departing window under the new index.
    m_windows.removeAt(index);
    m_stack->removeWidget(window);
    m_tabBar->removeTab(index);
    if (m_windows.isEmpty()) {
        setProperty(controllerProperty, QVariant());
        // When closeEvent() is closing the tabs, the frame is already on its way out and must not
        // be closed again from inside that loop.
        if (!m_closingAll)
            close();
        deleteLater();
        return;
    }
    showCurrent();
}

bool MainWindowTabGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        const int index = indexOf(qobject_cast<QMainWindow *>(watched));
        if (index >= 0) {
            m_tabBar->setTabText(index, SiteText::title(m_windows.at(index)->windowTitle()));
            m_tabBar->setTabToolTip(index, SiteText::toolTip(m_windows.at(index)->windowTitle()));
            if (index == currentIndex())
                setWindowTitle(m_windows.at(index)->windowTitle());
        }
    }
    // The event is only watched; the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void MainWindowTabGroup::closeEvent(QCloseEvent *event)
{
    // The frame closes with every tab; a tab that stays keeps it open.
    m_closingAll = true;
    // tabs() returns a separate list, so the loop holds while releaseTab() takes entries out of
    // m_windows.
    for (QMainWindow *window : tabs())
        window->close();
    m_closingAll = false;
    if (!tabs().isEmpty()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
