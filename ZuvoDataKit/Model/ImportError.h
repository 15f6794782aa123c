#pragma once

#include "Persistence/PersistenceError.h"
#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QString>

// The result of a finder or reader of the entity classes. A refused JSON object gives
// `parsing`; a fetch that failed gives `coreData` and stops the import, so that a stored
// object is never taken for a missing one and created twice.
template<class T> using ImportResult = Result<T, ZuvoDataKitError>;

namespace ImportError {

inline ZuvoDataKitError parsing()
{
    return ZuvoDataKitError::parsing();
}

// Logs the store's message (it is for the log only) and gives `coreData`.
ZuvoDataKitError store(const PersistenceError &error);

inline ZuvoDataKitError custom(QString title, QString description)
{
    return ZuvoDataKitError::custom(std::move(title), std::move(description));
}

} // namespace ImportError
