#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;

// What a drag of sidebar rows carries under "SidebarPasteboardType": the ids of the dragged
// nodes and where the drag started (the process and the sidebar), so that a drop in any
// sidebar of the program moves exactly the dragged nodes.
class SidebarDragPayload
{
public:
    static inline const QString mimeType = QStringLiteral("SidebarPasteboardType");

    QStringList nodeIds;
    qint64 processId = 0;
    QString sourceSidebarId;

    // A drag of these nodes from this process.
    static SidebarDragPayload make(QStringList nodeIds, QString sourceSidebarId);

    QByteArray encode() const;
    // Nothing for data of another shape.
    static std::optional<SidebarDragPayload> decode(const QByteArray &data);
    // Nothing when the data does not offer the sidebar's type, or holds something else.
    static std::optional<SidebarDragPayload> fromMimeData(const QMimeData *mimeData);
    // New mime data holding the payload; the caller owns it.
    QMimeData *toMimeData() const;

    // Node ids name nodes of this process's store only.
    bool isFromThisProcess() const;
};
