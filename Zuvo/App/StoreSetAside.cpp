/*
 * Renames a store and its companion files under one shared new base name, so that they still
 * belong together. The new name is chosen first, free for every suffix, then the files are renamed
 * one by one; a failure midway undoes the earlier renames in reverse and returns an error. Finding
 * no file at all is an error too.
 */
#include "App/StoreSetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

const QStringList &StoreSetAside::companionSuffixes()
{
    // The empty suffix comes first, so the store itself is renamed before its companions and leads
    // renamedTo.
    static const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};
    return suffixes;
}

QString StoreSetAside::setAsideName(const QString &storePath, const QDateTime &now)
{
    const QFileInfo store(storePath);
    const QDir folder = store.dir();
    // The C locale keeps the stamp the same under any user locale, and dots replace colons, which
    // Windows forbids in file names.
    const QString stamp = QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString extension = store.suffix().isEmpty() ? QString() : u'.' + store.suffix();
    for (int attempt = 1;; ++attempt) {
        const QString name = store.completeBaseName() + QStringLiteral(" set aside ") + stamp
            + (attempt > 1 ? u' ' + QString::number(attempt) : QString()) + extension;
        // A leftover "-wal" alone makes a name taken; the second attempt then ends in "06.41.12
        // 2.sqlite".
        const bool taken = std::any_of(companionSuffixes().cbegin(), companionSuffixes().cend(),
                                       [&](const QString &suffix) { return folder.exists(name + suffix); });
        if (!taken)
            return folder.filePath(name);
    }
}

StoreSetAside::Result StoreSetAside::setAside(const QString &storePath, const QDateTime &now)
{
    Result result;
    const QString target = setAsideName(storePath, now);
    QList<std::pair<QString, QString>> renamed;
    for (const QString &suffix : companionSuffixes()) {
        const QString from = storePath + suffix;
        // exists() follows links, so a dangling link needs the second test to be renamed too.
        if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
            continue;
        const QString to = target + suffix;
        // A folder where the store should be is set aside as well (QFile renames only files).
        const bool moved = QFileInfo(from).isDir() ? QDir().rename(from, to) : QFile::rename(from, to);
        if (!moved) {
            for (auto it = renamed.crbegin(); it != renamed.crend(); ++it) {
                if (QFileInfo(it->second).isDir())
                    QDir().rename(it->second, it->first);
                else
                    QFile::rename(it->second, it->first);
            }
            //% "“%1” could not be renamed."
            result.error = qtTrId("StoreSetAside_rename_failed").arg(QDir::toNativeSeparators(from));
            return result;
        }
        renamed.append({from, to});
        result.renamedTo.append(to);
    }
    if (renamed.isEmpty()) {
        //% "There is no store file at “%1” to set aside."
        result.error = qtTrId("StoreSetAside_nothing").arg(QDir::toNativeSeparators(storePath));
        return result;
    }
    result.done = true;
    return result;
}
