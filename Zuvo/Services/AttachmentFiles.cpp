#include "Services/AttachmentFiles.h"

#include "Services/CacheFolder.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace AttachmentFiles {

QString folder(const QString &root)
{
    const QString base = root.isEmpty() ? CacheFolder::applicationCacheFolder() : root;
    return QDir(base).filePath(u"Attachments"_s);
}

QString safeFileName(const QString &fileName)
{
    QString safe;
    safe.reserve(fileName.size());
    for (const QChar character : fileName) {
        if (character == u'/' || character == u'\\' || character == u':' || character.category() == QChar::Other_Control
            || character.category() == QChar::Other_Format)
            safe += u'_';
        else
            safe += character;
    }
    safe = safe.trimmed();
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    if (safe.size() > 200)
        safe = safe.right(200);
    return safe.isEmpty() ? u"attachment"_s : safe;
}

std::optional<QString> localFilePath(qint64 attachmentId, const QString &fileName, const QString &root)
{
    if (fileName.isEmpty() || attachmentId < 0)
        return std::nullopt;
    return QDir(folder(root)).filePath(QString::number(attachmentId) + u'/' + safeFileName(fileName));
}

void removeAll(const QString &root)
{
    const QString attachments = folder(root);
    if (QDir(attachments).exists()) {
        (void)CacheFolder::clear(attachments);
        QDir().rmdir(attachments);
    }
}

} // namespace AttachmentFiles
