#pragma once

#include "Accounts/AccountManagerService.h"
#include "FakeJiraServer.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Operations/MainViewFetchOperation.h"

#include <QList>
#include <QThread>

#include <memory>

class ConcurrentOperation;
class JiraAPIClientProtocol;
class OperationQueue;

// A small Jira site served by FakeJiraServer: one board (35) of one project ("ZV") with
// two columns (statuses 1 and 4, 3 and 5), a backlog, sprints, epics, permissions, create
// metadata, and issues 10001.. answered by the search from the ids in its JQL, 150 a page.
// The issues are copies of the recorded one (or of the first of a recorded search
// answer) varied by id (SampleIssues). Each page costs the same however long the id list.
class FakeJiraSite
{
public:
    static constexpr qint64 boardId = 35;
    static constexpr qint64 projectId = 10000;
    static constexpr qint64 pageSize = 150;

    FakeJiraSite(FakeJiraServer &server, int issueCount, const QByteArray &recordedIssue,
        const QByteArray &boardConfiguration, const QByteArray &sprints);

    QList<qint64> boardIssueIds() const; // in the columns
    QList<qint64> backlogIssueIds() const; // in the backlog

private:
    int m_issueCount;
};

// A signed-in server account on the fake site ("ada", Basic authentication over http).
class SiteAccount final : public AccountManagerService
{
public:
    explicit SiteAccount(const QString &hostAndPort);
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override { return m_values; }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    void setCurrentAccount(Account *) override { }

private:
    CurrentAccountValues m_values;
};

// The fake site listening on 127.0.0.1 with a REST client signed in to it, as the chain
// test and the board benchmark use it: the recorded board configuration and sprints of
// the operation fixtures, and recordedIssue (by default the recorded search issue) as the
// template of every issue. The server answers on a thread of its own, as a remote site
// would: the client's answers, delivered on the main thread, never wait behind the making
// of another page.
struct ListeningFakeJiraSite
{
    explicit ListeningFakeJiraSite(int issueCount, const QByteArray &recordedIssue = QByteArray());
    ~ListeningFakeJiraSite();

    static QByteArray fixture(const QString &name); // from the operation fixtures

    bool listening = false;
    FakeJiraServer server;
    QThread serverThread;
    std::unique_ptr<FakeJiraSite> site;
    std::unique_ptr<JiraAPIClient> client;
};

// The full board chain of the main view: configuration, projects, permissions, epics,
// sprints, column ids, backlog ids, the hand-over of the ids, issues, create metadata;
// each step depends on the one before. Returns the operations in order.
QList<std::shared_ptr<ConcurrentOperation>> addFullBoardChain(OperationQueue &queue,
    JiraAPIClientProtocol &client, ManagedObjectContext *workerContext, qint64 boardId,
    MainViewFetchOperation::Completion completion);
