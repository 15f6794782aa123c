#pragma once

#include "FakeJiraClient.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A temporary store with the application's model, a fake REST client and a queue: the
// setting every operation test runs in.
class OperationTest : public ::testing::Test
{
protected:
    void SetUp() override;

    ManagedObjectContext &mainContext() { return *m_container->viewContext(); }
    PersistentContainer &container() { return *m_container; }
    QString storePath() const { return m_dir.filePath(QStringLiteral("store.sqlite")); }
    ManagedObjectContext *workerContext() { return m_container->backgroundContext(); }
    void saveMain();

    // Adds the operation to the queue and waits until it has finished and its
    // completion (queued right behind the state change) has run.
    void run(const std::shared_ptr<ConcurrentOperation> &operation);
    // Lets queued blocks run for a while (to show that something does not happen).
    static void settle(int milliseconds = 50);

    // Reads something in the worker context, where the operations wrote it.
    template<class F> auto inWorker(F f)
    {
        decltype(f()) result {};
        workerContext()->performAndWait([&] { result = f(); });
        return result;
    }

    static QByteArray fixture(const QString &name);
    // A search page of copies of the recorded issue with these ids (keys "ZV-<id>").
    static QByteArray searchPage(
        const QList<qint64> &ids, qint64 startAt, qint64 maxResults, std::optional<qint64> total);
    static QByteArray json(const QJsonObject &object);

    FakeJiraClient client;
    OperationQueue queue { 3 };

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

class Issue;

// Issues for the tests, made and found without the issue import.
Issue *makeIssue(qint64 id, ManagedObjectContext &context);
Issue *makeIssue(const QString &key, ManagedObjectContext &context);
Issue *findIssue(qint64 id, ManagedObjectContext &context);

// The completion of a main-view step, recorded.
struct StepReport
{
    int calls = 0;
    std::optional<ZuvoDataKitError> error;
};
