/*
 * Turns a sidebar drag into compact JSON inside mime data and back. make() adds the current
 * process id, toMimeData() stores what encode() writes, and fromMimeData() hands the bytes to
 * decode(), which returns a complete payload or none. The receiver has to ask isFromThisProcess()
 * itself, because decoding accepts any process id.
 */
#include "Modules/Sidebar/SidebarDragPayload.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace {
const QString idsKey = QStringLiteral("nodeIds");
const QString processKey = QStringLiteral("processId");
const QString sourceKey = QStringLiteral("sourceSidebarId");
} // namespace

SidebarDragPayload SidebarDragPayload::make(QStringList nodeIds, QString sourceSidebarId)
{
    SidebarDragPayload payload;
    payload.nodeIds = std::move(nodeIds);
    payload.processId = QCoreApplication::applicationPid();
    payload.sourceSidebarId = std::move(sourceSidebarId);
    return payload;
}

QByteArray SidebarDragPayload::encode() const
{
    // Two nodes give, for example, {"nodeIds":["a","b"],"processId":"412","sourceSidebarId":"s"}.
    QJsonObject object;
    object.insert(idsKey, QJsonArray::fromStringList(nodeIds));
    // As text: a JSON number would round large process ids on some platforms.
    object.insert(processKey, QString::number(processId));
    object.insert(sourceKey, sourceSidebarId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SidebarDragPayload> SidebarDragPayload::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue ids = object.value(idsKey);
    const QJsonValue process = object.value(processKey);
    const QJsonValue source = object.value(sourceKey);
    // A missing key yields an undefined value, which fails these tests just as a wrong type does.
    if (!ids.isArray() || !process.isString() || !source.isString())
        return std::nullopt;
    bool numeric = false;
    SidebarDragPayload payload;
    // Text such as "12x", an empty one or a number beyond the signed 64-bit range sets numeric to
    // false.
    payload.processId = process.toString().toLongLong(&numeric);
    if (!numeric)
        return std::nullopt;
    // One id that is not text rejects the whole payload, so no shortened list comes out; an empty
    // array is accepted.
    for (const QJsonValue &id : ids.toArray()) {
        if (!id.isString())
            return std::nullopt;
        payload.nodeIds.append(id.toString());
    }
    payload.sourceSidebarId = source.toString();
    return payload;
}

std::optional<SidebarDragPayload> SidebarDragPayload::fromMimeData(const QMimeData *mimeData)
{
    if (!mimeData || !mimeData->hasFormat(mimeType))
        return std::nullopt;
    return decode(mimeData->data(mimeType));
}

QMimeData *SidebarDragPayload::toMimeData() const
{
    auto *mimeData = new QMimeData;
    mimeData->setData(mimeType, encode());
    return mimeData;
}

bool SidebarDragPayload::isFromThisProcess() const
{
    return processId == QCoreApplication::applicationPid();
}
