#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

// The indexes of the object layer that the store file at the path lists, by name, read on a
// connection of its own.
inline QStringList storeIndexNames(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    QStringList names;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'ZI_%' ORDER BY name",
                           -1, &s, nullptr)
        == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return names;
}
