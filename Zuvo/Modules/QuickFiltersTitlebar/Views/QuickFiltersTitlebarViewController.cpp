/*
 * Turns the signals of the bar's controls into presenter calls, and reads the controls back when
 * asked what is selected. The checked entries and buttons and the field's text are the only record
 * of the selection, so refilling a menu replaces that part of it with what the presenter supplies.
 * The presenter is held weakly and locked for each call, so an action that arrives after it is
 * gone does nothing. The menus are made on first request and belong to the controller, not to the
 * view.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarViewController.h"

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/Views/AssigneeMenuItem.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterMenuButton.h"
#include "Modules/QuickFiltersTitlebar/Views/SprintMenuItem.h"
#include "Modules/QuickFiltersTitlebar/Views/UUIDMenuItem.h"
#include "Services/LogCategories.h"
#include "UI/DraggingStackView.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QuickFilterState stateOf(bool checked)
{
    return checked ? QuickFilterState::selected : QuickFilterState::unselected;
}

// Takes the entries out at once but frees them on a later turn of the event loop: a reload may
// have been set off by the triggered signal of one of these entries, which must outlive its own
// signal.
void clear(QMenu *menu)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        menu->removeAction(action);
        action->deleteLater();
    }
}

} // namespace

QuickFiltersTitlebarViewController::QuickFiltersTitlebarViewController(QObject *parent)
    : BaseViewController<QuickFiltersTitlebarView>(parent)
{ }

QuickFiltersTitlebarViewController::~QuickFiltersTitlebarViewController()
{
    // The menus were made without a parent, so nothing else frees them. A menu that was never
    // asked for is a null pointer here, and deleting null does nothing.
    delete m_sprintsFilterMenu.data();
    delete m_assigneeFilterMenu.data();
    traceDeinit("QuickFiltersTitlebarViewController");
}

// Null while no view is loaded, so callers test the result. A loaded view of another class ends
// the program, since no method here could work with it.
QuickFiltersTitlebarView *QuickFiltersTitlebarViewController::titlebarView() const
{
    auto *view = qobject_cast<QuickFiltersTitlebarView *>(viewIfLoaded());
    if (!view && viewIfLoaded())
        qFatal("The quick-filter bar's view is not a QuickFiltersTitlebarView");
    return view;
}

// Makes the menu on the first call, and again if it was deleted elsewhere, since the QPointer is
// then null. A new menu is empty until reloadSprintsMenu() fills it.
QMenu *QuickFiltersTitlebarViewController::sprintsFilterMenu()
{
    if (!m_sprintsFilterMenu) {
        m_sprintsFilterMenu = new QMenu(u"sprintsFilterMenu"_s);
        m_sprintsFilterMenu->setObjectName(u"sprintsFilterMenu"_s);
    }
    return m_sprintsFilterMenu;
}

QMenu *QuickFiltersTitlebarViewController::assigneeFilterMenu()
{
    if (!m_assigneeFilterMenu) {
        m_assigneeFilterMenu = new QMenu(u"assigneeFilterMenu"_s);
        m_assigneeFilterMenu->setObjectName(u"assigneeFilterMenu"_s);
    }
    return m_assigneeFilterMenu;
}

void QuickFiltersTitlebarViewController::viewDidLoad()
{
    QuickFiltersTitlebarView *bar = rootView();
    bar->assigneeFilterButton()->watch(assigneeFilterMenu());
    // The sprint button is handed its menu by reloadSprintsMenu(). This one only reports a click,
    // so that its entries can be built from the presenter's current list just before they show.
    connect(bar->assigneeFilterButton(), &QPushButton::clicked, this, [this] { didClickShowAssigneeMenuFilter(); });
    connect(bar->addQuickFilterButton(), &QPushButton::clicked, this, [this] { addQuickFilterAction(); });
    connect(bar->draggingStackView(), &DraggingStackView::draggingStackViewDidReorder, this,
        [this] { draggingStackViewDidReorder(); });
    connect(bar->searchField(), &QLineEdit::textChanged, this, [this] { searchTextDidChange(); });
    // Comes after the connections, so that a change the presenter makes to a control during this
    // call is already reported back.
    if (const auto p = presenter())
        p->viewDidLoad();
}

// What the controls hold

QList<QuickFilterButton *> QuickFiltersTitlebarViewController::quickFilterButtons()
{
    QList<QuickFilterButton *> buttons;
    if (QuickFiltersTitlebarView *bar = titlebarView()) {
        // The order of the row is kept, and widgets that are not quick filter buttons are skipped.
        for (QWidget *view : bar->draggingStackView()->views()) {
            if (auto *button = qobject_cast<QuickFilterButton *>(view))
                buttons.append(button);
        }
    }
    return buttons;
}

QList<QuickFilterSprintItem> QuickFiltersTitlebarViewController::sprintMenuItems() const
{
    QList<QuickFilterSprintItem> items;
    // Tests the member instead of calling sprintsFilterMenu(), so that a question does not create
    // the menu.
    if (!m_sprintsFilterMenu)
        return items;
    for (QAction *action : m_sprintsFilterMenu->actions()) {
        if (auto *item = qobject_cast<SprintMenuItem *>(action))
            items.append({item->sprintId(), item->title(), stateOf(item->isChecked())});
    }
    return items;
}

QList<QuickFilterAssigneeItem> QuickFiltersTitlebarViewController::assigneeMenuItems() const
{
    QList<QuickFilterAssigneeItem> items;
    if (!m_assigneeFilterMenu)
        return items;
    for (QAction *action : m_assigneeFilterMenu->actions()) {
        // The display name identifies an assignee here, as the id does a sprint.
        if (auto *item = qobject_cast<AssigneeMenuItem *>(action))
            items.append({item->assigneeDisplayName(), item->title(), stateOf(item->isChecked())});
    }
    return items;
}

QList<QuickFilterButtonItem> QuickFiltersTitlebarViewController::quickFilterButtonItems() const
{
    QList<QuickFilterButtonItem> items;
    // The cast is there only because quickFilterButtons() is not const; it changes nothing in the
    // controller.
    for (QuickFilterButton *button : const_cast<QuickFiltersTitlebarViewController *>(this)->quickFilterButtons())
        items.append({button->uuid(), button->title(), stateOf(button->isChecked())});
    return items;
}

QString QuickFiltersTitlebarViewController::searchText() const
{
    QuickFiltersTitlebarView *bar = titlebarView();
    return bar ? bar->searchField()->text() : QString();
}

// The menus

void QuickFiltersTitlebarViewController::reloadSprintsMenu()
{
    const auto p = presenter();
    QList<QuickFilterSprintItem> items = p ? p->sprintItems() : QList<QuickFilterSprintItem>();
    // Ascending by id, so 12, 3, 7 become 3, 7, 12. Sprints of equal id keep the presenter's
    // order.
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
    QMenu *menu = sprintsFilterMenu();
    clear(menu);
    for (const QuickFilterSprintItem &item : std::as_const(items)) {
        auto *entry = new SprintMenuItem(item.id, item.title, menu);
        // setChecked() sends toggled but not triggered, so restoring the selection does not reach
        // toggleMenuItem() and is not taken for a user's choice.
        entry->setChecked(item.state == QuickFilterState::selected);
        connect(entry, &QAction::triggered, this, [this] { toggleMenuItem(); });
        menu->addAction(entry);
    }
    if (QuickFiltersTitlebarView *bar = titlebarView())
        bar->sprintFilterButton()->setPopupMenu(menu);
}

void QuickFiltersTitlebarViewController::reloadAssigneeMenu()
{
    const auto p = presenter();
    QList<QuickFilterAssigneeItem> items = p ? p->assigneeItems() : QList<QuickFilterAssigneeItem>();
    // Names are compared decomposed, so an accented letter counts as its base letter followed by a
    // mark: "Éva" starts with E and comes before "Frank", where the composed letter would put it
    // after "Zoe". Case still counts, so "Zoe" comes before "adam".
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.displayName.normalized(QString::NormalizationForm_D),
                   b.displayName.normalized(QString::NormalizationForm_D), Qt::CaseSensitive)
            < 0;
    });
    QMenu *menu = assigneeFilterMenu();
    clear(menu);
    for (const QuickFilterAssigneeItem &item : std::as_const(items)) {
        auto *entry = new AssigneeMenuItem(item.displayName, item.title, menu);
        entry->setChecked(item.state == QuickFilterState::selected);
        connect(entry, &QAction::triggered, this, [this] { toggleMenuItem(); });
        menu->addAction(entry);
    }
}

void QuickFiltersTitlebarViewController::didClickShowAssigneeMenuFilter()
{
    // Refilled before it opens: the old entries go with their check marks, and the new ones take
    // theirs from the presenter.
    reloadAssigneeMenu();
    if (QuickFiltersTitlebarView *bar = titlebarView())
        assigneeFilterMenu()->popup(bar->assigneeFilterButton()->menuPosition());
}

// Serves both menus and does not say which entry changed. The new selection can be read through
// sprintMenuItems() and assigneeMenuItems().
void QuickFiltersTitlebarViewController::toggleMenuItem()
{
    // The entry is checkable: choosing it has already switched it.
    if (const auto p = presenter())
        p->filtersDidChange();
}

void QuickFiltersTitlebarViewController::updateSprintFilterButton(bool isEnabled, bool isOn)
{
    if (QuickFiltersTitlebarView *bar = titlebarView()) {
        bar->sprintFilterButton()->setEnabled(isEnabled);
        bar->sprintFilterButton()->setChecked(isOn);
    }
}

// The quick filter buttons

void QuickFiltersTitlebarViewController::addQuickFilterButtons(const QList<QuickFilterButtonItem> &items)
{
    QuickFiltersTitlebarView *bar = rootView();
    for (const QuickFilterButtonItem &item : items) {
        auto *button = new QuickFilterButton(item.uuid);
        button->setTitle(item.title);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // "My open bugs" gives the name "QuickFiltersTitlebarView.button.My.open.bugs". The title
        // is copied first because replace() changes the string in place. Two filters may share a
        // title, so the uuid, not this name, identifies a button.
        button->setObjectName(u"QuickFiltersTitlebarView.button."_s + QString(item.title).replace(u' ', u'.'));
        connect(button, &QPushButton::clicked, this, [this] { toggleFilterAction(); });
        button->deleteAction = [this](UUIDMenuItem *sender) { deleteQuickFilterAction(sender); };
        bar->draggingStackView()->addView(button);
        // Shown now, not on the next turn, so that the row is sized with it.
        button->show();
    }
    // Once, after the last button, since each has been shown by now and counts towards the width.
    bar->fitRow();
}

void QuickFiltersTitlebarViewController::removeQuickFilterButton(const QString &uuid)
{
    const QList<QuickFilterButton *> buttons = quickFilterButtons();
    const auto found = std::find_if(
        buttons.cbegin(), buttons.cend(), [&](const QuickFilterButton *button) { return button->uuid() == uuid; });
    // An unknown uuid changes nothing.
    if (found == buttons.cend())
        return;
    QuickFilterButton *button = *found;
    // Taken out of the row at once, so that fitRow() sizes the row without it, but freed later:
    // the removal may have begun in the button's own delete entry, whose handler is then still
    // running.
    button->hide();
    button->setParent(nullptr);
    button->deleteLater();
    if (QuickFiltersTitlebarView *bar = titlebarView())
        bar->fitRow();
}

void QuickFiltersTitlebarViewController::toggleFilterAction()
{
    if (const auto p = presenter())
        p->filtersDidChange();
}

void QuickFiltersTitlebarViewController::addQuickFilterAction()
{
    if (const auto p = presenter())
        p->addQuickFilter();
}

void QuickFiltersTitlebarViewController::deleteQuickFilterAction(UUIDMenuItem *sender)
{
    // An entry whose uuid was never set names no filter, so there is nothing to delete.
    if (!sender || !sender->uuid)
        return;
    if (const auto p = presenter())
        p->deleteQuickFilter(*sender->uuid);
}

// textChanged is also sent when code sets the field's text, so such a change reports here just as
// typing does.
void QuickFiltersTitlebarViewController::searchTextDidChange()
{
    if (const auto p = presenter())
        p->filtersDidChange();
}

void QuickFiltersTitlebarViewController::draggingStackViewDidReorder()
{
    // The Tab order is brought in line first. The presenter can then read the new order through
    // quickFilterButtonItems().
    if (QuickFiltersTitlebarView *bar = titlebarView())
        bar->updateTabOrder();
    if (const auto p = presenter())
        p->reorderQuickFilters();
}
