#pragma once

#include "Support/Result.h"

#include <QString>

// What went wrong in the object layer. The message is for logs and error sheets.
struct PersistenceError
{
    enum class Code {
        None,
        OpenFailed,        // the store file could not be opened or created
        Corrupt,           // the file is not a store, or is damaged
        ReadOnly,          // the store can be read but not written
        NewerVersion,      // the file was written by a newer schema than this program knows
        SqlError,          // a statement failed (read-only, locked, ...)
        DiskFull,          // the disk holds no more: nothing changed, and nothing can be written
        InvalidFetch,      // the fetch request names an unknown entity or key
        InvalidPredicate,  // predicate text that cannot be parsed or does not fit the entity
        Conflict,          // a save would overwrite what another context saved since it read it
    };

    Code code = Code::None;
    QString message;

    static PersistenceError make(Code code, QString message) { return {code, std::move(message)}; }
};

template <class T>
using PersistenceResult = Result<T, PersistenceError>;
