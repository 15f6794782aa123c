/*
 * Puts issue ids into drag data under one format name and reads them back; the byte layout is
 * KanbanColumnPasteboard's, so writing and reading must go through its matching encode and decode.
 */
#include "Modules/Backlog/BacklogPasteboard.h"

#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"

#include <QMimeData>

void BacklogPasteboard::write(const QList<qint64> &ids, QMimeData *pasteboard)
{
    if (pasteboard)
        pasteboard->setData(type, KanbanColumnPasteboard::encode(ids));
}

bool BacklogPasteboard::hasData(const QMimeData *pasteboard)
{
    return pasteboard && pasteboard->hasFormat(type);
}

std::optional<QList<qint64>> BacklogPasteboard::read(const QMimeData *pasteboard)
{
    if (!hasData(pasteboard))
        return std::nullopt;
    return KanbanColumnPasteboard::decode(pasteboard->data(type));
}
