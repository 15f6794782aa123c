#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Sets a store that cannot be opened aside: its file and the files SQLite keeps beside it
// (the log, its index, a rollback journal) are renamed in their folder with the date and
// time, "Zuvo.sqlite" becoming "Zuvo set aside 2026-12-27 06.41.12.sqlite" and its log that
// name with "-wal", so that the set-aside store still opens as a whole and a new one can
// take the store's name. Nothing is deleted; a rename that fails puts back those done
// before it.
class StoreSetAside
{
public:
    struct Result
    {
        bool done = false;
        QStringList renamedTo; // the paths the files have now, the store's own first
        QString error;         // why nothing was set aside
    };

    static Result setAside(const QString &storePath, const QDateTime &now);

    // The name the store's file is given: free in its folder, for this store and its
    // companion files alike.
    static QString setAsideName(const QString &storePath, const QDateTime &now);

    // What SQLite keeps beside a store: "" (the store itself), "-wal", "-shm", "-journal".
    static const QStringList &companionSuffixes();
};
