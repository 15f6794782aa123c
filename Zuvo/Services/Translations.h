#pragma once

#include <QString>

// The program's translation catalogue (id-based): English, built from the texts of the
// code, and the locale's own catalogue over it when there is one.
namespace Translations {

// The catalogue embedded in the program.
inline const QString embeddedCatalogue = QStringLiteral(":/i18n/zuvo_en.qm");

// Loads the catalogue at the path (and "zuvo_<language>.qm" beside it for the locale's
// language, when present) into the application. False when the English one cannot be read.
bool install(const QString &englishCatalogue = embeddedCatalogue);

} // namespace Translations
