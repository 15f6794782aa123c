/*
 * Gives each test its own container in a temporary directory, loaded in SetUp and reached through
 * one view context. The helpers around context calls record a failure in the running test and,
 * where they return something, hand back a fallback value. The JSON helpers turn fixture files or
 * inline text into Qt's JSON types. context() dereferences the container, so it can be called only
 * after SetUp has made it.
 */
#pragma once

// A fresh store per test and the fixture files of the import tests.

#include "Model/ImportError.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

// The value of a finder's answer; a failed fetch fails the test.
template <class T>
T valueOf(const ImportResult<T> &result)
{
    EXPECT_TRUE(result.ok()) << "import error: " << result.error().description().toStdString();
    // The fallback is null for a pointer type, so a caller has to test the value before using it.
    return result.ok() ? result.value() : T{};
}

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
        auto loaded = m_container->load();
        ASSERT_TRUE(loaded.ok()) << loaded.error().message.toStdString();
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }

    void save()
    {
        auto saved = context().save();
        // ASSERT leaves only this helper; the calling test goes on after a failed save.
        ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
    }

    int count(const QString &entityName)
    {
        auto counted = context().count(FetchRequest(entityName));
        EXPECT_TRUE(counted.ok());
        // No count can be -1, so a comparison with an expected number fails as well.
        return counted.ok() ? counted.value() : -1;
    }

    // Rows of every entity of the model, by entity name.
    QMap<QString, int> countsOfEveryEntity()
    {
        QMap<QString, int> counts;
        for (const EntityDescription &entity : zuvoModel().entities())
            counts.insert(entity.name, count(entity.name));
        return counts;
    }

    static QJsonDocument fixture(const QString &name)
    {
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/import/") + name);
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "missing fixture " << name.toStdString();
        return QJsonDocument::fromJson(file.readAll());
    }

    static QJsonObject object(const char *json)
    {
        QJsonParseError error;
        QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
        if (error.error != QJsonParseError::NoError)
            ADD_FAILURE() << "bad JSON in test: " << error.errorString().toStdString();
        return document.object();
    }

    static QJsonArray array(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).array(); }

private:
    // Declared before the container: members are destroyed in reverse order, so the container is
    // gone before the directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};
