/*
 * Sets up a small Jira site on the HTTP server and builds the chain of operations that reads it.
 * Most answers are made once, when the site is constructed; search pages are made per request from
 * state the handler keeps alive. Issue ids count up from 10001, the first four fifths on the board
 * and the rest in the backlog, and both id lists follow that split. The listening variant starts
 * the server, sets the routes, and only then moves the server to its own thread, an order that
 * keeps the unlocked route table from being changed while it is in use.
 */
#include "FakeJiraSite.h"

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
#include "SampleIssues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {
QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The numbers between the first '(' and the next ')' of the JQL, in one pass.
QList<qint64> idsOfQuery(const QString &jql)
{
    // For "id IN (21, 20)" the comma ends 21 and stores it; 20 is still open when the loop stops
    // at ')' and is stored after it. Without a '(' or a ')' after it the loop does not run and the
    // list is empty.
    QList<qint64> ids;
    const qsizetype open = jql.indexOf(QLatin1Char('('));
    const qsizetype close = open < 0 ? -1 : jql.indexOf(QLatin1Char(')'), open);
    qint64 value = 0;
    bool inNumber = false;
    for (qsizetype i = open + 1; open >= 0 && i < close; ++i) {
        const QChar c = jql[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            value = value * 10 + (c.unicode() - '0');
            inNumber = true;
        } else if (inNumber) {
            ids.append(value);
            value = 0;
            inNumber = false;
        }
    }
    // The closing bracket lies outside the loop's range, so a number right before it is not yet
    // stored.
    if (inNumber)
        ids.append(value);
    return ids;
}

// isLast is true, so the client has no reason to ask for a second page, whatever maxResults says.
QJsonObject agilePage(const QJsonArray &values)
{
    return QJsonObject { { QStringLiteral("values"), values }, { QStringLiteral("startAt"), 0 },
        { QStringLiteral("maxResults"), 50 }, { QStringLiteral("isLast"), true } };
}
} // namespace

// The server is needed only while the routes are set. No handler captures this object, so the
// routes do not depend on its lifetime.
FakeJiraSite::FakeJiraSite(FakeJiraServer &server, int issueCount, const QByteArray &recordedIssue,
    const QByteArray &boardConfiguration, const QByteArray &sprints)
    : m_issueCount(issueCount)
{
    const QString board = QStringLiteral("/rest/agile/1.0/board/%1").arg(boardId);
    server.route(
        "GET", board + QStringLiteral("/configuration"), FakeJiraServer::Answer { 200, boardConfiguration });
    server.route("GET", board + QStringLiteral("/project"),
        FakeJiraServer::Answer { 200,
            compact(agilePage({ QJsonObject { { QStringLiteral("id"), QString::number(projectId) },
                { QStringLiteral("key"), QStringLiteral("ZV") },
                { QStringLiteral("name"), QStringLiteral("Zuvo") } } })) });
    server.route("GET", board + QStringLiteral("/epic"),
        FakeJiraServer::Answer { 200,
            compact(agilePage({ QJsonObject { { QStringLiteral("id"), 7 },
                { QStringLiteral("key"), QStringLiteral("ZV-7") },
                { QStringLiteral("name"), QStringLiteral("Search") },
                { QStringLiteral("done"), false } } })) });
    server.route("GET", board + QStringLiteral("/sprint"), FakeJiraServer::Answer { 200, sprints });
    server.route("GET", QStringLiteral("/rest/api/2/mypermissions"),
        FakeJiraServer::Answer { 200, R"({"permissions":{"CREATE_ISSUES":{"id":"11","key":"CREATE_ISSUES",
                     "name":"Create Issues","type":"PROJECT","havePermission":true}}})" });
    server.route("GET", QStringLiteral("/rest/api/2/issue/createmeta"),
        FakeJiraServer::Answer { 200, R"({"projects":[{"id":"10000","key":"ZV","name":"Zuvo",
                     "issuetypes":[{"id":"1","name":"Bug","subtask":false,"fields":{}}]}]})" });

    QJsonArray boardIssues;
    // The status comes from SampleIssues, which also makes the issues for the search, so both
    // answers draw on one source for an id.
    for (qint64 id : boardIssueIds())
        boardIssues.append(QJsonObject {
            { QStringLiteral("id"), id }, { QStringLiteral("statusId"), SampleIssues::statusId(id) } });
    // Status ids are written as strings here, while the column's own id is a number.
    const auto column = [](int id, const char *name, const QStringList &statuses) {
        return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("name"), QString::fromLatin1(name) },
            { QStringLiteral("statusIds"), QJsonArray::fromStringList(statuses) } };
    };
    const QJsonObject workMode { { QStringLiteral("issuesData"),
                                     QJsonObject { { QStringLiteral("issues"), boardIssues } } },
        { QStringLiteral("sprintsData"), QJsonObject() },
        { QStringLiteral("columnsData"),
            QJsonObject { { QStringLiteral("columns"),
                QJsonArray { column(11, "To Do", { QStringLiteral("1"), QStringLiteral("4") }),
                    column(12, "Done", { QStringLiteral("3"), QStringLiteral("5") }) } } } } };
    server.route("GET", QStringLiteral("/rest/greenhopper/1.0/xboard/work/allData.json"),
        FakeJiraServer::Answer { 200, compact(workMode) });
    QJsonArray backlogIssues;
    for (qint64 id : backlogIssueIds())
        backlogIssues.append(QJsonObject { { QStringLiteral("id"), id } });
    // The backlog column has id 13, apart from the board columns 11 and 12.
    server.route("GET", QStringLiteral("/rest/greenhopper/1.0/xboard/plan/backlog/data.json"),
        FakeJiraServer::Answer { 200,
            compact(QJsonObject { { QStringLiteral("issues"), backlogIssues },
                { QStringLiteral("backlogColumn"), QJsonObject { { QStringLiteral("id"), 13 } } } }) });

    // A recorded search answer gives its first issue and its "names" and "schema"; a
    // recorded issue is used as it is. The rank goes into the board's rank field.
    const QJsonObject recorded = QJsonDocument::fromJson(recordedIssue).object();
    // Text that is not a JSON object parses to an empty object, which is then taken as a single
    // issue without fields.
    const bool isAnswer = recorded.value(QStringLiteral("issues")).isArray();
    const QJsonObject issueTemplate
        = isAnswer ? recorded.value(QStringLiteral("issues")).toArray().first().toObject() : recorded;
    // A missing key at any level gives an empty object and in the end 0, so a configuration
    // without ranking leads to the field name "customfield_0".
    const qint64 rankField = QJsonDocument::fromJson(boardConfiguration)
                                 .object()
                                 .value(QStringLiteral("ranking"))
                                 .toObject()
                                 .value(QStringLiteral("rankCustomFieldId"))
                                 .toInteger();
    // Kept between requests and changed by the search handler without a lock, which works because
    // requests are handled in the server's thread alone.
    struct Search
    {
        SampleIssues issues;
        QJsonObject pageExtras; // "names" and "schema" of a recorded answer
        QString lastJql; // the id list of the last query, read once for all its pages
        QList<qint64> lastIds;
    };
    // Shared because a std::function may be copied: the copies then use one cache, and the state
    // lives as long as a copy of the handler does.
    auto search = std::make_shared<Search>(Search {
        SampleIssues(issueTemplate, QStringLiteral("ZV-"), QStringLiteral("customfield_%1").arg(rankField)),
        {}, {}, {} });
    for (const QString &key : { QStringLiteral("names"), QStringLiteral("schema") }) {
        if (isAnswer && recorded.contains(key))
            search->pageExtras.insert(key, recorded.value(key));
    }
    server.route("POST", QStringLiteral("/rest/api/2/search"), [search](const FakeJiraServer::Request &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString jql = body.value(QStringLiteral("jql")).toString();
        // Read as a JSON string, for example "150". A value of another type, or none, counts as 0.
        const qint64 startAt = body.value(QStringLiteral("startAt")).toString().toLongLong();
        // The pages of one search repeat the same JQL. Parsing it again for each page would make
        // the cost grow with the number of ids times the number of pages.
        if (jql != search->lastJql) {
            search->lastJql = jql;
            search->lastIds = idsOfQuery(jql);
        }
        const QList<qint64> &ids = search->lastIds;
        QJsonArray issues;
        // With 400 ids and startAt 300 the end is the smaller of 400 and 450, so the last page has
        // 100 issues. A startAt past the end gives an empty page, not an error.
        for (qint64 i = startAt; i < qMin<qint64>(ids.size(), startAt + pageSize); ++i)
            issues.append(search->issues.issue(ids[i]));
        QJsonObject page = search->pageExtras;
        page.insert(QStringLiteral("startAt"), startAt);
        page.insert(QStringLiteral("maxResults"), pageSize);
        // The length of the whole id list, not of this page, so a client can tell how much is
        // still to come.
        page.insert(QStringLiteral("total"), ids.size());
        page.insert(QStringLiteral("issues"), issues);
        return FakeJiraServer::Answer { 200, compact(page) };
    });
}

QList<qint64> FakeJiraSite::boardIssueIds() const
{
    QList<qint64> ids;
    // Integer division rounds down: 7 issues give 28 / 5 = 5 on the board, ids 10001 to 10005.
    const int onBoard = m_issueCount * 4 / 5;
    for (int i = 0; i < onBoard; ++i)
        ids.append(10001 + i);
    return ids;
}

QList<qint64> FakeJiraSite::backlogIssueIds() const
{
    QList<qint64> ids;
    // Starts at the same rounded number at which the board's list stops, so no id is missing or in
    // both lists. With 7 issues these are 10006 and 10007. The two expressions have to be changed
    // together.
    for (int i = m_issueCount * 4 / 5; i < m_issueCount; ++i)
        ids.append(10001 + i);
    return ids;
}

QList<std::shared_ptr<ConcurrentOperation>> addFullBoardChain(OperationQueue &queue,
    JiraAPIClientProtocol &client, ManagedObjectContext *workerContext, qint64 boardId,
    MainViewFetchOperation::Completion completion)
{
    using Step = MainViewSyncOperation;
    // These three are created ahead of the list because the hand-over below needs them by their
    // own types to reach their results and setters.
    auto columns
        = FetchColumnsIssueIdsOperation::create(Step::board, client, boardId, workerContext, completion);
    auto backlog
        = FetchBacklogIssueIdsOperation::create(Step::backlog, client, boardId, workerContext, completion);
    auto issues
        = FetchIssuesForIdsOperation::create(Step::issues, client, boardId, workerContext, nullptr, completion);
    // The ids exist only once the column and backlog steps have run, so they are copied when this
    // block runs, not when the chain is built. The captured shared pointers keep the three
    // operations alive until then.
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
    // Ten operations give nine links. They are set before the queue gets the operations, as one
    // already queued could start before its dependency is known.
    for (qsizetype i = 1; i < chain.size(); ++i)
        chain[i]->addDependency(chain[i - 1]);
    queue.addOperations(chain);
    // The caller gets shared ownership and can still look at an operation after the queue has let
    // go of it.
    return chain;
}

SiteAccount::SiteAccount(const QString &hostAndPort)
{
    m_values.webProtocol = QStringLiteral("http://");
    m_values.hostname = hostAndPort;
    m_values.username = QStringLiteral("ada");
    m_values.password = QStringLiteral("secret");
    m_values.accountType = AccountType::server;
    m_values.authenticationType = AuthenticationType::basic;
}

ListeningFakeJiraSite::ListeningFakeJiraSite(int issueCount, const QByteArray &recordedIssue)
{
    // Kept as a flag because a constructor cannot return it; a test should check it before it
    // relies on the site. Listening also comes first because the account below needs the port.
    listening = server.listen();
    site = std::make_unique<FakeJiraSite>(server, issueCount,
        recordedIssue.isEmpty() ? fixture(QStringLiteral("search_issue.json")) : recordedIssue,
        fixture(QStringLiteral("board_configuration.json")), fixture(QStringLiteral("sprints.json")));
    client = std::make_unique<JiraAPIClient>(
        std::make_shared<SiteAccount>(server.hostAndPort()), std::make_shared<URLSession>());
    serverThread.setObjectName(QStringLiteral("FakeJiraSite"));
    // Takes the listening socket along, as it is a child of the server. From here on routes and
    // close() belong to the new thread, while the request log can still be read from this one.
    server.moveToThread(&serverThread);
    serverThread.start();
}

// The server comes back to this thread closed, before its thread ends.
ListeningFakeJiraSite::~ListeningFakeJiraSite()
{
    // The client goes first so that it sends no more requests to a server that is about to close.
    client.reset();
    QThread *home = QThread::currentThread();
    // An object can be moved only from the thread it lives in, so the move has to run over there.
    // The call blocks until it is done; made from the server's own thread it would deadlock.
    QMetaObject::invokeMethod(
        &server,
        [this, home] {
            // Closing before the move deletes the sockets in the thread that used them.
            server.close();
            server.moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    serverThread.quit();
    // A QThread must not be destroyed while it runs, and the members are destroyed right after
    // this body.
    serverThread.wait();
}

QByteArray ListeningFakeJiraSite::fixture(const QString &name)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/operations/") + name);
    // A file that cannot be opened gives an empty array, so a wrong name shows up later as an
    // empty answer and not here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
