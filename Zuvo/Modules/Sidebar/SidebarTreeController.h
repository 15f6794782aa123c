#pragma once

#include "Persistence/Predicate.h"
#include "Persistence/SortDescriptor.h"

#include <QItemSelectionModel>
#include <QList>
#include <QModelIndex>
#include <QObject>

#include <memory>

class ManagedObjectContext;
class SidebarTreeModel;
class SidebarTreeNode;

// The sidebar's tree of nodes and its selection, over the main context: the top level is
// the fetch (by its predicate), each node's children follow by ascending order, and a
// node whose isLeaf is true shows no children. The view shows its model and shares its
// selection model.
class SidebarTreeController final : public QObject
{
    Q_OBJECT

public:
    SidebarTreeController(
        ManagedObjectContext *context, const Predicate &fetchPredicate, QObject *parent = nullptr);
    ~SidebarTreeController() override;

    SidebarTreeModel *model() const { return m_model.get(); }
    QItemSelectionModel *selectionModel() const { return m_selection.get(); }
    ManagedObjectContext *managedObjectContext() const;

    static QList<SortDescriptor> sortDescriptors();
    void setFetchPredicate(const Predicate &predicate);

    // Brings the rows to the store's state now (the first call fetches).
    void fetch();

    // The top-level rows, in shown order.
    QModelIndexList arrangedObjects() const;
    QModelIndexList childIndexes(const QModelIndex &parent) const;
    // The node of a row of this model; null for any other index.
    SidebarTreeNode *node(const QModelIndex &index) const;
    // The first row showing the node, or an invalid index.
    QModelIndex indexOf(const SidebarTreeNode *node) const;

    // The selected nodes, in shown order.
    QList<SidebarTreeNode *> selectedObjects() const;
    // The first selected row, or an invalid index.
    QModelIndex selectionIndexPath() const;
    QList<QPersistentModelIndex> selectionIndexPaths() const;
    void setSelectionIndexPaths(const QList<QPersistentModelIndex> &indexes);
    // One row selected (and current), or none for an invalid index.
    void setSelectionIndexPath(const QModelIndex &index);

    // Puts the node among the siblings of the row's node, at the row's position; the row's
    // node and those after it move down by one. False (nothing changed) when the row shows
    // no node or its node has no parent.
    bool insertNode(SidebarTreeNode *node, const QModelIndex &at);
    // Makes the nodes children of the parent, before the child at childIndex in shown
    // order (a negative index: first), keeping their order; siblings are renumbered.
    void moveNodes(const QList<SidebarTreeNode *> &nodes, SidebarTreeNode *parent, int childIndex);
    // The node's children in shown order (also for a node whose rows are not shown).
    static QList<SidebarTreeNode *> arrangedChildren(SidebarTreeNode *node);

private:
    std::unique_ptr<SidebarTreeModel> m_model;
    std::unique_ptr<QItemSelectionModel> m_selection;
};
