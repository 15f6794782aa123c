/*
 * Keeps the sidebar's rows, its selection and the stored order of the nodes in step. Reading goes
 * through the model, which turns indexes into nodes and back. Editing goes the other way:
 * insertNode and moveNodes change parents and order values on the nodes themselves, then call
 * fetch so that the rows follow. The order value decides a node's place among its siblings, and
 * both edits renumber the target parent's children from 0.
 */
#include "Modules/Sidebar/SidebarTreeController.h"

#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarTreeModel.h"
#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace {

FetchRequest treeRequest(const Predicate &predicate)
{
    FetchRequest request = SidebarTreeNode::fetchRequest();
    request.setPredicate(predicate);
    request.setSortDescriptors(SidebarTreeController::sortDescriptors());
    return request;
}

} // namespace

// The selection model is built on the tree model, so m_model has to be declared before
// m_selection: it is then constructed first and destroyed last.
SidebarTreeController::SidebarTreeController(
    ManagedObjectContext *context, const Predicate &fetchPredicate, QObject *parent)
    : QObject(parent)
    , m_model(std::make_unique<SidebarTreeModel>(
          context, treeRequest(fetchPredicate), QStringLiteral("children")))
    , m_selection(std::make_unique<QItemSelectionModel>(m_model.get()))
{
    m_model->setLeafKeyPath(QStringLiteral("isLeaf"));
    m_model->setDisplayKeyPath(QStringLiteral("name"));
}

// Defaulted here because the header only forward-declares SidebarTreeModel, and unique_ptr needs
// the complete type to delete it.
SidebarTreeController::~SidebarTreeController() = default;

ManagedObjectContext *SidebarTreeController::managedObjectContext() const
{
    return m_model->context();
}

QList<SortDescriptor> SidebarTreeController::sortDescriptors()
{
    return { SortDescriptor { QStringLiteral("order"), true } };
}

void SidebarTreeController::setFetchPredicate(const Predicate &predicate)
{
    m_model->setFetchPredicate(predicate);
}

// Without a context there is nothing to read, and the call does nothing. The result of the first
// fetch is dropped, so callers don't learn of a failure here.
void SidebarTreeController::fetch()
{
    if (!m_model->context())
        return;
    if (m_model->hasFetched())
        m_model->rearrange();
    else
        (void)m_model->performFetch();
}

QModelIndexList SidebarTreeController::childIndexes(const QModelIndex &parent) const
{
    QModelIndexList indexes;
    const int rows = m_model->rowCount(parent);
    for (int row = 0; row < rows; ++row)
        indexes.append(m_model->index(row, 0, parent));
    return indexes;
}

QModelIndexList SidebarTreeController::arrangedObjects() const
{
    return childIndexes(QModelIndex());
}

SidebarTreeNode *SidebarTreeController::node(const QModelIndex &index) const
{
    return m_model->nodeAt(index);
}

QModelIndex SidebarTreeController::indexOf(const SidebarTreeNode *node) const
{
    return m_model->indexOf(node);
}

// Walks the whole tree depth first, a parent before its children, because the selection model does
// not keep its rows in shown order. Children of unselected rows are visited too.
QList<SidebarTreeNode *> SidebarTreeController::selectedObjects() const
{
    QList<SidebarTreeNode *> nodes;
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (const QModelIndex &index : childIndexes(parent)) {
            if (m_selection->isSelected(index)) {
                if (SidebarTreeNode *selected = node(index))
                    nodes.append(selected);
            }
            walk(index);
        }
    };
    walk(QModelIndex());
    return nodes;
}

QModelIndex SidebarTreeController::selectionIndexPath() const
{
    QModelIndex first;
    std::function<bool(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (const QModelIndex &index : childIndexes(parent)) {
            if (m_selection->isSelected(index)) {
                first = index;
                return true;
            }
            // A hit further down returns true through every level, so the walk ends at the first
            // selected row.
            if (walk(index))
                return true;
        }
        return false;
    };
    walk(QModelIndex());
    return first;
}

// Persistent indexes follow their rows when the model inserts, moves or removes others, so a
// selection can be saved before a change and given back to setSelectionIndexPaths after it.
QList<QPersistentModelIndex> SidebarTreeController::selectionIndexPaths() const
{
    QList<QPersistentModelIndex> indexes;
    const QModelIndexList selected = m_selection->selectedRows();
    for (const QModelIndex &index : selected)
        indexes.append(QPersistentModelIndex(index));
    return indexes;
}

void SidebarTreeController::setSelectionIndexPaths(const QList<QPersistentModelIndex> &indexes)
{
    QItemSelection selection;
    for (const QPersistentModelIndex &index : indexes) {
        // A persistent index turns invalid when its row is removed; such rows just drop out of the
        // restored selection. If none is left, ClearAndSelect below leaves nothing selected.
        if (index.isValid() && index.model() == m_model.get())
            selection.select(index, index);
    }
    m_selection->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SidebarTreeController::setSelectionIndexPath(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != m_model.get()) {
        m_selection->clearSelection();
        return;
    }
    m_selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Reads the children relationship rather than the model's rows, which is why it also works for a
// node that shows none. Deleted children are left out, so they take no part in the renumbering.
QList<SidebarTreeNode *> SidebarTreeController::arrangedChildren(SidebarTreeNode *node)
{
    if (!node)
        return {};
    QList<ManagedObject *> children;
    const QVariantList values = valueForKeyPath(node, QStringLiteral("children")).toList();
    for (const QVariant &value : values) {
        auto *child = value.value<ManagedObject *>();
        if (child && !child->isDeleted())
            children.append(child);
    }
    QList<SidebarTreeNode *> result;
    for (ManagedObject *child : FetchedResultsNodeModel::sortedObjects(children, sortDescriptors()))
        result.append(static_cast<SidebarTreeNode *>(child));
    return result;
}

bool SidebarTreeController::insertNode(SidebarTreeNode *inserted, const QModelIndex &at)
{
    SidebarTreeNode *selected = node(at);
    if (!inserted || !selected || !selected->parent())
        return false;
    SidebarTreeNode *parent = selected->parent();
    QList<SidebarTreeNode *> siblings = arrangedChildren(parent);
    // The inserted node may already be a child of this parent; taking it out first keeps it from
    // being listed twice.
    siblings.removeAll(inserted);
    // With siblings A, B, C and B selected, the position is 1 and the result A, X, B, C gets the
    // orders 0 to 3. A selected node that is not in the list gives -1, which becomes 0.
    const qsizetype position = std::max<qsizetype>(0, siblings.indexOf(selected));
    siblings.insert(position, inserted);
    inserted->setParent(parent);
    for (qsizetype k = 0; k < siblings.size(); ++k)
        siblings[k]->setOrder(k);
    fetch();
    return true;
}

void SidebarTreeController::moveNodes(
    const QList<SidebarTreeNode *> &nodes, SidebarTreeNode *parent, int childIndex)
{
    if (!parent || nodes.isEmpty())
        return;
    const QSet<SidebarTreeNode *> moving(nodes.begin(), nodes.end());
    const QList<SidebarTreeNode *> siblings = arrangedChildren(parent);
    // childIndex counts all current children, including those about to move; past the end it is
    // cut to their number.
    const qsizetype end = childIndex < 0 ? 0 : std::min<qsizetype>(childIndex, siblings.size());
    // The position among the siblings that stay: those before the drop point.
    qsizetype position = 0;
    QList<SidebarTreeNode *> staying;
    // Moving B to index 3 in A, B, C, D: A and C stand before the drop point and stay, so the
    // position is 2 and the result is A, C, B, D. Using 3 directly would put B after D.
    for (qsizetype k = 0; k < siblings.size(); ++k) {
        if (moving.contains(siblings[k]))
            continue;
        if (k < end)
            ++position;
        staying.append(siblings[k]);
    }
    QList<SidebarTreeNode *> arranged = staying;
    QList<SidebarTreeNode *> unique;
    // A node listed twice is placed once, where it was first named.
    for (SidebarTreeNode *node : nodes) {
        if (!unique.contains(node))
            unique.append(node);
    }
    for (qsizetype k = 0; k < unique.size(); ++k)
        arranged.insert(position + k, unique[k]);
    for (SidebarTreeNode *node : std::as_const(unique))
        node->setParent(parent);
    // Only the new parent's children are renumbered. A former parent may keep gaps in its orders,
    // which do not change the sorting.
    for (qsizetype k = 0; k < arranged.size(); ++k)
        arranged[k]->setOrder(k);
    fetch();
}
