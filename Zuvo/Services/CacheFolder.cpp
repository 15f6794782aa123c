/*
 * Empties a folder by removing its direct children one by one, each counted as removed or listed
 * as failed. Paths that must stay are refused before anything is listed.
 */
#include "Services/CacheFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace CacheFolder {

namespace {
bool removeItem(const QString &path)
{
    const QFileInfo info(path);
    // isDir() follows a link, so a link to a folder has to be caught first and removed as a file.
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    // QDir::removeRecursively removes links inside without following them.
    return QDir(path).removeRecursively();
}
} // namespace

QString applicationCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

Result clear(const QString &folder, const std::function<bool(const QString &path)> &remove)
{
    Result result;
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || info.isSymLink())
        return result;
    // Links and ".." are resolved before the comparison, so "/usr/.." is refused as the root.
    const QString canonical = info.canonicalFilePath();
    if (canonical == QDir::rootPath() || canonical == QFileInfo(QDir::homePath()).canonicalFilePath())
        return result;

    const QDir dir(canonical);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (remove ? remove(path) : removeItem(path))
            ++result.removed;
        else
            result.failed.append(path);
    }
    return result;
}

} // namespace CacheFolder
