#pragma once

#include <QList>
#include <QPoint>

class QMimeData;
class QObject;

// What a board column's table hands to its view controller while cards are dragged out
// of it, over it and onto it.
class KanbanColumnTableViewDragDelegate
{
public:
    enum class DropOperation { on, above };

    virtual ~KanbanColumnTableViewDragDelegate() = default;

    // The drag of these rows starts: the data to drag, or none to drag nothing.
    virtual bool writeRows(const QList<int> &rows, QMimeData *pasteboard) = 0;
    // Whether a drop at the row would be taken (as a move); source is the widget the drag
    // came from, null for a drag from another program.
    virtual bool validateDrop(
        const QMimeData *pasteboard, const QObject *source, int row, DropOperation operation)
        = 0;
    virtual bool acceptDrop(
        const QMimeData *pasteboard, const QObject *source, int row, DropOperation operation)
        = 0;
    // Every move of a drag over the table, at the point in the window's coordinates.
    virtual void updateDraggingItems(const QPoint &windowLocation) = 0;
    // A drag that started in the table has ended, dropped or not.
    virtual void draggingSessionEnded() = 0;
};
