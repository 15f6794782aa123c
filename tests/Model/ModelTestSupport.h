/*
 * Gives model tests a SQLite store in a temporary folder and ways to feed it JSON. SetUp() loads
 * the container, tests work in its view context, and save() writes their changes to the file at
 * storePath(). The JSON helpers need no store and are static.
 */
#pragma once

#include "Model/ZuvoModel.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "LogLines.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A fresh store of the Zuvo model per test, and the fixtures of tests/fixtures/model.
class ModelTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can rely on a loaded
    // container. A subclass with its own SetUp() must call this one first.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(
            zuvoModel(), m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
        auto loaded = m_container->load();
        ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }
    PersistentContainer &container() { return *m_container; }
    QString storePath() const { return m_dir.filePath(QStringLiteral("Zuvo.sqlite")); }

    int count(const QString &entityName)
    {
        // A failed count gives -1, which can equal no expected number of rows.
        auto counted = context().count(FetchRequest(entityName));
        EXPECT_TRUE(counted.ok());
        return counted.valueOr(-1);
    }

    void save()
    {
        auto saved = context().save();
        // ASSERT leaves only this helper: the calling test runs on after a failed save.
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
    }

    static QJsonDocument fixture(const QString &name)
    {
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/model/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(name);
        return document;
    }

    // Inline JSON of a test case.
    static QJsonObject json(const char *text)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
        return document.object();
    }
    static QJsonArray jsonArray(const char *text)
    {
        return QJsonDocument::fromJson(QByteArray(text)).array();
    }

private:
    // Declared before the container so that it is destroyed after it: the folder is removed once
    // the store is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};
