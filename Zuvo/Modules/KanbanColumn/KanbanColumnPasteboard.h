#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// The drag data of board cards: the ids of the dragged issues, in row order, under the
// type "KanbanColumnPasteboardType".
class KanbanColumnPasteboard
{
public:
    static inline const QString type = QStringLiteral("KanbanColumnPasteboardType");
    // More ids than any drag of cards carries: longer data is refused unread.
    static constexpr qsizetype maximumCount = 100000;

    static QByteArray encode(const QList<qint64> &ids);
    // None when the data is not a whole, well-formed list of ids.
    static std::optional<QList<qint64>> decode(const QByteArray &data);

    static void write(const QList<qint64> &ids, QMimeData *pasteboard);
    static bool hasData(const QMimeData *pasteboard);
    static std::optional<QList<qint64>> read(const QMimeData *pasteboard);
};
