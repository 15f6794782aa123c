#pragma once

#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <optional>

// The multipart/form-data body of an attachment upload, byte for byte:
//   for each parameter:  --B CRLF  Content-Disposition: form-data; name="k" CRLF CRLF  v CRLF
//   for each file:       --B CRLF  Content-Disposition: form-data; name="f"; filename="n" CRLF
//                        Content-Type: t CRLF CRLF  bytes CRLF
//   then:                --B-- CRLF
// Names are written as UTF-8 with '"', CR and LF escaped as %22, %0D and %0A, so that a
// file name cannot end its quoted string or add a header line of its own.
namespace MultipartBody {

// Fails when a file cannot be read: a silently missing attachment would look like success.
DataKitResult<QByteArray> build(const std::optional<QVariantMap> &parameters, const QString &fileKeyName,
                                const std::optional<QList<QUrl>> &fileURLs, const QString &boundary);

// The MIME type of a file from its extension; "application/octet-stream" when the
// extension is unknown or there is none.
QString mimeType(const QString &path);

// A name as it may stand between the quotes of a part header.
QByteArray escapedName(const QString &name);

} // namespace MultipartBody
