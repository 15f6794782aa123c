/*
 * Presents an item view to assistive tools as a list or tree that is also a table. Everything
 * turns on three numberings: child numbers, which in a tree count header cells first; row numbers,
 * which in a tree count the unfolded rows; and model indexes. child() and indexOfChild() convert
 * between the first two, indexOfRow() and rowOf() between the last two. Cells are made when first
 * asked for and kept by id, and the list of shown rows is cached. watchModel() and rowsChanged()
 * keep both in step with the view's current model.
 */
#include "UI/ItemViewAccessible.h"

#include "UI/ItemViewAccessibleCell.h"
#include "UI/ItemViewActivation.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>

namespace {

QAccessibleInterface *makeAccessible(const QString &className, QObject *object)
{
    // Asked once for every class of the object, the most derived first: answering only
    // that one keeps Qt's own accessible for the views that are not ours.
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // The factory may be asked about objects of other kinds, for which the first test already
    // answers null and leaves the choice to Qt.
    if (!view || className != QLatin1String(object->metaObject()->className())
        || !dynamic_cast<ItemViewActivation *>(view))
        return nullptr;
    return new ItemViewAccessible(view);
}

} // namespace

ItemViewAccessible::ItemViewAccessible(QAbstractItemView *view)
    : QAccessibleWidget(view, qobject_cast<QTreeView *>(view) ? QAccessible::Tree : QAccessible::List)
{ }

// The connections capture this but have the view as their context, so they would outlive this
// object unless cut here. The cells are registered with Qt and are deleted through their ids.
ItemViewAccessible::~ItemViewAccessible()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
}

void ItemViewAccessible::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&makeAccessible);
}

QAbstractItemView *ItemViewAccessible::view() const
{
    // Null once the view is destroyed, which is why the callers test the result before using it.
    return qobject_cast<QAbstractItemView *>(object());
}

QTreeView *ItemViewAccessible::tree() const
{
    return qobject_cast<QTreeView *>(object());
}

QAccessible::Role ItemViewAccessible::role() const
{
    return tree() ? QAccessible::Tree : QAccessible::List;
}

int ItemViewAccessible::headerRows() const
{
    return tree() ? 1 : 0;
}

// Compares the model on each call instead of waiting to be told of a new one, so methods that use
// the cached rows or cells call it first. It does nothing while the model stays the same.
void ItemViewAccessible::watchModel() const
{
    QAbstractItemView *shown = view();
    const QAbstractItemModel *model = shown ? shown->model() : nullptr;
    if (model == m_watchedModel)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_watchedModel = model;
    // Comes before the null test so that a view left without a model also lets go of its old rows
    // and cells.
    rowsChanged();
    if (!model)
        return;
    const auto changed = [this] { rowsChanged(); };
    m_connections = {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, shown, changed),
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, shown, changed),
        QObject::connect(model, &QAbstractItemModel::rowsMoved, shown, changed),
        QObject::connect(model, &QAbstractItemModel::modelReset, shown, changed),
        QObject::connect(model, &QAbstractItemModel::layoutChanged, shown, changed),
        QObject::connect(model, &QObject::destroyed, shown, changed),
    };
    // Folding changes which rows are shown although the model itself reports nothing.
    if (QTreeView *outline = tree()) {
        m_connections.append(QObject::connect(outline, &QTreeView::expanded, outline, changed));
        m_connections.append(QObject::connect(outline, &QTreeView::collapsed, outline, changed));
    }
}

// Only discards: the rows are worked out again at the next shownRows(), so a burst of model
// signals costs no repeated walks through the tree.
void ItemViewAccessible::rowsChanged() const
{
    m_shownRowsValid = false;
    m_shownRows.clear();
    // The cells of items that are gone go too; the others keep their ids.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // The cast holds because only cellFor() and headerCell() add ids to m_cells, and both
        // register an ItemViewAccessibleCell.
        auto *cell = static_cast<ItemViewAccessibleCell *>(QAccessible::accessibleInterface(*it));
        if (cell && (cell->isHeader() || cell->index().isValid())) {
            ++it;
            continue;
        }
        // Without a cell Qt has already dropped the interface, and only the id remains to be
        // forgotten.
        if (cell)
            QAccessible::deleteAccessibleInterface(*it);
        it = m_cells.erase(it);
    }
}

// Holds column 0 of each shown row of a tree, and stays empty for a list, so callers ask tree()
// first. The reference shows the new contents after the next change; don't keep it.
const QList<QModelIndex> &ItemViewAccessible::shownRows() const
{
    watchModel();
    if (m_shownRowsValid)
        return m_shownRows;
    m_shownRowsValid = true;
    QTreeView *outline = tree();
    const QAbstractItemModel *model = outline ? outline->model() : nullptr;
    if (!model)
        return m_shownRows;
    // Depth first through the unfolded rows, as the tree lays them out.
    QList<QModelIndex> pending;
    const QModelIndex root = outline->rootIndex();
    // Pushed last to first because takeLast() takes from the end. With A unfolded over A1 and A2,
    // followed by B, the stack goes B, A; then B, A2, A1; and the result is A, A1, A2, B.
    for (int row = model->rowCount(root) - 1; row >= 0; --row)
        pending.append(model->index(row, 0, root));
    while (!pending.isEmpty()) {
        const QModelIndex index = pending.takeLast();
        // Skips the children too, since they are never pushed.
        if (outline->isRowHidden(index.row(), index.parent()))
            continue;
        m_shownRows.append(index);
        if (!outline->isExpanded(index))
            continue;
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.append(model->index(row, 0, index));
    }
    return m_shownRows;
}

// The reverse of rowOf(); a row out of range gives an invalid index.
QModelIndex ItemViewAccessible::indexOfRow(int row) const
{
    QAbstractItemView *shown = view();
    const QAbstractItemModel *model = shown ? shown->model() : nullptr;
    if (!model || row < 0)
        return {};
    if (tree()) {
        const QList<QModelIndex> &rows = shownRows();
        return row < rows.size() ? rows.at(row) : QModelIndex();
    }
    const auto *list = qobject_cast<QListView *>(shown);
    // A list can show a column other than the first, and its items must be the ones the view
    // displays.
    return model->index(row, list ? list->modelColumn() : 0, shown->rootIndex());
}

int ItemViewAccessible::rowOf(const QModelIndex &index) const
{
    QAbstractItemView *shown = view();
    if (!shown || !index.isValid() || index.model() != shown->model())
        return -1;
    // The shown rows hold only column 0, so any other cell is looked up through its first sibling.
    // An item under a folded parent is not found and gives -1.
    if (tree())
        return int(shownRows().indexOf(index.siblingAtColumn(0)));
    return index.parent() == shown->rootIndex() ? index.row() : -1;
}

int ItemViewAccessible::columnCount() const
{
    QAbstractItemView *shown = view();
    if (!shown || !shown->model())
        return 0;
    // A list counts as one column however many its model has.
    return tree() ? shown->model()->columnCount(shown->rootIndex()) : 1;
}

int ItemViewAccessible::rowCount() const
{
    QAbstractItemView *shown = view();
    if (!shown || !shown->model())
        return 0;
    return tree() ? int(shownRows().size()) : shown->model()->rowCount(shown->rootIndex());
}

int ItemViewAccessible::childCount() const
{
    // A tree of 3 columns with 10 shown rows has (10 + 1) * 3 = 33 children, the extra row being
    // the header.
    return (rowCount() + headerRows()) * columnCount();
}

// Looks for an existing cell first so that an item keeps one id for as long as it lives; a new
// cell at each call would look like a new object to the client.
QAccessibleInterface *ItemViewAccessible::cellFor(const QModelIndex &index) const
{
    watchModel();
    for (QAccessible::Id id : std::as_const(m_cells)) {
        auto *cell = static_cast<ItemViewAccessibleCell *>(QAccessible::accessibleInterface(id));
        if (cell && !cell->isHeader() && cell->index() == index)
            return cell;
    }
    auto *cell
        = new ItemViewAccessibleCell(view(), index, tree() ? QAccessible::TreeItem : QAccessible::ListItem);
    // Registering hands the cell over to Qt, so it must be removed by id and never deleted
    // directly.
    m_cells.append(QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *ItemViewAccessible::headerCell(int column) const
{
    for (QAccessible::Id id : std::as_const(m_cells)) {
        auto *cell = static_cast<ItemViewAccessibleCell *>(QAccessible::accessibleInterface(id));
        if (cell && cell->headerColumn() == column)
            return cell;
    }
    auto *cell = new ItemViewAccessibleCell(view(), column);
    m_cells.append(QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *ItemViewAccessible::child(int index) const
{
    const int columns = columnCount();
    // Ruling out zero columns also protects the division below.
    if (index < 0 || columns <= 0)
        return nullptr;
    // In a tree of 3 columns, child 7 gives 7 / 3 - 1 = row 1 and 7 % 3 = column 1; child 2 gives
    // row -1, so the header cell of column 2. In a list the child number is simply the row.
    const int row = index / columns - headerRows();
    const int column = index % columns;
    if (row < 0)
        return headerCell(column);
    return cellAt(row, column);
}

QAccessibleInterface *ItemViewAccessible::cellAt(int row, int column) const
{
    const QModelIndex item = indexOfRow(row);
    if (!item.isValid())
        return nullptr;
    // A list ignores the column asked for, as its item already carries the displayed one.
    const QModelIndex cell = tree() ? item.siblingAtColumn(column) : item;
    return cell.isValid() ? cellFor(cell) : nullptr;
}

int ItemViewAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const QAccessible::Id id = child ? QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child)) : 0;
    // Finding the id among our own proves the child is one of these cells, which the cast below
    // depends on.
    if (!child || !m_cells.contains(id))
        return -1;
    const auto *cell = static_cast<const ItemViewAccessibleCell *>(child);
    if (cell->isHeader())
        return cell->headerColumn();
    const int row = rowOf(cell->index());
    if (row < 0)
        return -1;
    // Undoes child(): row 1, column 1 of a 3-column tree is (1 + 1) * 3 + 1 = 7.
    return (row + headerRows()) * columnCount() + (tree() ? cell->index().column() : 0);
}

QAccessibleInterface *ItemViewAccessible::childAt(int x, int y) const
{
    QAbstractItemView *shown = view();
    if (!shown)
        return nullptr;
    // The point comes in screen coordinates, while indexAt() expects those of the viewport.
    const QPoint position = shown->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = shown->indexAt(position);
    return index.isValid() ? cellFor(index) : nullptr;
}

QAccessibleInterface *ItemViewAccessible::focusChild() const
{
    QAbstractItemView *shown = view();
    if (!shown || !shown->hasFocus() || !shown->currentIndex().isValid())
        return nullptr;
    return cellFor(shown->currentIndex());
}

void *ItemViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    // The table must be returned through its own cast: as a second base it lies at another address
    // than the object's first base, and a void pointer loses that difference.
    return QAccessibleWidget::interface_cast(type);
}

int ItemViewAccessible::selectedCellCount() const
{
    QAbstractItemView *shown = view();
    return shown && shown->selectionModel() ? int(shown->selectionModel()->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> ItemViewAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    QAbstractItemView *shown = view();
    if (!shown || !shown->selectionModel())
        return cells;
    const QModelIndexList selected = shown->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // Leaves out selected items that have no row at present, such as those under a folded
        // parent.
        if (rowOf(index) >= 0)
            cells.append(cellFor(index));
    }
    return cells;
}

QString ItemViewAccessible::columnDescription(int column) const
{
    QAbstractItemView *shown = view();
    if (!shown || !shown->model())
        return QString();
    return shown->model()->headerData(column, Qt::Horizontal).toString();
}

int ItemViewAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> ItemViewAccessible::selectedRows() const
{
    QList<int> rows;
    QAbstractItemView *shown = view();
    if (!shown || !shown->selectionModel())
        return rows;
    const QModelIndexList selected = shown->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected) {
        // Gives the accessible's row numbers, not the model's. The selection comes in no set
        // order, hence the sort.
        if (const int row = rowOf(index); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool ItemViewAccessible::isRowSelected(int row) const
{
    QAbstractItemView *shown = view();
    const QModelIndex index = indexOfRow(row);
    // Asks with the item's own row and parent, since the numbers differ in a tree: in A, A1, A2, B
    // the last is row 3 here but row 1 of the model's root.
    return shown && shown->selectionModel() && index.isValid()
        && shown->selectionModel()->isRowSelected(index.row(), index.parent());
}

bool ItemViewAccessible::selectRow(int row)
{
    QAbstractItemView *shown = view();
    const QModelIndex index = indexOfRow(row);
    if (!shown || !index.isValid() || !shown->selectionModel()
        || shown->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    // As a click on the row selects it: the view decides which rows can be selected.
    shown->setCurrentIndex(index);
    // Read back from the selection, so an item that cannot be selected gives false even though it
    // may have become current.
    return shown->selectionModel()->isSelected(index);
}

bool ItemViewAccessible::unselectRow(int row)
{
    QAbstractItemView *shown = view();
    const QModelIndex index = indexOfRow(row);
    if (!shown || !index.isValid() || !shown->selectionModel())
        return false;
    // Clears all columns of the row and leaves the current item where it is.
    shown->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

void ItemViewAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Qt's own notice of a change may come on top of the model's signals; discarding twice does no
    // harm.
    rowsChanged();
}
