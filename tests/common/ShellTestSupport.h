#pragma once

// What the application shell's tests share: readable Qt values in failure messages, and
// the program's translation catalogue (ZUVO_CATALOGUE) installed for the whole test
// program, so that widgets show their English texts as the program does.

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

#ifdef ZUVO_CATALOGUE
class CatalogueEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto *translator = new QTranslator(QCoreApplication::instance());
        ASSERT_TRUE(translator->load(QStringLiteral(ZUVO_CATALOGUE))) << ZUVO_CATALOGUE;
        QCoreApplication::installTranslator(translator);
    }
};
#endif
