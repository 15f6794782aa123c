#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

class QMenu;

// What gives the outline its context menu: the menu for a context click at a point of the
// viewport, or none.
class ZuvoOutlineViewMenuDelegate
{
public:
    virtual ~ZuvoOutlineViewMenuDelegate() = default;
    virtual QMenu *outlineViewMenu(const QPoint &viewportPosition) = 0;
};

// The sidebar's outline: no header, indentation 10, rows drawn as a source list (the
// selection always in its emphasized colour, a border around the row whose context menu is
// open), drags of sidebar rows only.
class SidebarOutlineView final : public QTreeView
{
    Q_OBJECT

public:
    explicit SidebarOutlineView(QWidget *parent = nullptr);

    // Not owned; the view controller, which outlives its view.
    void setMenuDelegate(ZuvoOutlineViewMenuDelegate *delegate) { m_menuDelegate = delegate; }

    // The row shown with a border (while its context menu is open), or none.
    void setBorderedRow(const QModelIndex &index);
    QModelIndex borderedRow() const { return m_borderedRow; }

signals:
    // The current row moved by a key (the arrows, Page Up and Down, Home, End, typing a name).
    void currentRowMovedByKeyboard(const QModelIndex &index);
    // Return, Enter or Space on the current row: it is opened as by a click.
    void rowOpenedByKeyboard(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void drawRow(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    ZuvoOutlineViewMenuDelegate *m_menuDelegate = nullptr;
    QPersistentModelIndex m_borderedRow;
};
