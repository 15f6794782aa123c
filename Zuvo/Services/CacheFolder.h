#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Emptying the application's own cache folder (QStandardPaths::CacheLocation, which is
// "<cache>/<organisation>/<application>", never the user's whole cache folder).
namespace CacheFolder {

QString applicationCacheFolder();

struct Result
{
    int removed = 0;
    QStringList failed; // the items that could not be removed
};

// Removes every item in the folder, hidden ones too, and leaves the folder. A folder's
// contents go with it; a symbolic link is removed, never what it points to. An item that
// cannot be removed is skipped and the next one tried. The folder must be a real folder
// other than the root and the home folder; otherwise nothing is touched. `remove` is the
// removal of one item (files, links and folders); the default removes it from disk.
Result clear(const QString &folder, const std::function<bool(const QString &path)> &remove = {});

} // namespace CacheFolder
