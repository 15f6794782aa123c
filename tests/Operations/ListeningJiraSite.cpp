/*
 * Serves a generated site over HTTP to a client signed in to it, and builds the chain of
 * operations that loads a whole board. The constructor makes the data, starts the server and then
 * points the client at the server's address. The options that shaped the data are kept, and from
 * them come the ids expected on the board and in the backlog. addFullBoardChain() needs none of
 * this state: it works with the client and board id it is given.
 */
#include "ListeningJiraSite.h"

#include "NetworkKit/URLSession.h"
#include "Operations/BlockOperation.h"
#include "Operations/FetchBacklogIssueIdsOperation.h"
#include "Operations/FetchBoardConfigurationOperation.h"
#include "Operations/FetchBoardEpicsOperation.h"
#include "Operations/FetchBoardPermissionsOperation.h"
#include "Operations/FetchBoardProjectsCreateMetaOperation.h"
#include "Operations/FetchBoardProjectsOperation.h"
#include "Operations/FetchBoardSprintsOperation.h"
#include "Operations/FetchColumnsIssueIdsOperation.h"
#include "Operations/FetchIssuesForIdsOperation.h"
#include "Operations/OperationQueue.h"

SiteAccount::SiteAccount(const QString &hostAndPort, AccountType type)
{
    m_values.webProtocol = QStringLiteral("http://");
    m_values.hostname = hostAndPort;
    // A cloud account signs in with an e-mail address, a server one with a bare name. The password
    // is the generator's own, so it is not written down a second time here.
    m_values.username = type == AccountType::cloud ? QStringLiteral("user0@example.com") : QStringLiteral("user0");
    m_values.password = JiraSiteGenerator::password();
    m_values.accountType = type;
    m_values.authenticationType = AuthenticationType::basic;
}

JiraSiteGenerator::Options ListeningJiraSite::options(int issueCount)
{
    JiraSiteGenerator::Options options;
    options.issues = issueCount;
    return options;
}

ListeningJiraSite::ListeningJiraSite(int issueCount, JiraSite::Kind kind)
    : m_options(options(issueCount))
{
    JiraSite::Options siteOptions;
    siteOptions.kind = kind;
    // The site gives at most pageSize issues per search page, so a search finding more than 150
    // has to follow further pages.
    siteOptions.maximumSearchResults = int(pageSize);
    // The clock stands still at the generator's time, held as a copy, so the site's time does not
    // depend on when the test runs.
    siteOptions.clock = [now = m_options.now] { return now; };
    site = std::make_shared<JiraSite>(JiraSiteGenerator::make(m_options), siteOptions);
    server = std::make_unique<JiraSiteServer>(site);
    // A server that fails to listen does not stop the construction; callers should check listening
    // before they use the client.
    listening = server->listen();
    client = std::make_unique<JiraAPIClient>(
        std::make_shared<SiteAccount>(server->hostAndPort(), kind == JiraSite::Kind::cloud ? AccountType::cloud
                                                                                          : AccountType::server),
        std::make_shared<URLSession>());
}

ListeningJiraSite::~ListeningJiraSite()
{
    // The client goes before the server it talks to. The site is shared, so a copy held elsewhere
    // outlives both.
    client.reset();
    server.reset();
}

QList<qint64> ListeningJiraSite::boardIssueIds() const
{
    QList<qint64> ids;
    // The board has the first ids, its share cut down to a whole number: 10 issues with a share of
    // 0.8 give firstIssueId + 0 to + 7. backlogIssueIds() starts at the same product, here + 8, so
    // the lists neither overlap nor leave a gap.
    const int onBoard = int(m_options.issues * m_options.onBoard);
    for (int i = 0; i < onBoard; ++i)
        ids.append(m_options.firstIssueId + i);
    return ids;
}

QList<qint64> ListeningJiraSite::backlogIssueIds() const
{
    QList<qint64> ids;
    for (int i = int(m_options.issues * m_options.onBoard); i < m_options.issues; ++i)
        ids.append(m_options.firstIssueId + i);
    return ids;
}

QList<std::shared_ptr<ConcurrentOperation>> addFullBoardChain(OperationQueue &queue,
    JiraAPIClientProtocol &client, ManagedObjectContext *workerContext, qint64 boardId,
    MainViewFetchOperation::Completion completion)
{
    using Step = MainViewSyncOperation;
    auto columns
        = FetchColumnsIssueIdsOperation::create(Step::board, client, boardId, workerContext, completion);
    auto backlog
        = FetchBacklogIssueIdsOperation::create(Step::backlog, client, boardId, workerContext, completion);
    auto issues
        = FetchIssuesForIdsOperation::create(Step::issues, client, boardId, workerContext, nullptr, completion);
    // The ids exist only once columns and backlog have run, so they are copied when this block
    // runs, not while the chain is built. The captured pointers keep the three operations alive
    // for it.
    auto handOver = BlockOperation::create([columns, backlog, issues] {
        issues->setIssueIdsPerStatusForColumns(columns->issueIdsPerStatus());
        issues->setIssueIdsInBoardToFetch(columns->issueIdsInColumn());
        issues->setIssueIdsInBacklogToFetch(backlog->issueIdsInBacklog());
    });
    const QList<std::shared_ptr<ConcurrentOperation>> chain = {
        FetchBoardConfigurationOperation::create(
            Step::boardConfiguration, client, boardId, workerContext, completion),
        FetchBoardProjectsOperation::create(Step::boardProjects, client, boardId, workerContext, completion),
        FetchBoardPermissionsOperation::create(Step::permissions, client, boardId, workerContext, completion),
        FetchBoardEpicsOperation::create(Step::boardEpics, client, boardId, workerContext, completion),
        FetchBoardSprintsOperation::create(Step::boardSprints, client, boardId, workerContext, completion),
        columns,
        backlog,
        handOver,
        issues,
        FetchBoardProjectsCreateMetaOperation::create(
            Step::createMeta, client, boardId, workerContext, completion),
    };
    // Each step waits for the one before, which puts the hand-over after both id lists and ahead
    // of the issues.
    for (qsizetype i = 1; i < chain.size(); ++i)
        chain[i]->addDependency(chain[i - 1]);
    // Queued only once linked, as an operation might otherwise start before its dependency is set.
    queue.addOperations(chain);
    return chain;
}
