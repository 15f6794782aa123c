/*
 * Turns a failed store access into the error importers return, logging its details.
 */
#include "Model/ImportError.h"

#include "Support/ZuvoLog.h"

ZuvoDataKitError ImportError::store(const PersistenceError &error)
{
    qCCritical(lcImport, "Store error during import: %s", qUtf8Printable(error.message));
    return ZuvoDataKitError::coreData();
}
