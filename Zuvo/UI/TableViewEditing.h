#pragma once

#include "UI/TableViewKeyboardDelegate.h"
#include "UI/TableViewMenuDelegate.h"
#include "UI/WeakDelegate.h"

#include <QListView>

// A list (a board column) that hands its context menu and its key presses to delegates.
// Without a keyboard delegate it ignores every key, the arrows too; a key the delegate does
// not take gets the list's own handling.
class TableViewEditing : public QListView
{
    Q_OBJECT

public:
    explicit TableViewEditing(QWidget *parent = nullptr);

    WeakDelegate<TableViewMenuDelegate> menuDelegate;
    WeakDelegate<TableViewKeyboardDelegate> keyboardDelegate;

    // The menu for a click at `position` (viewport coordinates): the delegate's for the
    // row there; none below the last row or without a delegate.
    QMenu *menuAt(const QPoint &position);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
