/*
 * Resolves a translation id to display text, treating an empty or unchanged lookup result as a
 * missing translation.
 */
#include "Support/DataKitStrings.h"

#include <QCoreApplication>

namespace DataKitStrings {

QString localized(const char *id, const char *englishText)
{
    const QString translated = qtTrId(id);
    if (translated.isEmpty() || translated == QLatin1String(id))
        return QString::fromUtf8(englishText);
    return translated;
}

} // namespace DataKitStrings
