/*
 * Installs the required English translator, then tries the one for the locale's language beside
 * it. The application is the parent of both, so it must exist before install() is called.
 */
#include "Services/Translations.h"

#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

namespace Translations {

bool install(const QString &englishCatalogue)
{
    QCoreApplication *application = QCoreApplication::instance();
    auto *english = new QTranslator(application);
    if (!english->load(englishCatalogue)) {
        qCWarning(lcApp) << "The translation catalogue" << englishCatalogue << "cannot be read";
        delete english;
        return false;
    }
    QCoreApplication::installTranslator(english);

    // "de_AT" gives "de", which leads from ":/i18n/zuvo_en.qm" to ":/i18n/zuvo_de.qm".
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    if (language.isEmpty() || language == QLatin1String("en") || language == QLatin1String("C"))
        return true;
    const QFileInfo englishFile(englishCatalogue);
    const QString localePath = englishFile.path() + QStringLiteral("/zuvo_") + language + QStringLiteral(".qm");
    auto *local = new QTranslator(application);
    // Installed later, so it is asked first; its missing texts fall back to English.
    if (local->load(localePath))
        QCoreApplication::installTranslator(local);
    else
        delete local;
    // A missing local catalogue is no failure, as English is already in place.
    return true;
}

} // namespace Translations
