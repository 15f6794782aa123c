/*
 * Drives a JiraAPIClient against a recording session and a fake account, so each test can inspect
 * the requests the client built. A test usually makes a call, reads the recorded request at once,
 * then runs the main loop until the completion lands in the fixture's list of deliveries. Request
 * counts can therefore be checked straight after a call, while results and errors need a wait
 * first. Tests of refused calls rely on both halves: the request count stays put, yet a completion
 * with an error still arrives. Account values are changed in place between calls to switch the
 * site kind, the host or the way of signing.
 */
#include "NetworkKit/JiraAPIClient.h"

#include "NetworkKit/HTTPCookieStorage.h"
#include "QtPrinters.h"
#include "RecordingSession.h"
#include "Support/DateFormatter.h"
#include "Support/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

namespace {

// Decodes as UTF-8, which matters for literals outside ASCII such as the password with "ä" in
// currentUserVariants.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds the URL from the name without looking at the disk, so a test can also name a file that
// does not exist, as the attachment test does.
QUrl fixtureURL(const char *name)
{
    return QUrl::fromLocalFile(QStringLiteral(ZUVO_FIXTURES_DIR "/network/") + s(name));
}

// The arguments of one completion, copied because the callback receives them by reference and the
// checks run after it has returned.
struct Delivery
{
    std::optional<QByteArray> data;
    std::optional<URLResponse> response;
    std::optional<ZuvoDataKitError> error;
    // The thread the completion ran on, taken inside the callback.
    QThread *thread = nullptr;
};

// GoogleTest builds a new fixture for each test, so recorded requests, account changes and
// deliveries do not carry over from one test to the next.
class JiraAPIClientTest : public ::testing::Test
{
protected:
    // Session and account must stay declared above the client: members are initialised in
    // declaration order, and the client's initialiser uses both.
    std::shared_ptr<RecordingSession> session = std::make_shared<RecordingSession>();
    std::shared_ptr<FakeAccountManager> account = FakeAccountManager::basic();
    JiraAPIClient client{account, session};
    // Holds completions in order of arrival. It has no lock, so it relies on completions running
    // on the main thread, even for calls made from a worker.
    QList<Delivery> deliveries;

    // Completions still queued refer to this fixture: let them run before it goes.
    void TearDown() override { QCoreApplication::sendPostedEvents(); }

    // Each returned block captures the fixture itself and appends to the same list, so one test
    // can pass a fresh block to every call and later find the results by index.
    JiraAPICompletionBlock record()
    {
        return [this](const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                      const std::optional<ZuvoDataKitError> &error) {
            deliveries.append({data, response, error, QThread::currentThread()});
        };
    }

    // Runs the main loop until `count` completions have arrived.
    bool waitForDeliveries(int count = 1)
    {
        // The count covers the whole test so far, not just the latest call: after one delivery has
        // been seen, waiting for the next takes 2. Gives false if the total is not reached within
        // 5000 ms.
        return QTest::qWaitFor([&] { return deliveries.size() >= count; }, 5000);
    }

    // Gives an empty object when the last request has no body, and also when its body is not a
    // JSON object.
    QJsonObject lastBody() const
    {
        const auto body = session->last().request.httpBody;
        return body ? QJsonDocument::fromJson(*body).object() : QJsonObject();
    }
};

// Goes through a table of operations and compares method, host and full URL. Bodies are not looked
// at here, so a new operation with an interesting body needs a test of its own as well.
TEST_F(JiraAPIClientTest, everyOperationSendsItsRequest)
{
    using Call = std::function<void(JiraAPIClient &, JiraAPICompletionBlock)>;
    struct Row
    {
        // Goes into the failure trace, since the rows share the same assertions.
        const char *name;
        Call call;
        const char *method;
        // Null skips the comparison of the whole URL; the permissions row uses that and has its
        // query checked after the loop.
        const char *pathAndQuery;
    };
    // The permissions row has to stay last, because the check after the loop reads the session's
    // last request. Expected queries are written in encoded form, such as "active%2Cfuture" for a
    // list of two states.
    const Row rows[] = {
        {"projects", [](auto &c, auto b) { c.projects(b); }, "GET", "/rest/api/2/project"},
        {"projectStatuses", [](auto &c, auto b) { c.projectStatuses(3, b); }, "GET", "/rest/api/2/project/3/statuses"},
        {"findAssignableUsersPerProject", [](auto &c, auto b) { c.findAssignableUsers(s("AB"), std::nullopt, b); }, "GET",
         "/rest/api/2/user/assignable/multiProjectSearch?projectKeys=AB&maxResults=1000"},
        {"boards", [](auto &c, auto b) { c.boards(50, b); }, "GET", "/rest/agile/1.0/board?startAt=50"},
        {"rapidViews", [](auto &c, auto b) { c.rapidViews(b); }, "GET", "/rest/greenhopper/1.0/rapidviews/list"},
        {"boardConfiguration", [](auto &c, auto b) { c.boardConfiguration(4, b); }, "GET",
         "/rest/agile/1.0/board/4/configuration"},
        {"boardProjects", [](auto &c, auto b) { c.boardProjects(4, 0, b); }, "GET",
         "/rest/agile/1.0/board/4/project?startAt=0&maxResults=150&state=active%2Cfuture"},
        {"boardEpics", [](auto &c, auto b) { c.boardEpics(4, 1, b); }, "GET",
         "/rest/agile/1.0/board/4/epic?startAt=1&maxResults=150&state=active%2Cfuture"},
        {"boardSprints", [](auto &c, auto b) { c.boardSprints(4, 2, b); }, "GET",
         "/rest/agile/1.0/board/4/sprint?startAt=2&maxResults=150&state=active%2Cfuture"},
        {"boardIssues", [](auto &c, auto b) { c.boardIssues(4, b); }, "GET",
         "/rest/greenhopper/1.0/xboard/work/allData.json?rapidViewId=4"},
        {"backlog", [](auto &c, auto b) { c.backlog(4, b); }, "GET",
         "/rest/greenhopper/1.0/xboard/plan/backlog/data.json?rapidViewId=4"},
        {"editMeta", [](auto &c, auto b) { c.editMeta(s("AB-1"), b); }, "GET", "/rest/api/2/issue/AB-1/editmeta"},
        {"updateIssue", [](auto &c, auto b) { c.updateIssue(9, QJsonObject{}, b); }, "PUT", "/rest/api/2/issue/9"},
        {"flagIssues", [](auto &c, auto b) { c.flagIssues({9}, false, b); }, "POST",
         "/rest/greenhopper/1.0/xboard/issue/flag/flag.json"},
        {"addComment", [](auto &c, auto b) { c.addComment(9, s("x"), b); }, "POST", "/rest/api/2/issue/9/comment"},
        {"findAssignableUsersPerIssue", [](auto &c, auto b) { c.findAssignableUsers(s("AB-1"), b); }, "GET",
         "/rest/api/2/user/assignable/search?issueKey=AB-1&maxResults=1000"},
        {"assignTo", [](auto &c, auto b) { c.assignTo(9, s("acc"), s("anna"), b); }, "PUT", "/rest/api/2/issue/9/assignee"},
        {"rank", [](auto &c, auto b) { c.rank({9}, std::nullopt, s("AB-2"), 10019, b); }, "PUT",
         "/rest/agile/1.0/issue/rank"},
        {"addWatcher", [](auto &c, auto b) { c.addWatcher(s("AB-1"), s("anna"), b); }, "POST",
         "/rest/api/2/issue/AB-1/watchers"},
        {"removeWatcher", [](auto &c, auto b) { c.removeWatcher(s("AB-1"), std::nullopt, s("anna"), b); }, "DELETE",
         "/rest/api/2/issue/AB-1/watchers?username=anna"},
        {"addWorklog", [](auto &c, auto b) { c.addWorklog(s("AB-1"), std::nullopt, s("t"), s("1h"), std::nullopt, b); },
         "POST", "/rest/api/2/issue/AB-1/worklog"},
        {"developmentStatus",
         [](auto &c, auto b) {
             // The enum values turn into the exact spellings of the query: gitlab becomes "GitLab"
             // and pullRequest becomes "pullrequest".
             c.developmentStatus(9, DevelopmentStatus::ApplicationType::gitlab, DevelopmentStatus::DataType::pullRequest, b);
         },
         "GET", "/rest/dev-status/latest/issue/detail?issueId=9&applicationType=GitLab&dataType=pullrequest"},
        {"deleteIssue", [](auto &c, auto b) { c.deleteIssue(s("AB-1"), b); }, "DELETE",
         "/rest/api/2/issue/AB-1?deleteSubtasks=true"},
        {"transitionIssue", [](auto &c, auto b) { c.transitionIssue(9, 41, b); }, "POST", "/rest/api/2/issue/9/transitions"},
        {"issueTransitions", [](auto &c, auto b) { c.issueTransitions(9, b); }, "GET",
         "/rest/api/2/issue/9/transitions?expand=transitions.fields"},
        {"createIssue", [](auto &c, auto b) { c.createIssue(QJsonObject{}, b); }, "POST", "/rest/api/2/issue"},
        {"createMeta", [](auto &c, auto b) { c.createMeta({2, 1}, b); }, "GET",
         "/rest/api/2/issue/createmeta?projectIds=1%2C2&expand=projects.issuetypes.fields"},
        {"createMetaIssueTypes", [](auto &c, auto b) { c.createMetaIssueTypes(s("10001"), 50, b); }, "GET",
         "/rest/api/2/issue/createmeta/10001/issuetypes?startAt=50&maxResults=50"},
        {"createMetaIssueTypeFields", [](auto &c, auto b) { c.createMetaIssueTypeFields(s("10001"), s("3"), 0, b); },
         "GET", "/rest/api/2/issue/createmeta/10001/issuetypes/3?startAt=0&maxResults=50"},
        {"fetchStatus", [](auto &c, auto b) { c.fetchStatus(b); }, "GET", "/rest/api/2/status"},
        {"moveToSprint", [](auto &c, auto b) { c.moveToSprint(5, {9}, b); }, "POST", "/rest/agile/1.0/sprint/5/issue"},
        {"moveToBoard", [](auto &c, auto b) { c.moveToBoard(4, {9}, b); }, "POST", "/rest/agile/1.0/board/4/issue"},
        {"cloudMoveToBacklog", [](auto &c, auto b) { c.cloudMoveToBacklog(4, {9}, b); }, "POST",
         "/rest/agile/1.0/backlog/4/issue"},
        {"serverMoveToBacklog", [](auto &c, auto b) { c.serverMoveToBacklog(4, 5, {9}, b); }, "PUT",
         "/rest/greenhopper/1.0/sprint/rank/5/remove"},
        {"serverMoveToBacklogOrToBoard", [](auto &c, auto b) { c.serverMoveToBacklogOrToBoard(4, 6, {9}, b); }, "PUT",
         "/rest/greenhopper/1.0/xboard/transitionAndRank"},
        {"eventsAllRead", [](auto &c, auto b) { c.eventsAllRead(b); }, "POST", "/rest/mobile/events/3.0/read/all"},
        {"epicPicker", [](auto &c, auto b) { c.epicPicker(b); }, "GET",
         "/rest/greenhopper/1.0/epics?hideDone=true&maxResults=1000&searchQuery="},
        {"serverInfo", [](auto &c, auto b) { c.serverInfo(b); }, "GET", "/rest/api/2/serverInfo"},
        {"permissions", [](auto &c, auto b) { c.permissions(std::nullopt, 9, b); }, "GET", nullptr},
    };
    // Requests expected so far; it goes up by one per row, so an operation that sends nothing, or
    // sends twice, fails at its own row.
    int sent = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.call(client, record());
        // Read before the main loop has run: the request must already be recorded when the call
        // returns. A mismatch ends the test, as the checks below would otherwise look at another
        // row's request.
        ASSERT_EQ(session->count(), ++sent);
        const URLRequest request = session->last().request;
        EXPECT_EQ(request.httpMethod, QByteArray(row.method));
        EXPECT_EQ(request.url.host(), s("jira.example.com"));
        if (row.pathAndQuery) {
            // Both sides are printed fully encoded, so a comma sent bare would not match an
            // expected "%2C", and the order of the query items counts too.
            const QUrl expected(u"https://jira.example.com"_qs + s(row.pathAndQuery));
            EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), expected.toString(QUrl::FullyEncoded));
        }
        EXPECT_TRUE(request.value("Authorization").has_value());
    }
    // Belongs to the permissions row: just its issueId is pinned down, and the rest of its URL is
    // left open.
    EXPECT_EQ(QUrlQuery(session->last().request.url).queryItemValue(s("issueId")), s("9"));
    // Every operation must also answer, so as many completions as requests have to arrive.
    ASSERT_TRUE(waitForDeliveries(sent));
}

// Changes one thing about the account per row and checks which of the two signing headers the next
// request carries. Incomplete credentials lead to a request without the header, not to a refused
// call.
TEST_F(JiraAPIClientTest, requestsAreSignedByAuthenticationType)
{
    // The part after the first colon holds another colon; the text is encoded as it stands, with
    // nothing escaped or cut.
    const QByteArray basic = "Basic " + QByteArrayLiteral("anna:s3cret:pass").toBase64();
    QNetworkCookie cookie(QByteArrayLiteral("JSESSIONID"), QByteArrayLiteral("abc123"));
    struct Row
    {
        const char *name;
        // Edits the account's values in place, starting from the unchanged original each time.
        std::function<void(CurrentAccountValues &)> change;
        // An empty optional means the header must be missing, which is not the same as present
        // with an empty value.
        std::optional<QByteArray> authorization;
        std::optional<QByteArray> cookieHeader;
    };
    const Row rows[] = {
        {"basic", [](auto &) {}, basic, std::nullopt},
        {"basicWithoutPassword", [](auto &v) { v.password.reset(); }, std::nullopt, std::nullopt},
        {"basicWithoutUsername", [](auto &v) { v.username.reset(); }, std::nullopt, std::nullopt},
        {"cookie",
         [&](auto &v) {
             // Type and cookie are set together; the row after this one sets the type alone and
             // expects no Cookie header.
             v.authenticationType = AuthenticationType::cookie;
             v.sessionCookie = cookie;
         },
         std::nullopt, QByteArrayLiteral("JSESSIONID=abc123")},
        {"cookieWithoutStoredCookie", [](auto &v) { v.authenticationType = AuthenticationType::cookie; }, std::nullopt,
         std::nullopt},
        {"oauth", [](auto &v) { v.authenticationType = AuthenticationType::OAuth2; }, std::nullopt, std::nullopt},
        {"noAuthenticationType", [](auto &v) { v.authenticationType.reset(); }, std::nullopt, std::nullopt},
    };
    // Kept so that each row starts afresh. Without it, the password removed by the second row
    // would still be missing in the rows that follow.
    const CurrentAccountValues original = account->values;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        account->values = original;
        row.change(account->values);
        client.projects(record());
        // Compares optionals, so one line covers both cases: a wrong value fails, and so does a
        // header that should not be there. The completions are not awaited here; TearDown lets
        // them run.
        EXPECT_EQ(session->last().request.value("Authorization"), row.authorization);
        EXPECT_EQ(session->last().request.value("Cookie"), row.cookieHeader);
    }
}

// Covers the two forms of currentUser: one takes an optional scheme and host, the other takes a
// user name and password as well.
TEST_F(JiraAPIClientTest, currentUserVariants)
{
    // Without arguments: the account's site, and nothing but the cookie storage signs it.
    client.currentUser(std::nullopt, std::nullopt, record());
    EXPECT_EQ(session->last().request.url.toString(), s("https://jira.example.com/rest/api/2/myself"));
    // The account still uses Basic signing at this point, and projects() would send the header;
    // this call leaves it out.
    EXPECT_FALSE(session->last().request.value("Authorization").has_value());

    // The scheme is passed with its "://" and the host may carry a port; the two are joined as
    // given, in front of the path.
    client.currentUser(s("http://"), s("other.example.org:8080"), record());
    EXPECT_EQ(session->last().request.url.toString(), s("http://other.example.org:8080/rest/api/2/myself"));
    EXPECT_FALSE(session->last().request.value("Authorization").has_value());

    // With credentials: its own Basic header, even when the account uses cookies.
    account->values.authenticationType = AuthenticationType::cookie;
    // Both the "ä" and the colon in the password are deliberate: one shows the text encoding, the
    // other that the password is not split.
    client.currentUser(s("https://"), s("new.example.org"), s("bob"), s("pä:ss"), record());
    EXPECT_EQ(session->last().request.url.toString(), s("https://new.example.org/rest/api/2/myself"));
    // The expected header is made from UTF-8 bytes, where "ä" takes two bytes; encoding it as
    // Latin-1 would give a different Base64 text.
    EXPECT_EQ(session->last().request.value("Authorization"),
              "Basic " + QStringLiteral("bob:pä:ss").toUtf8().toBase64());
    ASSERT_TRUE(waitForDeliveries(3));
}

// The URL is handed in whole here instead of being built by the client, so the client has to
// compare its origin with the account's before it signs and sends.
TEST_F(JiraAPIClientTest, autocompleteSendsCredentialsOnlyToTheSignedInSite)
{
    // The "%2B" stands for a plus sign inside the query value. The URL must come out unchanged,
    // since a bare "+" is commonly read as a space.
    const QUrl own(s("https://jira.example.com/rest/api/2/user/picker?query=an%2Bn&x=1"));
    client.autocomplete(own, record());
    ASSERT_EQ(session->count(), 1);
    const URLRequest request = session->last().request;
    EXPECT_EQ(request.url, own);
    EXPECT_EQ(request.httpMethod, QByteArrayLiteral("GET"));
    EXPECT_EQ(request.timeoutInterval, 60.0);
    EXPECT_EQ(request.value("Accept"), QByteArrayLiteral("application/json"));
    EXPECT_TRUE(request.value("Authorization").has_value());
    EXPECT_FALSE(request.httpBody.has_value());

    // Each entry differs from the account's site in its own way: another host, another scheme,
    // another port, a longer host that merely begins with the right name, and a local file.
    for (const char *foreign : {"https://evil.example.org/rest/api/2/user/picker", "http://jira.example.com/x",
                                "https://jira.example.com:8443/x", "https://jira.example.com.evil.org/x", "file:///etc/passwd"}) {
        SCOPED_TRACE(foreign);
        client.autocomplete(QUrl(s(foreign)), record());
    }
    EXPECT_EQ(session->count(), 1) << "nothing is sent to another origin";
    // One answered request plus five refusals. A refusal also goes through the completion, so the
    // caller hears back every time.
    ASSERT_TRUE(waitForDeliveries(6));
    EXPECT_FALSE(deliveries[0].error.has_value());
    // Index 0 is the request that was sent; 1 to 5 are the refusals, which carry an error and no
    // response.
    for (int i = 1; i < 6; ++i) {
        ASSERT_TRUE(deliveries[i].error.has_value());
        EXPECT_FALSE(deliveries[i].response.has_value());
    }
    // The explicit default port is the same origin.
    client.autocomplete(QUrl(s("https://jira.example.com:443/x")), record());
    // Port 443 is what https uses when none is written, so this call goes out and the count rises
    // from 1 to 2.
    EXPECT_EQ(session->count(), 2);
}

// A server site reads the assignee's "name" (and unassigns the issue when it is missing), a
// cloud site its "accountId": each gets the one it reads, and nothing goes out without it.
TEST_F(JiraAPIClientTest, assignToSendsWhatTheSiteKindReads)
{
    // Account id and name vary independently of the site kind, so rows can offer both values, just
    // the right one, or just the wrong one.
    struct Row
    {
        const char *name;
        std::optional<AccountType> type;
        std::optional<QString> accountId;
        std::optional<QString> username;
        std::optional<QJsonObject> body; // none: refused, nothing sent
    };
    // Where both values are given, the exact body comparison shows that the unused one is left
    // out. An empty name on a server counts as no name and is refused.
    const Row rows[] = {
        {"server", AccountType::server, s("5b10ac8d82e05b22cc7d4ef5"), s("anna"), QJsonObject{{s("name"), s("anna")}}},
        {"server without account id", AccountType::server, std::nullopt, s("anna"), QJsonObject{{s("name"), s("anna")}}},
        {"cloud", AccountType::cloud, s("5b10ac8d82e05b22cc7d4ef5"), s("anna"),
         QJsonObject{{s("accountId"), s("5b10ac8d82e05b22cc7d4ef5")}}},
        {"cloud without name", AccountType::cloud, s("5b10ac8d82e05b22cc7d4ef5"), std::nullopt,
         QJsonObject{{s("accountId"), s("5b10ac8d82e05b22cc7d4ef5")}}},
        {"server without name", AccountType::server, s("5b10ac8d82e05b22cc7d4ef5"), std::nullopt, std::nullopt},
        {"server with an empty name", AccountType::server, std::nullopt, s(""), std::nullopt},
        {"cloud without account id", AccountType::cloud, std::nullopt, s("anna"), std::nullopt},
    };
    // Two counters, because a refused row is answered without being sent: after all seven rows,
    // sent is 4 and answered is 7.
    int sent = 0;
    int answered = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        account->values.accountType = row.type;
        client.assignTo(9, row.accountId, row.username, record());
        // Waiting inside the loop makes the last delivery belong to the current row, which the
        // error check below depends on.
        ASSERT_TRUE(waitForDeliveries(++answered));
        if (!row.body) {
            // Still the count from the rows before, so the refusal happened before anything
            // reached the session.
            EXPECT_EQ(session->count(), sent);
            EXPECT_TRUE(deliveries.last().error.has_value());
            continue;
        }
        ASSERT_EQ(session->count(), ++sent);
        EXPECT_EQ(session->last().request.httpMethod, QByteArrayLiteral("PUT"));
        EXPECT_EQ(session->last().request.url.path(), s("/rest/api/2/issue/9/assignee"));
        EXPECT_EQ(lastBody(), *row.body);
    }
}

// Walks one client through server, cloud and no account type at all. The calls are numbered from 0
// in the order made, and the checks at the end refer to those numbers, so a call added in the
// middle shifts them.
TEST_F(JiraAPIClientTest, eventsAndSearchFollowTheAccountType)
{
    account->values.accountType = AccountType::server;
    client.fetchEvents(0, record());
    const QUrl serverEvents = session->last().request.url;
    client.fetchEvents(40, record());
    // Offsets 0 and 40 give the same URL: on a server the events request ignores the offset.
    EXPECT_EQ(session->last().request.url, serverEvents);
    EXPECT_EQ(serverEvents.path(), s("/activity"));

    client.search(s("project = AB"), 150, record());
    EXPECT_EQ(session->last().request.url.path(), s("/rest/api/2/search"));
    // The offset travels as a JSON string. For a JSON number toString() would give an empty string
    // and the comparison would fail.
    EXPECT_EQ(lastBody().value(u"startAt").toString(), s("150"));
    client.searchNextPage(s("project = AB"), s("token"), record());
    // Two event requests and one search make 3; the refused token page adds none.
    EXPECT_EQ(session->count(), 3) << "server accounts have no token pages";

    account->values.accountType = AccountType::cloud;
    client.fetchEvents(40, record());
    EXPECT_EQ(session->last().request.url.path(), s("/rest/mobile/events/3.0/"));
    EXPECT_EQ(QUrlQuery(session->last().request.url).queryItemValue(s("startAt")), s("40"));

    client.search(s("project = AB"), 0, record());
    EXPECT_EQ(session->last().request.url.path(), s("/rest/api/2/search/jql"));
    EXPECT_EQ(session->last().request.httpMethod, QByteArrayLiteral("POST"));
    // The first cloud page carries neither an offset nor a token; later pages are reached through
    // searchNextPage.
    EXPECT_FALSE(lastBody().contains(u"startAt"));
    EXPECT_FALSE(lastBody().contains(u"nextPageToken"));
    client.searchNextPage(s("project = AB"), s("CAEaAggD"), record());
    EXPECT_EQ(lastBody().value(u"nextPageToken").toString(), s("CAEaAggD"));
    EXPECT_EQ(lastBody().value(u"jql").toString(), s("project = AB"));
    // Taken just before a call that must be refused, so the check does not depend on how many
    // requests came earlier.
    const int sent = session->count();
    client.search(s("project = AB"), 150, record());
    EXPECT_EQ(session->count(), sent) << "an offset cannot page a cloud search";

    // With no account type set, events go to the same path as for a cloud account.
    account->values.accountType.reset();
    client.fetchEvents(7, record());
    EXPECT_EQ(session->last().request.url.path(), s("/rest/mobile/events/3.0/"));

    ASSERT_TRUE(waitForDeliveries(9));
    // Delivery 3 is the token page asked of a server, 7 the cloud search with offset 150, and 8
    // the last events call, which succeeds.
    EXPECT_TRUE(deliveries[3].error.has_value());
    EXPECT_TRUE(deliveries[7].error.has_value());
    EXPECT_FALSE(deliveries[8].error.has_value());
}

// The two dates differ on purpose: one has an offset from UTC and no milliseconds, the other is in
// UTC with milliseconds.
TEST_F(JiraAPIClientTest, createSprintWritesItsDatesInUtc)
{
    const QDateTime start(QDate(2019, 3, 1), QTime(9, 30), Qt::OffsetFromUTC, 3600);
    const QDateTime end(QDate(2019, 3, 15), QTime(17, 0, 0, 250), Qt::UTC);
    client.createSprint(s("Sprint 1"), std::nullopt, start, end, 7, record());
    const QJsonObject body = lastBody();
    // 09:30 at an offset of 3600 seconds is 08:30 in UTC. The milliseconds are written even when
    // they are zero.
    EXPECT_EQ(body.value(u"startDate").toString(), s("2019-03-01T08:30:00.000Z"));
    EXPECT_EQ(body.value(u"endDate").toString(), s("2019-03-15T17:00:00.250Z"));
    EXPECT_EQ(body.value(u"goal").toString(), s(""));
    // The board id 7 is sent as a string, like the offset of a server search.
    EXPECT_EQ(body.value(u"originBoardId").toString(), s("7"));
}

// Compares the multipart body byte by byte, then tries an empty list and a list with a file that
// cannot be read.
TEST_F(JiraAPIClientTest, attachmentsGoUpAsMultipartUploads)
{
    client.addAttachment(10002, {fixtureURL("notes.txt")}, record());
    ASSERT_EQ(session->count(), 1);
    const auto upload = session->last();
    EXPECT_TRUE(upload.isUpload);
    EXPECT_EQ(upload.request.httpMethod, QByteArrayLiteral("POST"));
    EXPECT_EQ(upload.request.url.toString(), s("https://jira.example.com/rest/api/2/issue/10002/attachments"));
    EXPECT_EQ(upload.request.value("X-Atlassian-Token"), QByteArrayLiteral("no-check"));
    EXPECT_TRUE(upload.request.value("Authorization").has_value());
    const QByteArray contentType = upload.request.value("Content-Type").value_or(QByteArray());
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=Boundary-"));
    // What follows "boundary=" is needed to build the expected body, as the boundary is not known
    // beforehand.
    const QByteArray boundary = contentType.mid(qsizetype(strlen("multipart/form-data; boundary=")));
    // "Boundary-" takes 9 characters, which leaves 36 for the part that changes.
    EXPECT_EQ(boundary.size(), 45);
    ASSERT_TRUE(upload.uploadBody.has_value());
    // Each part opens with "--" and the boundary, and the closing line has a further "--" at its
    // end. The blank line before "abc" separates the part's headers from the file's content; line
    // ends are CRLF throughout.
    EXPECT_EQ(*upload.uploadBody, "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"notes.txt\"\r\n"
                                  "Content-Type: text/plain\r\n\r\nabc\r\n--" + boundary + "--\r\n");

    client.addAttachment(10002, {}, record());
    const auto empty = session->last();
    const QByteArray emptyBoundary =
        empty.request.value("Content-Type")->mid(qsizetype(strlen("multipart/form-data; boundary=")));
    // With no files the upload still goes out, and its body is just the closing line.
    EXPECT_EQ(*empty.uploadBody, "--" + emptyBoundary + "--\r\n");
    // Two uploads from the same client must not share a boundary.
    EXPECT_NE(emptyBoundary, boundary);

    // One unreadable file stops the upload before anything is sent.
    client.addAttachment(10002, {fixtureURL("notes.txt"), fixtureURL("missing.bin")}, record());
    // Still the two uploads from above: the readable notes.txt is not sent on its own.
    EXPECT_EQ(session->count(), 2);
    ASSERT_TRUE(waitForDeliveries(3));
    ASSERT_TRUE(deliveries[2].error.has_value());
    // The message names the file that failed, so it can be told apart from the others in the list.
    EXPECT_TRUE(deliveries[2].error->description().contains(s("missing.bin")));
}

// Covers addresses spoiled by the host and by the issue key. In each case nothing may be sent and
// the completion must still report an error.
TEST_F(JiraAPIClientTest, anAddressThatDoesNotParseIsAnError)
{
    // A space, an empty host, and a host that brings its own path and query.
    for (const char *host : {"bad host", "", "jira.example.com/x?y"}) {
        account->values.hostname = s(host);
        client.projects(record());
    }
    account->values.hostname.reset();
    client.editMeta(s("AB-1"), record());
    // The good host is put back so that the next refusal can come from the issue key alone.
    account->values.hostname = s("jira.example.com");
    // As a path segment, ".." would mean one level up and so point away from the issue resource.
    client.editMeta(s(".."), record());
    EXPECT_EQ(session->count(), 0);
    // Three hosts, one missing host and one issue key make five calls.
    ASSERT_TRUE(waitForDeliveries(5));
    for (const Delivery &delivery : deliveries) {
        ASSERT_TRUE(delivery.error.has_value());
        EXPECT_TRUE(delivery.error->isCustom());
        EXPECT_FALSE(delivery.data.has_value());
    }
}

// Pins down the threading rule callers depend on: the request starts on the calling thread, and
// the completion runs later on the main thread.
TEST_F(JiraAPIClientTest, completionsArriveOnTheMainThreadAfterTheCallHasReturned)
{
    // The session answers inside resume(), yet the completion waits for the main loop.
    client.projects(record());
    EXPECT_EQ(session->count(), 1);
    // Nothing has run the event loop since the call, so a delivery here would mean the completion
    // ran inside it.
    EXPECT_TRUE(deliveries.isEmpty());
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_EQ(deliveries[0].thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(deliveries[0].response->statusCode, 200);
    EXPECT_EQ(deliveries[0].data, QByteArrayLiteral("{}"));

    // Called from an operation's thread, answered there: delivered on the main thread.
    QThread *worker = QThread::create([this] {
        // Twenty calls in a row give a completion that ran on the worker's own thread many chances
        // to show up.
        for (int i = 0; i < 20; ++i)
            client.boards(i, record());
    });
    worker->start();
    // Blocks the main thread without running its event loop, so the completions stay queued until
    // the wait below. A call that needed the main thread to proceed would make this time out.
    ASSERT_TRUE(worker->wait(5000));
    ASSERT_TRUE(waitForDeliveries(21));
    for (const Delivery &delivery : deliveries)
        EXPECT_EQ(delivery.thread, QCoreApplication::instance()->thread());
    // Skips the first request, which was made on the main thread. The rest must have been resumed
    // on the worker itself.
    for (const auto &recorded : session->recorded().mid(1))
        EXPECT_EQ(recorded.resumedOn, worker);
    // Comes last because the checks above still compare against this pointer, and the thread has
    // finished by now.
    delete worker;
}

// Three 401 answers are queued before the main loop runs. The order of events shows when the
// notification is posted in relation to the completions, and how often.
TEST_F(JiraAPIClientTest, unauthorisedIsPostedBeforeTheCompletion)
{
    QStringList events;
    QObject *postedBy = nullptr;
    // The lambda refers to local variables, so the connection has to be cut before the test
    // returns; the notification centre outlives them.
    const auto connection = QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted,
                                             [&](const QString &name, QObject *object) {
                                                 events << name;
                                                 postedBy = object;
                                             });
    // Used in place of record() to put completions and notifications into one list. The empty
    // Delivery is added just so waitForDeliveries can count it.
    auto onAnswer = [&](const std::optional<QByteArray> &, const std::optional<URLResponse> &,
                        const std::optional<ZuvoDataKitError> &error) {
        events << (error ? s("error") : s("ok"));
        deliveries.append(Delivery{});
    };
    // An HTML page, a JSON error and an empty body: whatever the body holds, a 401 reaches the
    // completion as an error.
    session->enqueue(RecordingSession::http(401, QByteArrayLiteral("<html>Unauthorized</html>")));
    session->enqueue(RecordingSession::http(401, QByteArrayLiteral(R"({"errorMessages":["Bad login"]})")));
    session->enqueue(RecordingSession::http(401, QByteArray()));
    client.projects(onAnswer);
    EXPECT_TRUE(events.isEmpty()) << "nothing runs before the call returns";
    client.projects(onAnswer);
    client.projects(onAnswer);
    ASSERT_TRUE(waitForDeliveries(3));
    QObject::disconnect(connection);
    // One notification for three failed requests, ahead of the first error.
    EXPECT_EQ(events, (QStringList{Notification::unauthorised, s("error"), s("error"), s("error")}));
    EXPECT_EQ(postedBy, &client);
}

// Signing out clears the whole cookie storage, including cookies of sites other than the
// account's.
TEST_F(JiraAPIClientTest, signOutDeletesEveryCookie)
{
    // Shared by the whole process and not part of the fixture, so the count of 2 below holds only
    // if nothing was left in it beforehand.
    HTTPCookieStorage &storage = HTTPCookieStorage::shared();
    QNetworkCookie own(QByteArrayLiteral("JSESSIONID"), QByteArrayLiteral("1"));
    own.setDomain(s("jira.example.com"));
    QNetworkCookie other(QByteArrayLiteral("tracker"), QByteArrayLiteral("2"));
    // The leading dot makes this a cookie for the domain and its subdomains, which is why it can
    // be set from the "www" address.
    other.setDomain(s(".other.example.org"));
    storage.setCookie(own, QUrl(s("https://jira.example.com")));
    storage.setCookie(other, QUrl(s("https://www.other.example.org")));
    // Makes sure both cookies were accepted; otherwise an empty storage after signing out would
    // prove nothing.
    ASSERT_EQ(storage.cookies().size(), 2);
    client.signOut();
    EXPECT_TRUE(storage.cookies().isEmpty());
    client.signOut(); // nothing left: still fine
    // Signing out is purely local, and no request goes to the site.
    EXPECT_EQ(session->count(), 0);
}

} // namespace
