/*
 * Describes one item, or one column header, of a view that ItemViewAccessible presents. Little is
 * stored: texts, position and state are read from the view and its model at each call, so they are
 * current without any update. A client may hold a cell after its item or view has gone, so the
 * methods that read the model check isValid() first and answer with something empty. Row numbers
 * and selection changes go through the parent, which knows the numbering.
 */
#include "UI/ItemViewAccessibleCell.h"

#include "UI/ItemViewAccessible.h"
#include "UI/ItemViewActivation.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTreeView>

ItemViewAccessibleCell::ItemViewAccessibleCell(
    QAbstractItemView *view, const QModelIndex &index, QAccessible::Role role)
    : m_view(view)
    , m_index(index)
    , m_role(role)
{ }

ItemViewAccessibleCell::ItemViewAccessibleCell(QAbstractItemView *view, int headerColumn)
    : m_view(view)
    , m_role(QAccessible::ColumnHeader)
    , m_headerColumn(headerColumn)
{ }

bool ItemViewAccessibleCell::isValid() const
{
    // An item must belong to the model the view has now, so cells of a replaced model turn
    // invalid. A header cell depends on no item and needs only a view with a model.
    return m_view && m_view->model()
        && (isHeader() || (m_index.isValid() && m_index.model() == m_view->model()));
}

QAccessibleInterface *ItemViewAccessibleCell::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QString ItemViewAccessibleCell::text(QAccessible::Text t) const
{
    if (!isValid())
        return QString();
    if (isHeader()) {
        return t == QAccessible::Name ? m_view->model()->headerData(m_headerColumn, Qt::Horizontal).toString()
                                      : QString();
    }
    switch (t) {
    case QAccessible::Name: {
        const QString name = m_index.data(Qt::AccessibleTextRole).toString();
        // A model without a special accessible text is read out by what it displays.
        return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return QString();
    }
}

QRect ItemViewAccessibleCell::rect() const
{
    if (!isValid())
        return {};
    if (isHeader()) {
        const auto *tree = qobject_cast<QTreeView *>(m_view.data());
        const QHeaderView *header = tree ? tree->header() : nullptr;
        if (!header || header->isHidden())
            return {};
        // The section's position already allows for sideways scrolling, and is relative to the
        // header rather than to the viewport used for items below.
        return QRect(header->mapToGlobal(QPoint(header->sectionViewportPosition(m_headerColumn), 0)),
            QSize(header->sectionSize(m_headerColumn), header->height()));
    }
    const QRect area = m_view->visualRect(m_index);
    return QRect(m_view->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::Role ItemViewAccessibleCell::role() const
{
    return m_role;
}

QAccessible::State ItemViewAccessibleCell::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        // No other flag is filled in, since the rest would need the item.
        state.invalid = true;
        return state;
    }
    if (isHeader()) {
        const auto *tree = qobject_cast<QTreeView *>(m_view.data());
        state.invisible = !tree || !tree->header() || tree->header()->isHidden();
        return state;
    }
    const QRect shown = m_view->viewport()->rect();
    const QRect area = m_view->visualRect(m_index);
    // An item with no rectangle, as under a folded parent, is invisible; one that is laid out but
    // scrolled away is only offscreen. In a viewport 400 high, an item at 500 to 520 is offscreen,
    // while one at 390 to 410 still shows in part and is neither.
    if (!m_view->isVisible() || !area.isValid())
        state.invisible = true;
    else if (!shown.intersects(area))
        state.offscreen = true;
    const QAbstractItemView::SelectionMode mode = m_view->selectionMode();
    if (mode != QAbstractItemView::NoSelection) {
        state.selectable = true;
        state.selected = isSelected();
        state.multiSelectable
            = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
        state.extSelectable = mode == QAbstractItemView::ExtendedSelection;
    }
    state.focusable = true;
    state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
    // Only the first column carries the folding state, so a row with several columns reports it
    // once.
    if (const auto *tree = qobject_cast<QTreeView *>(m_view.data());
        tree && m_index.column() == 0 && m_view->model()->hasChildren(m_index)) {
        state.expandable = true;
        state.expanded = tree->isExpanded(m_index);
        state.collapsed = !state.expanded;
    }
    return state;
}

void *ItemViewAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    // Headers offer no actions, in line with actionNames() and doAction().
    if (type == QAccessible::ActionInterface && !isHeader())
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

bool ItemViewAccessibleCell::isSelected() const
{
    return isValid() && !isHeader() && m_view->selectionModel()
        && m_view->selectionModel()->isSelected(m_index);
}

int ItemViewAccessibleCell::columnIndex() const
{
    if (isHeader())
        return m_headerColumn;
    // A list has one column here, whichever model column it displays.
    return qobject_cast<QTreeView *>(m_view.data()) ? m_index.column() : 0;
}

int ItemViewAccessibleCell::rowIndex() const
{
    if (isHeader() || !isValid())
        return -1;
    // The cast relies on the view's accessible being an ItemViewAccessible, the class that creates
    // these cells.
    const auto *table = static_cast<ItemViewAccessible *>(parent());
    return table ? table->rowOf(m_index) : -1;
}

QStringList ItemViewAccessibleCell::actionNames() const
{
    if (!isValid() || isHeader())
        return {};
    return { pressAction(), toggleAction() };
}

// Press opens the item through the view's ItemViewActivation, and toggle flips the selection of
// its row. Other names are ignored.
void ItemViewAccessibleCell::doAction(const QString &actionName)
{
    if (!isValid() || isHeader())
        return;
    if (actionName == pressAction()) {
        if (auto *activation = dynamic_cast<ItemViewActivation *>(m_view.data()))
            activation->activateItem(m_index);
        return;
    }
    if (actionName != toggleAction())
        return;
    auto *table = static_cast<ItemViewAccessible *>(parent());
    const int row = rowIndex();
    // An item that is not among the shown rows has row -1 and cannot be toggled.
    if (!table || row < 0)
        return;
    if (isSelected())
        table->unselectRow(row);
    else
        table->selectRow(row);
}
