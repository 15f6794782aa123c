/*
 * Compares the texts in the source code with the built translation catalogue. A scan of the source
 * folders collects each looked-up id with the English text above it; the fixture loads the
 * catalogue into a translator, and the first test asks that translator for each id and sorts the
 * differences into three lists. The second test goes the program's way instead, installing the
 * catalogue and looking ids up through qtTrId.
 */
#include "Services/Translations.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A C string literal's text: its escapes read.
QString unescaped(const QString &literal)
{
    QString text;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const QChar c = literal.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == literal.size()) {
            text += c;
            continue;
        }
        const QChar next = literal.at(++i);
        // Besides \n and \t the escaped character stands for itself, which covers \" and \\.
        // Numeric escapes such as \x41 are not read: that one would give "x41".
        text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
    }
    return text;
}

// Every id the code looks up, with the English text written before it ("//%" lines), as
// lupdate reads them: the text belongs to the next id that follows it.
QMap<QString, QString> idsInCode()
{
    // The whole line must be the comment, with one quoted text. The group steps over escaped
    // characters in pairs, so \" does not end the text.
    static const QRegularExpression engineering(uR"re(^\s*//%\s*"((?:[^"\\]|\\.)*)"\s*$)re"_s);
    // Finds lookups with a literal id on the same line; an id held in a variable or put on the
    // next line is not seen.
    static const QRegularExpression lookup(uR"re((?:qtTrId|QT_TRID_NOOP)\(\s*"([A-Za-z0-9_.]+)"\s*\))re"_s);
    QMap<QString, QString> ids;
    // The folders come from the build as one string, separated by colons.
    for (const QString &folder : QString::fromUtf8(ZUVO_TRANSLATED_SOURCE_DIRS).split(u':')) {
        QDirIterator files(folder, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Starts empty for each file, so a text at the end of one file cannot reach an id in
            // the next.
            QString pending;
            for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
                if (const auto text = engineering.match(line); text.hasMatch()) {
                    // Texts on several lines are joined without a separator: "Show " followed by
                    // "Sidebar" gives "Show Sidebar".
                    pending += unescaped(text.captured(1));
                    continue;
                }
                auto found = lookup.globalMatch(line);
                while (found.hasNext()) {
                    const QString id = found.next().captured(1);
                    // An id may be looked up in several places with its text at only one of them.
                    // A lookup without text adds the id if it is new but does not wipe out a text
                    // already found; a later text replaces an earlier one.
                    if (!pending.isEmpty() || !ids.contains(id))
                        ids.insert(id, pending);
                    // The text belongs to one id only, so a second lookup on the same line gets
                    // none.
                    pending.clear();
                }
            }
        }
    }
    return ids;
}

class Catalogue : public ::testing::Test
{
protected:
    QTranslator translator;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an empty
    // translator. The translator is asked directly and not installed in the application.
    void SetUp() override { ASSERT_TRUE(translator.load(QString::fromUtf8(ZUVO_CATALOGUE))) << ZUVO_CATALOGUE; }
};

TEST_F(Catalogue, EveryIdOfTheCodeHasItsEnglishTextInTheBuiltCatalogue)
{
    const QMap<QString, QString> ids = idsInCode();
    // Guards against an empty scan: with wrong folders or a broken pattern the lists below would
    // stay empty and the test would pass without checking anything.
    ASSERT_GT(ids.size(), 50);
    QStringList missing;
    QStringList stale;
    QStringList withoutText;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        // Ids are stored without a context, hence the empty first argument.
        const QString translated = translator.translate("", it.key().toUtf8().constData());
        // Tested apart from the other two, so an id without text can be reported as missing as
        // well; without a text to compare it cannot be stale.
        if (it.value().isEmpty())
            withoutText.append(it.key());
        if (translated.isEmpty() || translated == it.key())
            missing.append(it.key());
        else if (!it.value().isEmpty() && translated != it.value())
            stale.append(it.key() + u": \""_s + translated + u"\" in the catalogue, \""_s + it.value() +
                         u"\" in the code"_s);
    }
    EXPECT_TRUE(withoutText.isEmpty()) << "ids without a //% text: " << qPrintable(withoutText.join(u", "_s));
    EXPECT_TRUE(missing.isEmpty()) << "not in the catalogue (run the update_translations target): "
                                   << qPrintable(missing.join(u", "_s));
    EXPECT_TRUE(stale.isEmpty()) << qPrintable(stale.join(u"\n"_s));
}

TEST_F(Catalogue, InstalledItAnswersTheIdsOfTheProgram)
{
    ASSERT_TRUE(Translations::install(QString::fromUtf8(ZUVO_CATALOGUE)));
    // qtTrId returns the id itself when it finds no translation, so comparing with the English
    // text also proves that the catalogue is in use.
    EXPECT_EQ(qtTrId("MainMenuController_show_sidebar"), u"Show Sidebar"_s);
    EXPECT_EQ(qtTrId("ErrorHandler_default_title"), u"Something went wrong"_s);
    EXPECT_FALSE(Translations::install(u"/nonexistent/zuvo_en.qm"_s));
}

} // namespace
