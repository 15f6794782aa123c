/*
 * Routes context menus and key presses of the list to its two delegates, falling back to QListView
 * only for keys the keyboard delegate declines.
 */
#include "UI/TableViewEditing.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

using namespace Qt::StringLiterals;

TableViewEditing::TableViewEditing(QWidget *parent) : QListView(parent)
{
    setObjectName(u"TableViewEditing"_s);
}

QMenu *TableViewEditing::menuAt(const QPoint &position)
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || !menuDelegate)
        return nullptr;
    return menuDelegate->menu(index.row());
}

void TableViewEditing::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = menuAt(viewport()->mapFrom(this, event->pos())))
        menu->popup(event->globalPos());
    event->accept();
}

void TableViewEditing::keyPressEvent(QKeyEvent *event)
{
    if (!keyboardDelegate) {
        event->accept();
        return;
    }
    const int key = event->key();
    if (!keyboardDelegate->handlesKeyDown(key))
        QListView::keyPressEvent(event);
    else
        event->accept();
    // Tested again because handling the key may have cleared the delegate meanwhile. It is told
    // after the list has reacted, so it sees the resulting selection.
    if (keyboardDelegate)
        keyboardDelegate->didPressKey(key);
}
