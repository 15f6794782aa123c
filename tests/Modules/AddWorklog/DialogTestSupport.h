#pragma once

#include "../../NetworkKit/RecordingSession.h"

#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The issue detail as the two dialogs see it: the issue it shows, and what they report.
class DialogHost final : public AddWorklogPresenterDelegate, public TimeTrackingSetEstimatePresenterDelegate
{
public:
    Issue *shown = nullptr;
    QStringList calls;

    Issue *issueForAddWorklog() const override { return shown; }
    void addWorklogDidSucceed(const QString &issueKey) override
    {
        calls.append(QStringLiteral("logged ") + issueKey);
    }
    void addWorklogDidFail(const ZuvoDataKitError &error) override
    {
        calls.append(QStringLiteral("failed ") + error.title());
    }
    Issue *issueForSetEstimate() const override { return shown; }
    void setEstimateDidSucceed(qint64 issueId) override
    {
        calls.append(QStringLiteral("estimated %1").arg(issueId));
    }
    void setEstimateDidFail(const ZuvoDataKitError &error) override
    {
        calls.append(QStringLiteral("failed ") + error.title());
    }
};

// Two stored issues, ABC-1 (10001) and ABC-2 (10002), the real REST client of a server
// site at jira.example.com over a session that records every request (and answers "200
// {}" unless told otherwise), and the dialogs' host showing ABC-1.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders {
                m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new")) },
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
        first = Issue::create(10001, context);
        first->setKey(QStringLiteral("ABC-1"));
        second = Issue::create(10002, context);
        second->setKey(QStringLiteral("ABC-2"));
        ASSERT_TRUE(context.save().ok());
        session = std::make_shared<RecordingSession>();
        client = std::make_shared<JiraAPIClient>(FakeAccountManager::basic(), session);
        host = std::make_shared<DialogHost>();
        host->shown = first;
    }

    void TearDown() override
    {
        // The modules' view controllers go on the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        client.reset();
        m_stack.reset();
    }

    // Runs the queued events until the condition holds or two seconds passed.
    static bool waitFor(const std::function<bool()> &condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    static QJsonObject body(const RecordingSession::Recorded &recorded)
    {
        return QJsonDocument::fromJson(recorded.request.httpBody.value_or(QByteArray())).object();
    }

    Issue *first = nullptr;
    Issue *second = nullptr;
    std::shared_ptr<RecordingSession> session;
    std::shared_ptr<JiraAPIClient> client;
    std::shared_ptr<DialogHost> host;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<CoreDataStackController> m_stack;
};
