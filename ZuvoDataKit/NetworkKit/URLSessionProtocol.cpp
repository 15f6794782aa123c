/*
 * Default upload helpers for sessions: MultipartBody builds the body around a boundary the caller
 * supplies.
 */
#include "NetworkKit/URLSessionProtocol.h"

#include "NetworkKit/MultipartBody.h"

#include <QUuid>

DataKitResult<QByteArray> URLSessionProtocol::createBodyWithParameters(
    const std::optional<QVariantMap> &parameters, const QString &fileKeyName,
    const std::optional<QList<QUrl>> &fileURLs, const QString &boundary)
{
    return MultipartBody::build(parameters, fileKeyName, fileURLs, boundary);
}

QString URLSessionProtocol::generateBoundaryString()
{
    // 9 characters of prefix and 36 of UUID stay below multipart's limit of 70.
    return QStringLiteral("Boundary-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
