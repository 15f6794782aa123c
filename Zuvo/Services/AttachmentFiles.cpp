#include "Services/AttachmentFiles.h"

#include "Services/CacheFolder.h"

#include <QDir>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace AttachmentFiles {

namespace {

// The most bytes a file system takes in one name.
constexpr qsizetype maximumNameBytes = 255;
// An extension longer than this is no extension worth keeping whole.
constexpr qsizetype maximumExtensionBytes = 32;

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of `text` that takes at most `bytes` bytes in UTF-8 and ends between two
// characters as a reader sees them (an accent stays with its letter, a surrogate pair stays
// whole); between two code points when not even the first character fits.
QString startWithin(const QString &text, qsizetype bytes)
{
    qsizetype end = 0;
    qsizetype used = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = graphemes.toNextBoundary(); next > 0; next = graphemes.toNextBoundary()) {
        used += utf8Size(QStringView(text).sliced(end, next - end));
        if (used > bytes)
            break;
        end = next;
    }
    if (end == 0) {
        used = 0;
        while (end < text.size()) {
            const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
            const qsizetype step = pair ? 2 : 1;
            used += utf8Size(QStringView(text).sliced(end, step));
            if (used > bytes)
                break;
            end += step;
        }
    }
    return text.left(end);
}

} // namespace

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
    if (utf8Size(safe) > maximumNameBytes) {
        // Cut by what the name takes on disk, keeping the start of the name and its extension.
        const qsizetype dot = safe.lastIndexOf(u'.');
        const QString extension = dot > 0 && utf8Size(QStringView(safe).sliced(dot)) <= maximumExtensionBytes
            ? safe.sliced(dot) : QString();
        safe = startWithin(safe.left(safe.size() - extension.size()), maximumNameBytes - utf8Size(extension)) + extension;
    }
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
