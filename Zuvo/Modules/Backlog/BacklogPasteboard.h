#pragma once

#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// The drag data of backlog rows: the ids of the dragged issues, in drag order, under the
// type "BacklogPasteboardType", in the board cards' encoding.
class BacklogPasteboard
{
public:
    static inline const QString type = QStringLiteral("BacklogPasteboardType");

    static void write(const QList<qint64> &ids, QMimeData *pasteboard);
    static bool hasData(const QMimeData *pasteboard);
    // None when the data is not a whole, well-formed list of ids.
    static std::optional<QList<qint64>> read(const QMimeData *pasteboard);
};
