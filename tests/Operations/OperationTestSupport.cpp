/*
 * Sets up a temporary store for the operation tests and gives them the means to run an operation,
 * build server answers and make or find issues. SetUp() must succeed before a test touches a
 * context, since the container is made there. Answers are built from recorded files, while the
 * issue helpers write to the context they are given and leave the saving to the caller.
 */
#include "OperationTestSupport.h"

#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Operations/StoreQueries.h"

#include <QFile>
#include <QJsonDocument>

void OperationTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_container
        = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
    const auto loaded = m_container->load();
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
}

void OperationTest::saveMain()
{
    const auto saved = mainContext().save();
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
}

void OperationTest::run(const std::shared_ptr<ConcurrentOperation> &operation)
{
    queue.addOperation(operation);
    // The limit only ends the wait for a stuck operation. The ASSERT then leaves this function,
    // not the test that called it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return operation->isFinished(); }, 10000));
    settle(10);
}

void OperationTest::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
}

QByteArray OperationTest::fixture(const QString &name)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/operations/") + name);
    // A non-fatal failure, because a fatal one cannot be used in a function that returns a value.
    // The caller then gets an empty array.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << qPrintable(name);
    return file.readAll();
}

QByteArray OperationTest::searchPage(
    const QList<qint64> &ids, qint64 startAt, qint64 maxResults, std::optional<qint64> total)
{
    const QJsonObject recorded
        = QJsonDocument::fromJson(fixture(QStringLiteral("search_issue.json"))).object();
    QJsonArray issues;
    for (const qint64 id : ids) {
        QJsonObject issue = recorded;
        issue.insert(QStringLiteral("id"), QString::number(id));
        issue.insert(QStringLiteral("key"), QStringLiteral("ZV-%1").arg(id));
        issues.append(issue);
    }
    QJsonObject page { { QStringLiteral("startAt"), startAt }, { QStringLiteral("maxResults"), maxResults },
        { QStringLiteral("issues"), issues } };
    // Without a total the key is left out altogether, not written as null.
    if (total)
        page.insert(QStringLiteral("total"), *total);
    return json(page);
}

QByteArray OperationTest::json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Issue *makeIssue(qint64 id, ManagedObjectContext &context)
{
    Issue *issue = Issue::insertNew(context);
    issue->setId(id);
    return issue;
}

Issue *makeIssue(const QString &key, ManagedObjectContext &context)
{
    Issue *issue = Issue::insertNew(context);
    issue->setKey(key);
    return issue;
}

Issue *findIssue(qint64 id, ManagedObjectContext &context)
{
    // A failed lookup comes back as null, without its error.
    return StoreQueries::issue(id, context).valueOr(nullptr);
}
