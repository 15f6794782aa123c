/*
 * Adapts the fetched tree to what Qt's views ask of a model, and passes the decisions on to the
 * presenter. A drag starts in mimeData, where the presenter builds the payload; canDropMimeData
 * and dropMimeData decode it again and ask the presenter to judge it and then carry it out.
 * Without a presenter the rows still show, but nothing can be selected, edited or dragged, and
 * drops are refused.
 */
#include "Modules/Sidebar/SidebarTreeModel.h"

#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarDragPayload.h"
#include "Modules/Sidebar/SidebarProtocols.h"
#include "Support/DataKitStrings.h"

#include <QMimeData>

// The entity name is compared before the static_cast, which checks nothing itself; an object of
// another entity gives null.
SidebarTreeNode *SidebarTreeModel::nodeAt(const QModelIndex &index) const
{
    ManagedObject *object = objectAt(index);
    if (!object || object->entity().name != SidebarTreeNode::entityName())
        return nullptr;
    return static_cast<SidebarTreeNode *>(object);
}

Qt::ItemFlags SidebarTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid row accepts drops as far as the flags go; canDropMimeData then judges the
    // payload at hand. The area outside the rows has an invalid index and gets no flags.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (!m_presenter)
        return flags;
    if (m_presenter->shouldSelect(index))
        flags |= Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    const auto kind = m_presenter->kind(index);
    if (kind == SidebarNodeKind::issueList || kind == SidebarNodeKind::folder)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant SidebarTreeModel::data(const QModelIndex &index, int role) const
{
    // The editor starts from the node's plain name; the roles not handled here are left to the
    // base class.
    if (role == Qt::EditRole) {
        const SidebarTreeNode *node = nodeAt(index);
        return node ? QVariant(node->name()) : QVariant();
    }
    if (role == Qt::AccessibleDescriptionRole)
        return accessibleDescription(index);
    return FetchedResultsTreeModel::data(index, role);
}

QString SidebarTreeModel::accessibleDescription(const QModelIndex &index) const
{
    if (!index.isValid() || !m_presenter)
        return QString();
    // Counts the ancestors: a top-level row is level 1, and a row with two rows above it in the
    // tree is level 3.
    int level = 1;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        ++level;
    //% "level %1"
    const QString depth
        = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_level"), "level %1").arg(level);
    QString kind;
    // A row whose kind the presenter can't tell is read out as a group.
    switch (m_presenter->kind(index).value_or(SidebarNodeKind::rootGroup)) {
    case SidebarNodeKind::rootGroup:
        //% "group"
        kind = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_group"), "group");
        break;
    case SidebarNodeKind::project:
        //% "project"
        kind = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_project"), "project");
        break;
    case SidebarNodeKind::board:
        //% "board"
        kind = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_board"), "board");
        break;
    case SidebarNodeKind::issueList:
        //% "list"
        kind = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_list"), "list");
        break;
    case SidebarNodeKind::folder:
        //% "folder"
        kind = DataKitStrings::localized(QT_TRID_NOOP("SidebarTreeModel_accessible_folder"), "folder");
        break;
    }
    return kind + QStringLiteral(", ") + depth;
}

bool SidebarTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Checks the editable flag again, since setData can be called without an editor having been
    // opened.
    if (role != Qt::EditRole || !m_presenter || !nodeAt(index) || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_presenter->rename(index, value.toString());
    // Announced whatever the presenter did with the name, so the view reads the row again and
    // shows the name the node has now.
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

QStringList SidebarTreeModel::mimeTypes() const
{
    return { SidebarDragPayload::mimeType };
}

QMimeData *SidebarTreeModel::mimeData(const QModelIndexList &indexes) const
{
    // writeItems has to come before dragPayload, which hands out what it prepared. A null result
    // makes Qt's views start no drag.
    if (!m_presenter || !m_presenter->writeItems(indexes))
        return nullptr;
    const auto payload = m_presenter->dragPayload();
    return payload ? payload->toMimeData() : nullptr;
}

bool SidebarTreeModel::canDropMimeData(
    const QMimeData *data, Qt::DropAction action, int, int, const QModelIndex &parent) const
{
    if (!m_presenter || action != Qt::MoveAction)
        return false;
    // Called again and again while the drag hovers. The row and column are ignored, so only the
    // parent and the payload decide.
    const auto payload = SidebarDragPayload::fromMimeData(data);
    return payload && m_presenter->validateDrop(parent, *payload) == SidebarDropOperation::move;
}

bool SidebarTreeModel::dropMimeData(
    const QMimeData *data, Qt::DropAction action, int row, int, const QModelIndex &parent)
{
    if (!m_presenter || action != Qt::MoveAction)
        return false;
    const auto payload = SidebarDragPayload::fromMimeData(data);
    // The row is passed on as Qt gives it: -1 when the drop lands on the parent itself rather than
    // between its children.
    return payload && m_presenter->acceptDrop(parent, row, *payload);
}

// Boards, projects and issue lists are named beside the nodes because a row's look depends on them
// too: its icon is chosen from the linked object.
QSet<QString> SidebarTreeModel::relevantEntities() const
{
    return { SidebarTreeNode::entityName(), QStringLiteral("Board"), QStringLiteral("Project"),
        QStringLiteral("IssueList") };
}
