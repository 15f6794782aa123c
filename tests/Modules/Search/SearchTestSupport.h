#pragma once

#include "FakeJiraClient.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Modules/Search/SearchProtocols.h"
#include "Store/CoreDataStackController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The fixture store and doubles of the search and Smartbar tests, in a namespace of their
// own so that they never meet the other modules' doubles in the one test program.
namespace SearchTesting {

// A store of its own, made current for the modules, and the recording REST client.
class SearchStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders { m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new")) },
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        CoreDataStackController::setCurrent(m_stack.get());
        client = std::make_shared<FakeJiraClient>();
    }

    void TearDown() override
    {
        // Answers still queued run against this store: they go first.
        QCoreApplication::processEvents();
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    ManagedObjectContext &main() { return *m_stack->mainManagedObjectContext(); }

    void save()
    {
        const auto saved = main().save();
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
    }

    Issue *issue(qint64 id, const QString &key, const QString &summary)
    {
        auto *made = Issue::insertNew(main());
        made->setId(id);
        made->setKey(key);
        made->setSummary(summary);
        return made;
    }

    // Five issues: a summary with accents, an epic's name, an assignee's name and a key
    // to find them by, and one whose description alone holds "wibble".
    void fillFixture()
    {
        auto *epic = Epic::insertNew(main());
        epic->setId(900);
        epic->setName(QStringLiteral("Ärger mit Anmeldung"));
        auto *zoe = User::insertNew(main());
        zoe->setDisplayName(QStringLiteral("Zoë Müller"));
        zoe->setName(QStringLiteral("zoe"));
        issue(1, QStringLiteral("ZV-1"), QStringLiteral("Crash beim Öffnen"));
        issue(2, QStringLiteral("ZV-2"), QStringLiteral("Login fails on Café Wi-Fi"))->setEpic(epic);
        issue(3, QStringLiteral("ZV-3"), QStringLiteral("Menu is slow"))->setAssignee(zoe);
        issue(4, QStringLiteral("ZV-12"), QStringLiteral("Export the report"));
        issue(5, QStringLiteral("OPS-7"), QStringLiteral("Rotate keys"))->setExplanation(QStringLiteral("wibble"));
        save();
    }

    QStringList keys(const QList<Issue *> &issues) const
    {
        QStringList list;
        for (const Issue *i : issues)
            list.append(i ? i->key() : QStringLiteral("<null>"));
        return list;
    }

    // The keys of the issues that carry the flag, sorted.
    QStringList flagged(const char *flag)
    {
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(Predicate::fromFormat(QString::fromLatin1(flag) + QStringLiteral(" = 1")));
        QStringList list = keys(main().fetch<Issue>(request).valueOr({}));
        list.sort();
        return list;
    }

    // A search answer of issues made from the recorded one: (id, key, summary).
    static QByteArray searchAnswer(const QList<std::tuple<qint64, QString, QString>> &issues)
    {
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/operations/search_issue.json"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject recorded = QJsonDocument::fromJson(file.readAll()).object();
        QJsonArray array;
        for (const auto &[id, key, summary] : issues) {
            QJsonObject issue = recorded;
            issue.insert(QStringLiteral("id"), QString::number(id));
            issue.insert(QStringLiteral("key"), key);
            QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
            fields.insert(QStringLiteral("summary"), summary);
            issue.insert(QStringLiteral("fields"), fields);
            array.append(issue);
        }
        return QJsonDocument(QJsonObject { { QStringLiteral("startAt"), 0 }, { QStringLiteral("maxResults"), 150 },
                                 { QStringLiteral("total"), array.size() }, { QStringLiteral("issues"), array } })
            .toJson(QJsonDocument::Compact);
    }

    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > milliseconds)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // The jql of each search request, in order.
    QStringList searched() const
    {
        QStringList list;
        for (const FakeJiraClient::Call &call : client->calls(QStringLiteral("search")))
            list.append(call.arguments.value(0));
        return list;
    }

    std::shared_ptr<FakeJiraClient> client;
    std::unique_ptr<CoreDataStackController> m_stack;

private:
    QTemporaryDir m_dir;
};

} // namespace SearchTesting
