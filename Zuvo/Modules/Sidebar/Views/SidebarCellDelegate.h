#pragma once

#include "Modules/Sidebar/SidebarNodeKind.h"

#include <QIcon>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <memory>
#include <optional>

class SidebarPresenterProtocol;
class SidebarTreeNode;

// Paints the sidebar's three kinds of cell: the root group title (20 points high), the
// child cell of projects, boards and issue lists (an icon and the name), and the folder
// cell (the folder image and the name), both 30 points high. Lists and folders are renamed
// in place.
class SidebarCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rootFolderCellHeight = 20;
    static constexpr int childCellHeight = 30;
    static constexpr int groupCellHeight = 30;

    explicit SidebarCellDelegate(QObject *parent = nullptr);

    void setPresenter(const std::weak_ptr<SidebarPresenterProtocol> &presenter) { m_presenter = presenter; }

    // The icon of a child row: a board's or project's image in the node's colour (the synced
    // image once it was fully synchronised), an issue list's own image, or none.
    static QIcon iconFor(const SidebarTreeNode *node);
    static QString iconNameFor(const SidebarTreeNode *node);

    void paint(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(
        QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(
        QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    std::optional<SidebarNodeKind> kindOf(const QModelIndex &index) const;
    SidebarTreeNode *nodeOf(const QModelIndex &index) const;
    // Where the name starts, for a row of that kind.
    static int textLeft(std::optional<SidebarNodeKind> kind);

    std::weak_ptr<SidebarPresenterProtocol> m_presenter;
};
