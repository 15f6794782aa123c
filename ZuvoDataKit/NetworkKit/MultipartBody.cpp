/*
 * Builds an upload body in memory: parameters in the map's key order, then files in list order,
 * then the closing boundary. Each file is read whole, so the body takes at least the size of all
 * files together. The first file that fails ends the build with an error, and the part already
 * assembled is dropped.
 */
#include "NetworkKit/MultipartBody.h"

#include "Support/DataKitStrings.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace MultipartBody {

namespace {
const QByteArray crlf = QByteArrayLiteral("\r\n");
}

QByteArray escapedName(const QString &name)
{
    QByteArray out;
    const QByteArray utf8 = name.toUtf8();
    out.reserve(utf8.size());
    // Going byte by byte is enough, since no byte of a multi-byte UTF-8 character equals a quote,
    // CR or LF. A percent sign is not escaped: a"b becomes a%22b, and a name that already holds
    // %22 stays as it is.
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "%22";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\n':
            out += "%0A";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString mimeType(const QString &path)
{
    const QString fallback = QStringLiteral("application/octet-stream");
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "README" and "archive." have no extension; "a.tar.gz" goes on with "gz", and ".png" with
    // "png".
    if (dot < 0 || dot == fileName.size() - 1)
        return fallback;
    // Only the extension decides: content sniffing or whole-name patterns ("README") would
    // give types the server does not expect from a name alone.
    const QString extension = fileName.mid(dot + 1);
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return fallback;
    return type.name();
}

DataKitResult<QByteArray> build(const std::optional<QVariantMap> &parameters, const QString &fileKeyName,
                                const std::optional<QList<QUrl>> &fileURLs, const QString &boundary)
{
    // Nothing below looks for the boundary inside values or files, so the caller must choose one
    // that occurs in neither.
    const QByteArray boundaryBytes = boundary.toUtf8();
    QByteArray body;
    if (parameters) {
        for (auto it = parameters->cbegin(); it != parameters->cend(); ++it) {
            body += "--" + boundaryBytes + crlf;
            body += "Content-Disposition: form-data; name=\"" + escapedName(it.key()) + "\"" + crlf + crlf;
            body += it.value().toString().toUtf8() + crlf;
        }
    }
    if (fileURLs) {
        for (const QUrl &url : *fileURLs) {
            const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
            const QString fileName = QFileInfo(path).fileName();
            QFile file(path);
            // A URL that is not local is refused without being opened; its path serves only to
            // name the file in the message.
            if (!url.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
                //% "The file %1 could not be read."
                return ZuvoDataKitError::custom(
                    ZuvoDataKitError::defaultTitle(),
                    DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_file_unreadable"),
                                              "The file %1 could not be read.")
                        .arg(fileName));
            }
            const QByteArray content = file.readAll();
            // readAll returns whatever it got before an error, so without this check a truncated
            // file would be uploaded as if complete.
            if (file.error() != QFileDevice::NoError) {
                return ZuvoDataKitError::custom(
                    ZuvoDataKitError::defaultTitle(),
                    DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_file_unreadable"),
                                              "The file %1 could not be read.")
                        .arg(fileName));
            }
            body += "--" + boundaryBytes + crlf;
            body += "Content-Disposition: form-data; name=\"" + escapedName(fileKeyName)
                + "\"; filename=\"" + escapedName(fileName) + "\"" + crlf;
            body += "Content-Type: " + mimeType(path).toUtf8() + crlf + crlf;
            body += content + crlf;
        }
    }
    // Written even when there are no parts, in which case the body is just this closing line.
    body += "--" + boundaryBytes + "--" + crlf;
    return body;
}

} // namespace MultipartBody
