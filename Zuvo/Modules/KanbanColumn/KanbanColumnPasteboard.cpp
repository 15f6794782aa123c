/*
 * Turns issue ids into bytes for a drag and back: writing encodes them under the type, reading
 * looks for the type and then decodes. Decoding is all or nothing, so a reader gets the ids in the
 * order written or none at all. An empty list is valid and takes 8 bytes, the tag and a count of
 * 0.
 */
#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

// The data: a format tag, the count and the ids, all big-endian.
constexpr quint32 formatTag = 0x5a4b4331; // "ZKC1"
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

} // namespace

QByteArray KanbanColumnPasteboard::encode(const QList<qint64> &ids)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    // Pinned here and in decode, so the bytes don't change with the stream's default version.
    stream.setVersion(streamVersion);
    stream << formatTag << quint32(ids.size());
    for (qint64 id : ids)
        stream << id;
    return data;
}

std::optional<QList<qint64>> KanbanColumnPasteboard::decode(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(streamVersion);
    quint32 tag = 0;
    quint32 count = 0;
    stream >> tag >> count;
    if (stream.status() != QDataStream::Ok || tag != formatTag || count > maximumCount)
        return std::nullopt;
    // The count must account for every byte before memory is reserved for it: 3 ids need exactly 8
    // + 3 * 8 = 32 bytes, and 31 or 33 are refused.
    if (data.size() != qsizetype(2 * sizeof(quint32)) + qsizetype(count) * qsizetype(sizeof(qint64)))
        return std::nullopt;
    QList<qint64> ids;
    ids.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        qint64 id = 0;
        stream >> id;
        ids.append(id);
    }
    if (stream.status() != QDataStream::Ok || !stream.atEnd())
        return std::nullopt;
    return ids;
}

void KanbanColumnPasteboard::write(const QList<qint64> &ids, QMimeData *pasteboard)
{
    if (pasteboard)
        pasteboard->setData(type, encode(ids));
}

bool KanbanColumnPasteboard::hasData(const QMimeData *pasteboard)
{
    return pasteboard && pasteboard->hasFormat(type);
}

std::optional<QList<qint64>> KanbanColumnPasteboard::read(const QMimeData *pasteboard)
{
    if (!hasData(pasteboard))
        return std::nullopt;
    return decode(pasteboard->data(type));
}
