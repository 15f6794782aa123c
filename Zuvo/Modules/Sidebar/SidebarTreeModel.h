#pragma once

#include "Persistence/FetchedResultsTreeModel.h"
#include "Persistence/ManagedObjectContext.h"

class SidebarPresenterProtocol;
class SidebarTreeNode;

// The rows of the sidebar: the fetched nodes with their children by order. What a row
// allows (selection, editing, dragging, drops) and what an edit or a drop does are the
// presenter's to say; the rows themselves follow the store.
class SidebarTreeModel final : public FetchedResultsTreeModel
{
    Q_OBJECT

public:
    using FetchedResultsTreeModel::FetchedResultsTreeModel;

    // Not owned; cleared by the presenter before it goes.
    void setPresenter(SidebarPresenterProtocol *presenter) { m_presenter = presenter; }

    // Brings the rows to the store's state now, without waiting for the context's change
    // announcement (which then finds nothing left to do).
    void rearrange() { refresh(); }

    SidebarTreeNode *nodeAt(const QModelIndex &index) const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

protected:
    QSet<QString> relevantEntities() const override;

private:
    // What a screen reader hears of a row besides its name: its kind and its level in the
    // tree ("board, level 3").
    QString accessibleDescription(const QModelIndex &index) const;

    SidebarPresenterProtocol *m_presenter = nullptr;
};
