// The main window's toolbar: its items, what each does when used, and the states the
// presenter, the interactor and the menu give them.
#include "Modules/MainWindow/Views/MainWindowController.h"

#include "Model/Board.h"
#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/MainWindow/Views/MainWindowIcons.h"
#include "Modules/MainWindow/Views/MainWindowToolbarItemView.h"
#include "Modules/MainWindow/Views/Menu/MenuEntriesView.h"
#include "Modules/MainWindow/Views/Menu/SortByGroupByMenuView.h"
#include "Modules/MainWindow/Views/ViewTypeControl.h"
#include "Services/ApplicationBadge.h"
#include "Support/DataKitStrings.h"
#include "UI/AccessibleNames.h"
#include "UI/Appearance.h"
#include "UI/BadgeButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

#include <algorithm>

namespace {

using DataKitStrings::localized;

// Sets up a given button in place, or a new one when `button` is null. The cast is unchecked, so a
// widget passed in must really be a QPushButton, as the BadgeButton of the events item is. A new
// button has no parent, so the caller has to place it.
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
    // The sidebar button passes an empty identifier and so keeps an empty object name.
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    // The button shows only an icon and has no text, so a screen reader depends on this name.
    made->setAccessibleName(accessibleName);
    return made;
}

QWidget *noConnectivityBadge()
{
    auto *badge = new QWidget;
    badge->setObjectName(QStringLiteral("Toolbar.noConnectivity"));
    // The two sizes add up to 85 by 16. The label below starts at x 13 and is 85 - 14 = 71 wide,
    // so it ends at 84, one pixel short of the right edge.
    badge->setFixedSize(QSize(55, 16) + QSize(30, 0));
    // A plain child widget does not paint its palette's Window colour by itself; without this the
    // white text and dot would have no red behind them.
    badge->setAutoFillBackground(true);
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.81f, 0.22f, 0.18f));
    badge->setPalette(palette);
    auto *dot = new QWidget(badge);
    // With 5 pixels above and below, the 6 pixel dot is centred in the height of 16, and the
    // radius of 3 makes the square a circle.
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

// Builds the toolbar from the presenter's default identifiers, in their order. The presenter has
// to be set before this runs, otherwise the toolbar comes out empty.
QToolBar *MainWindowController::makeToolbar()
{
    auto *toolbar = new QToolBar;
    toolbar->setObjectName(QStringLiteral("toolBar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    // A main window's own context menu lists the toggle actions of its toolbars; hiding this one
    // keeps the toolbar from being switched off there.
    toolbar->toggleViewAction()->setVisible(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    const QList<QString> identifiers = m_presenter ? m_presenter->toolbarDefaultItemIdentifiers() : QList<QString>();
    for (const QString &identifier : identifiers) {
        QWidget *item = makeToolbarItem(identifier);
        // An identifier that makeToolbarItem does not know is left out, and the rest of the
        // toolbar is still built.
        if (!item)
            continue;
        QAction *action = toolbar->addWidget(item);
        // The name on the action is the key by which toolbarItem and setNoConnectivityVisible
        // later find the item, so each added action needs it.
        action->setObjectName(identifier);
    }
    return toolbar;
}

// Spacers are plain widgets and are matched first; other identifiers must convert to a
// MainWindowToolbarItem and come back wrapped in an item view. The connections use this controller
// as their context, so they end when it is destroyed. Most calls make a new widget, but the events
// and issue detail items are kept and handed out again.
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
        // The button starts as on; updatePaneToggleStates later sets it from the pane's real
        // visibility.
        button->setChecked(true);
        connect(button, &QPushButton::clicked, this, [this] { toggleSidebarAction(); });
        return new MainWindowToolbarItemView(identifier, button, label);
    }
    case I::favourite: {
        //% "Favourite"
        const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_favourite"), "Favourite");
        QPushButton *button = toolbarButton(QStringLiteral("favourite-off"), true, QStringLiteral("Toolbar.favourite"), label);
        // The clicked signal comes from a click and not from setChecked, so setFavouriteSelected
        // can update the button without sending the change back to the presenter.
        connect(button, &QPushButton::clicked, this, [this](bool on) { toggleFavouriteAction(on); });
        auto *view = new MainWindowToolbarItemView(identifier, button, label);
        // The item stays disabled until setFavouriteEnabled turns it on.
        view->setEnabled(false);
        return view;
    }
    case I::noConnectivity:
        return new MainWindowToolbarItemView(identifier, noConnectivityBadge(), QString());
    case I::viewType: {
        auto *control = new ViewTypeControl;
        control->setEnabled(false);
        // Segment 0 is the board and segment 1 the backlog. The backlog segment has its own
        // switch, so enabling the whole control with setViewTypeEnabled still leaves it off until
        // setBacklogSegmentEnabled allows it.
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
        // Higher when a larger font needs it.
        const QSize size = Appearance::toolbarSearchFieldFrame.size() + QSize(0, 4);
        // The larger height wins: if the frame plus 4 gave 26 and the font needed 30, the field
        // would be 30 high. The width stays that of the frame.
        field->setFixedSize(size.width(), std::max(size.height(), field->minimumSizeHint().height()));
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
        // The item is held by a QPointer, which turns null when the widget is destroyed. Asking
        // again therefore returns the living item, or builds a new one if it has gone.
        if (!m_eventsToolbarItem) {
            //% "Activity"
            const QString label = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_notifications"), "Activity");
            auto *badge = new BadgeButton;
            // The result is not needed, since the helper changes the badge button it is given.
            toolbarButton(QStringLiteral("bell-icon"), true, QStringLiteral("Toolbar.events"), label, badge);
            connect(badge, &QPushButton::clicked, this, [this] { toggleEventsPanel(); });
            m_eventsToolbarItem = new MainWindowToolbarItemView(identifier, badge, label);
        }
        return m_eventsToolbarItem;
    }
    case I::issueDetail: {
        // Kept and reused in the same way as the events item.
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

// Reads the names that makeToolbar gave the actions, so spacers are listed too, in the order
// shown. The list is empty before the toolbar exists.
QList<QString> MainWindowController::toolbarItemIdentifiers() const
{
    QList<QString> identifiers;
    if (!m_toolbar)
        return identifiers;
    for (const QAction *action : m_toolbar->actions())
        identifiers.append(action->objectName());
    return identifiers;
}

// Walks the actions and stops at the first with the item's identifier. The result is null when
// there is no toolbar, when the item is not in it, or when the widget is not an item view, so
// callers must check it.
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
    // The cast passes a null control through, so a missing item and a control of another type both
    // give null.
    return qobject_cast<ViewTypeControl *>(toolbarItemControl(MainWindowToolbarItem::viewType));
}

QLineEdit *MainWindowController::searchField() const
{
    return qobject_cast<QLineEdit *>(toolbarItemControl(MainWindowToolbarItem::search));
}

// Made on first use and owned by this controller. Setting the delegate here is what brings the
// user's choice back to sortByGroupByMenuDidSelect.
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

void MainWindowController::setToolbarMinimised(bool minimised)
{
    // Remembered before the toolbar check, so isToolbarIconOnly answers correctly even when there
    // is no toolbar yet.
    m_labelsVisible = !minimised;
    if (!m_toolbar)
        return;
    for (QAction *action : m_toolbar->actions()) {
        // Spacers are plain widgets, fail the cast and are passed over.
        if (auto *item = qobject_cast<MainWindowToolbarItemView *>(m_toolbar->widgetForAction(action)))
            item->setLabelVisible(!minimised);
    }
}

void MainWindowController::setButtonOn(MainWindowToolbarItem item, bool on)
{
    // setChecked does not emit clicked, so changing the state here does not run the button's
    // action. An item that is absent or has no push button is ignored.
    if (auto *button = qobject_cast<QPushButton *>(toolbarItemControl(item)))
        button->setChecked(on);
}

// The panes decide and the buttons follow. A checkable button flips itself when clicked, so this
// brings it back in line if the pane did not change with it.
void MainWindowController::updatePaneToggleStates()
{
    setButtonOn(MainWindowToolbarItem::sidebar, isSidebarVisible());
    setButtonOn(MainWindowToolbarItem::events, isEventsPanelVisible());
    setButtonOn(MainWindowToolbarItem::issueDetail, isIssueDetailVisible());
}

void MainWindowController::toggleSidebarAction()
{
    // isHidden tells whether the pane itself was hidden, even while its window is not on screen.
    // isVisible would be false then, and a pane meant to be shown could not be toggled off.
    if (m_sidebarPane)
        m_sidebarPane->setVisible(m_sidebarPane->isHidden());
    // This comes after the change of visibility, so that the sidebar's new state counts when the
    // room for the panes is worked out.
    makeRoomBeside(m_sidebarPane);
}

void MainWindowController::focusSearchField()
{
    if (QLineEdit *field = searchField())
        field->setFocus(Qt::ShortcutFocusReason);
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
    // A negative value means that no segment is selected; the board is then chosen, whether the
    // control is being enabled or disabled. An existing selection is left alone.
    if (control->selectedSegment() < 0)
        control->setSelected(0, true);
}

void MainWindowController::setBacklogSegmentEnabled(bool enabled)
{
    if (ViewTypeControl *control = viewTypeControl())
        control->setSegmentEnabled(1, enabled);
}

// Sets the two segments independently, so both can be off, which is how deselectViewTypeSegments
// uses it.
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
    // A segment counts as enabled only if the control as a whole is enabled too. A missing control
    // gives false.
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
        // The widget must be looked up before the action is removed, because afterwards the
        // toolbar can no longer find it. Removing the action does not delete the widget, hence the
        // explicit delete.
        QWidget *item = m_toolbar->widgetForAction(existing);
        m_toolbar->removeAction(existing);
        delete item;
    }
}

void MainWindowController::setEventsBadge(qint64 count)
{
    auto *button = qobject_cast<BadgeButton *>(toolbarItemControl(MainWindowToolbarItem::events));
    // Without the events button the method stops here, and the application's badge is not updated
    // either.
    if (!button)
        return;
    ApplicationBadge::shared().setCount(count);
    button->setBadgeValue(MainWindowToolbarItems::badgeText(count));
    // The badge only shows: the button is heard with the count in its name.
    //% "Activity"
    QString name = localized(QT_TRID_NOOP("MainWindowViewController_toolbar_notifications"), "Activity");
    // The name is built afresh on each call, so counts do not pile up: 3 gives "Activity, 3
    // unread" in English, and 0 gives just "Activity".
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
    // Segments other than 0 and 1 are ignored.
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

// Prepares the sort menu for the current view and opens it under the toolbar button. The choice
// does not come back from here but later, through sortByGroupByMenuDidSelect.
void MainWindowController::sortAction()
{
    QWidget *sender = toolbarItemControl(MainWindowToolbarItem::sort);
    // Grouping is offered for the backlogs, the issue list and search results. It stays off for
    // the remaining kinds, such as kanban, and when there is no main view.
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
    // The refresh follows setGroupByEnabled so that the menu is brought up to date with the new
    // setting before it opens.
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
    // Return on an empty field ends the search instead of looking for an empty text.
    if (text.isEmpty())
        return m_presenter->endSearch();
    // The text is passed on as typed, without trimming, so a single space counts as a search.
    m_presenter->search(text);
}

// Called by the menu model as its delegate; the sort and group choices go to the presenter
// together, and are dropped if there is none.
void MainWindowController::sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    if (m_presenter)
        m_presenter->sortDidChange(sortBy, groupBy);
}
