#pragma once

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Operations/MainViewFetchOperation.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteGenerator.h"
#include "Testing/JiraSiteServer.h"

#include <QList>

#include <memory>

class ConcurrentOperation;
class JiraAPIClientProtocol;
class OperationQueue;

// A signed-in Basic account on a site served on 127.0.0.1 ("user0", over http).
class SiteAccount final : public AccountManagerService
{
public:
    SiteAccount(const QString &hostAndPort, AccountType type);
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override { return m_values; }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    void setCurrentAccount(Account *) override { }

private:
    CurrentAccountValues m_values;
};

// A generated site (JiraSiteGenerator: one Scrum board of one project, four fifths of its
// issues in the active sprint's two columns, the rest in the backlog) listening on
// 127.0.0.1 on a thread of its own, with a REST client signed in to it, as the chain test
// and the board benchmark use it.
struct ListeningJiraSite
{
    explicit ListeningJiraSite(int issueCount, JiraSite::Kind kind = JiraSite::Kind::server);
    ~ListeningJiraSite();

    static constexpr qint64 pageSize = 150; // what the client asks for and the site gives
    static JiraSiteGenerator::Options options(int issueCount);
    qint64 boardId() const { return m_options.boardId; }
    qint64 projectId() const { return m_options.projectId; }
    QList<qint64> boardIssueIds() const; // in the columns
    QList<qint64> backlogIssueIds() const; // in the backlog

    bool listening = false;
    std::shared_ptr<JiraSite> site;
    std::unique_ptr<JiraSiteServer> server;
    std::unique_ptr<JiraAPIClient> client;

private:
    JiraSiteGenerator::Options m_options;
};

// The full board chain of the main view: configuration, projects, permissions, epics,
// sprints, column ids, backlog ids, the hand-over of the ids, issues, create metadata;
// each step depends on the one before. Returns the operations in order.
QList<std::shared_ptr<ConcurrentOperation>> addFullBoardChain(OperationQueue &queue,
    JiraAPIClientProtocol &client, ManagedObjectContext *workerContext, qint64 boardId,
    MainViewFetchOperation::Completion completion);
