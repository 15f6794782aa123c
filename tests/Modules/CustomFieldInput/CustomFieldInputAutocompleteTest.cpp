// The suggestion requests of field editors: their addresses, the five kinds of answers, and
// answers that come out of order.
#include "FakeJiraClient.h"

#include "Modules/CustomFieldInput/CustomFieldInputAutocompleteReply.h"
#include "Modules/CustomFieldInput/CustomFieldInputInteractor.h"
#include "Modules/CustomFieldInput/CustomFieldInputRemoteDataManager.h"
#include "NetworkKit/Authentication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include <ostream>

using namespace Qt::StringLiterals;

// GoogleTest finds PrintTo through the namespace of the argument. QString lives in the global
// namespace, so this overload has to stand outside the anonymous one below to be found; failed
// comparisons then print readable text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using V = IssueField::IssueFieldValueType;
using Reply = CustomFieldInputAutocompleteReply;

// The fields stand for the kinds the code tells apart: system fields known by their constant,
// custom fields known by key and value type, and sprint and epic, which have both a system kind
// and a custom key.
const IssueField labels(CustomFieldSystem::labels);
const IssueField topics(u"customfield_10020"_s, V::array(V::string()));
const IssueField tester(u"customfield_10016"_s, V::user());
const IssueField reviewers(u"customfield_10014"_s, V::array(V::user()));
const IssueField assignee(CustomFieldSystem::assignee);
const IssueField reporter(CustomFieldSystem::reporter);
const IssueField parent(CustomFieldSystem::parent);
const IssueField sprint(CustomFieldSystem::sprint, u"customfield_10001"_s);
const IssueField epic(CustomFieldSystem::epic, u"customfield_10002"_s);
const IssueField notes(u"customfield_10013"_s, V::string());
const IssueField components(CustomFieldSystem::components);

TEST(CustomFieldInputAutocompleteURLTest, theTypedTextGoesAsAQueryItemOrAtTheEnd)
{
    // Both addresses end in "query=", but they are filled in differently: for labels the text is
    // appended, for the user picker the value of the existing query item is replaced.
    const QString suggest = u"https://jira.example.com/rest/api/1.0/labels/suggest?query="_s;
    const QString picker = u"https://jira.example.com/rest/api/1.0/users/picker?fieldName=customfield_10016&query="_s;
    struct Case
    {
        const char *name;
        IssueField field;
        QString url;
        std::optional<QString> query;
        QString expected;
    };
    // The assignee case shows the replacement: the item "Query=x" is found in spite of its capital
    // and becomes "query=bo", so the old value does not stay beside the new one. Without text a
    // user search sends two quote characters, encoded as %22%22, while labels keep their address
    // as it is. In the last case the bracket of the host is not closed, so the address cannot be
    // parsed and comes back unchanged.
    const Case cases[] = {
        { "appended", labels, suggest, u"ux"_s, suggest + u"ux"_s },
        { "nothingAppended", labels, suggest, std::nullopt, suggest },
        { "blanksEncoded", topics, suggest, u"two words"_s, suggest + u"two%20words"_s },
        // A query value: "c++" stays "c++" once the server decodes it.
        { "plusEncoded", labels, suggest, u"c++"_s, suggest + u"c%2B%2B"_s },
        // "&" and "=" cannot add a parameter.
        { "delimitersEncoded", labels, suggest, u"a&b=c"_s, suggest + u"a%26b%3Dc"_s },
        { "userQueryItem", tester, picker, u"ann"_s,
            u"https://jira.example.com/rest/api/1.0/users/picker?fieldName=customfield_10016&query=ann"_s },
        { "userWithoutTextFindsEveryone", tester, picker, std::nullopt,
            u"https://jira.example.com/rest/api/1.0/users/picker?fieldName=customfield_10016&query=%22%22"_s },
        { "severalUsers", reviewers, picker, u"a+b@example.com"_s,
            u"https://jira.example.com/rest/api/1.0/users/picker?fieldName=customfield_10016&query=a%2Bb@example.com"_s },
        { "theAssigneeToo", assignee, u"https://jira.example.com/rest/api/2/user/assignable/search?issueKey=ZUV-7&Query=x"_s,
            u"bo"_s, u"https://jira.example.com/rest/api/2/user/assignable/search?issueKey=ZUV-7&query=bo"_s },
        // The reporter's search has its text at the end of its address.
        { "theReporterAppends", reporter, u"https://jira.example.com/rest/api/2/user/search?username="_s, u"bo"_s,
            u"https://jira.example.com/rest/api/2/user/search?username=bo"_s },
        { "noAddressNoQueryItem", tester, u"http://[::1"_s, u"x"_s, u"http://[::1"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CustomFieldInputInteractor::autocompleteURLString(c.url, c.field, c.query), c.expected);
    }
    // Reads the address back as a server would: however many delimiters the typed text holds,
    // there must be one item, and its decoded value must be the text itself.
    const QUrl sent(CustomFieldInputInteractor::autocompleteURLString(suggest, labels, u"a&b=c++"_s));
    const QUrlQuery query(sent);
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItemValue(u"query"_s, QUrl::FullyDecoded), u"a&b=c++"_s);
}

// One answer body with what is needed to read it: the field decides the format, and the account
// type decides which identifier of a user is taken.
struct ReplyCase
{
    const char *name;
    IssueField field;
    QByteArray body;
    std::optional<AccountType> accountType;
    // name|object|icon|order per row, or the error's kind.
    QStringList rows;
};

// Turns a result into plain texts, so that a whole answer is compared in one step and a failure
// shows which part of a row differs. An error becomes a list of one word without bars, which
// cannot be mistaken for a row.
QStringList describe(const DataKitResult<QList<ListItem>> &result)
{
    if (!result) {
        switch (result.error().kind()) {
        case ZuvoDataKitError::Kind::Serialization:
            return { u"serialization"_s };
        case ZuvoDataKitError::Kind::Empty:
            return { u"empty"_s };
        default:
            return { u"other"_s };
        }
    }
    QStringList rows;
    for (const ListItem &item : result.value()) {
        // A missing icon or size is written as "-", which keeps five parts in each row.
        const QString size = item.iconSize() ? QString::number(rawValue(*item.iconSize())) : u"-"_s;
        // The four texts are filled in by one call; the order is a number and goes into the %5
        // that is left by a second call.
        rows.append(u"%1|%2|%3|%4|%5"_s.arg(item.name(), item.object().toString(), item.iconUrl().value_or(u"-"_s), size)
                        .arg(item.order()));
    }
    return rows;
}

TEST(CustomFieldInputAutocompleteReplyTest, fiveFormatsIntoRows)
{
    // The three users differ in what they lack. Ann has everything, Bob has no name and no account
    // id, and Carl has a name only, so the same body shows the fallbacks on a server and the rows
    // dropped on a cloud site.
    const QByteArray users = R"([
        {"name": "ann", "key": "JIRAUSER1", "accountId": "5b10a2844c20165700ede21g", "displayName": "Ann Lee",
         "avatarUrls": {"48x48": "http://localhost:2990/jira/secure/useravatar?avatarId=10122"}},
        {"key": "JIRAUSER2", "displayName": "Bob Stone"},
        {"name": "carl"}])";
    // On a server the name identifies a user and the key stands in for it, hence JIRAUSER2 for
    // Bob; on a cloud site a user without accountId gives no row. The order is the position in the
    // answer, not among the rows kept: "desktop" gets 2 because the entry without a label before
    // it still counts. Sprint ids have to be whole JSON numbers, so "13" and 14.5 are skipped. An
    // issue's summary loses its comma, and the history section is used when there is no current
    // search.
    const ReplyCase cases[] = {
        { "serverUsersByName", tester, users, AccountType::server,
            { u"Ann Lee|ann|http://localhost:2990/jira/secure/useravatar?avatarId=10122|30|0"_s,
                u"Bob Stone|JIRAUSER2|-|30|1"_s, u"|carl|-|30|2"_s } },
        { "cloudUsersByAccountId", reviewers, users, AccountType::cloud,
            { u"Ann Lee|5b10a2844c20165700ede21g|http://localhost:2990/jira/secure/useravatar?avatarId=10122|30|0"_s } },
        { "usersUnderUsers", reporter, R"({"users": [{"name": "dana", "displayName": "Dana"}], "total": 1})",
            AccountType::server, { u"Dana|dana|-|30|0"_s } },
        { "usersWithoutAccountType", assignee, users, std::nullopt, {} },
        { "usersNotObjects", tester, R"([{"name": "ann"}, "bob"])", AccountType::server, { u"serialization"_s } },
        { "labels", labels, R"({"token": "", "suggestions": [{"label": "ux", "html": "<b>u</b>x"}, {"html": "x"},
            {"label": "desktop"}]})", AccountType::server, { u"ux|ux|-|-|0"_s, u"desktop|desktop|-|-|2"_s } },
        { "labelsOfACustomField", topics, R"({"suggestions": []})", AccountType::server, {} },
        { "labelsWithoutSuggestions", labels, R"({"token": ""})", AccountType::server, { u"serialization"_s } },
        { "issuesOfTheCurrentSearch", parent, R"({"sections": [
            {"label": "History Search", "id": "hs", "issues": [{"key": "ZUV-9", "summaryText": "Old"}]},
            {"label": "Current Search", "id": "cs", "issues": [
                {"key": "ZUV-1", "summaryText": "Fix a, b", "img": "/images/icons/issuetypes/task.png"},
                {"key": "ZUV-2"}]}]})",
            AccountType::server, { u"ZUV-1: Fix a b|ZUV-1|https://jira.example.com/images/icons/issuetypes/task.png|18|0"_s } },
        { "issuesOfTheHistory", parent,
            R"({"sections": [{"id": "hs", "issues": [{"key": "ZUV-9", "summaryText": "Old"}]}]})", AccountType::cloud,
            { u"ZUV-9: Old|ZUV-9|-|18|0"_s } },
        { "issuesWithoutSection", parent, R"({"sections": [{"id": "xs", "issues": []}]})", AccountType::server,
            { u"serialization"_s } },
        { "sprints", sprint, R"({"suggestions": [{"name": "Sprint 1", "id": 12}, {"name": "Sprint 2", "id": "13"},
            {"id": 14.5}, {"id": 15}], "allMatches": []})", AccountType::server,
            { u"Sprint 1|12|-|-|0"_s, u"|15|-|-|3"_s } },
        { "epicsOfTheFirstList", epic, R"({"epicLists": [{"listDescriptor": "Epics", "epicNames": [
            {"key": "ZUV-3", "name": "Offline mode", "isDone": false}, {"name": "No key"}]},
            {"epicNames": [{"key": "ZUV-4", "name": "Later"}]}], "total": 2})",
            AccountType::server, { u"Offline mode|ZUV-3|-|-|0"_s } },
        { "epicsWithoutList", epic, R"({"epicLists": []})", AccountType::server, { u"serialization"_s } },
        { "nothingIsNoJSON", labels, "", AccountType::server, { u"serialization"_s } },
        { "notJSON", labels, "<html>", AccountType::server, { u"serialization"_s } },
    };
    // Reading goes in two steps, first the format from the field and then the rows from the body.
    // The site's address matters to issue icons alone, where a relative path is completed with it.
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(Reply::read(Reply::format(c.field), c.body, c.accountType, u"https://jira.example.com"_s)),
            c.rows);
    }
    // The two formats without rows are kept apart because the interactor treats them differently:
    // a text field is reported as empty, a components field is not reported at all.
    EXPECT_EQ(Reply::format(notes), Reply::Format::unsupported);
    EXPECT_EQ(Reply::format(components), Reply::Format::unreported);
}

// An issue's icon is a reference resolved against the site: text that would name another
// host, user or port when glued to the site's address stays a path of the site, and only an
// address of another host's own goes there, unsigned.
TEST(CustomFieldInputAutocompleteReplyTest, issueIconsAreResolvedAgainstTheSite)
{
    // The account names the same site as the address given to read() below, so the signing check
    // and the icon's address are judged against one host.
    CurrentAccountValues account;
    account.webProtocol = u"https://"_s;
    account.hostname = u"site.example"_s;
    struct Case
    {
        const char *img;
        QString icon; // "-" for none
        bool signedForTheSite;
    };
    const Case cases[] = {
        { "@evil.example/x.png", u"https://site.example/@evil.example/x.png"_s, true },
        { ".evil.example/x.png", u"https://site.example/.evil.example/x.png"_s, true },
        { ":8081/x.png", u"https://site.example/:8081/x.png"_s, true },
        { "/x.png", u"https://site.example/x.png"_s, true },
        { "https://other/x.png", u"https://other/x.png"_s, false },
        { "//other/x.png", u"https://other/x.png"_s, false },
        { "javascript:alert(1)", u"-"_s, false },
        { "file:///etc/passwd", u"-"_s, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.img);
        // The body is built from JSON objects instead of a literal, so any icon text is escaped
        // properly.
        const QJsonObject issue{ { u"key"_s, u"ZUV-1"_s }, { u"summaryText"_s, u"One"_s }, { u"img"_s, QString::fromUtf8(c.img) } };
        const QJsonObject section{ { u"id"_s, u"cs"_s }, { u"issues"_s, QJsonArray{ issue } } };
        const QByteArray body = QJsonDocument(QJsonObject{ { u"sections"_s, QJsonArray{ section } } }).toJson();
        const QStringList rows = describe(
            Reply::read(Reply::Format::issuePicker, body, AccountType::server, u"https://site.example"_s));
        ASSERT_EQ(rows.size(), 1);
        // Part 2, counted from zero, is the icon's address in the rows that describe() writes.
        EXPECT_EQ(rows.first().section(u'|', 2, 2).toStdString(), c.icon.toStdString());
        EXPECT_EQ(isAccountSiteURL(QUrl(c.icon), account), c.signedForTheSite) << "the image loader signs by this";
    }
}

// The interactor's reports.
class RecordingOutput final : public CustomFieldInputInteractorOutputProtocol
{
public:
    // Keeps the names alone, joined by commas. A single row with an empty name therefore reads
    // "rows " with nothing after the blank, which the test of late answers relies on.
    void fetchAutocompleteDidSucceed(const QList<ListItem> &items, const IssueField &) override
    {
        QStringList names;
        for (const ListItem &item : items)
            names.append(item.name());
        reports.append(u"rows "_s + names.join(u','));
    }
    // Only the difference between an empty answer and any other failure is recorded, since the
    // tests expect different reports for these two.
    void fetchAutocompleteDidFail(const ZuvoDataKitError &error, const IssueField &) override
    {
        reports.append(error.kind() == ZuvoDataKitError::Kind::Empty ? u"empty"_s : u"failed"_s);
    }
    QStringList reports;
};

// Joins the real interactor and the real data manager to a fake client, so a request runs the
// whole way from the typed text to the report without a network.
class CustomFieldInputInteractorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The links are set in both directions: the interactor sends through the data manager, and
        // the data manager hands the answers back to the interactor. With either missing, no
        // report would reach the output.
        client->setSite(u"https://"_s, u"jira.example.com"_s);
        interactor->setPresenter(output);
        interactor->setRemoteDataManager(remote);
        remote->setRemoteRequestHandler(interactor);
        // Each label answer names the query it was asked with.
        client->handle(u"autocomplete"_s, [](const FakeJiraClient::Call &call) {
            // Takes all that follows "query=" in the requested address. A request for
            // ".../suggest?query=de" is answered with the label "de", so a report tells which
            // request it belongs to.
            const QString query = QUrl(call.arguments.value(0)).toString().section(u"query="_s, 1);
            return FakeJiraClient::Answer {
                QStringLiteral(R"({"suggestions": [{"label": "%1"}]})").arg(query).toUtf8(), 200, std::nullopt
            };
        });
    }
    // Runs what is still queued while the members exist; GoogleTest destroys the fixture after
    // TearDown.
    void TearDown() override { QCoreApplication::sendPostedEvents(); }

    // Goes round the event loop several times, because handling one event may post the next.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    std::shared_ptr<CustomFieldInputInteractor> interactor = std::make_shared<CustomFieldInputInteractor>();
    // Made from the client, so it has to be declared after it: members are initialised in the
    // order of their declaration.
    std::shared_ptr<CustomFieldInputRemoteDataManager> remote = std::make_shared<CustomFieldInputRemoteDataManager>(client);
    const QString suggest = u"https://jira.example.com/rest/api/1.0/labels/suggest?query="_s;
};

TEST_F(CustomFieldInputInteractorTest, onlyTheAnswerToTheLatestQueryIsShown)
{
    // The second letter is typed before the answer to the first comes: whichever comes
    // first, only the two-letter answer is shown.
    for (const bool lastFirst : { false, true }) {
        SCOPED_TRACE(lastFirst);
        output->reports.clear();
        // Holding back the answers keeps both requests open at the same time; answered at once,
        // the first would be finished before the second is sent.
        client->setHolding(true);
        interactor->fetchAutocomplete(suggest, labels, u"d"_s);
        interactor->fetchAutocomplete(suggest, labels, u"de"_s);
        EXPECT_EQ(interactor->lastQuery(), u"de"_s);
        if (lastFirst)
            client->deliverHeldLastFirst();
        else
            client->releaseHeld();
        client->setHolding(false);
        settle();
        // Exactly one report is expected. An answer to "d" let through would add "rows d", before
        // or after this one depending on the order of delivery.
        EXPECT_EQ(output->reports, QStringList { u"rows de"_s });
    }

    // A request without text after one with: the late answer with text is dropped.
    output->reports.clear();
    client->setHolding(true);
    interactor->fetchAutocomplete(suggest, labels, u"x"_s);
    interactor->fetchAutocomplete(suggest, labels, std::nullopt);
    client->deliverHeldLastFirst();
    client->setHolding(false);
    settle();
    // The request without text leaves the address ending in "query=", so the fake answers with an
    // empty label and the report has no name in it. A late answer to "x" would show as "rows x".
    EXPECT_EQ(output->reports, QStringList { u"rows "_s });
}

TEST_F(CustomFieldInputInteractorTest, failuresAndFieldsWithoutSuggestions)
{
    // The first request is to be refused. The answer is replaced right after that request and
    // before settle(), and the refusal is still what gets reported, so the fake picks its answer
    // when it is asked.
    client->answerError(u"autocomplete"_s, ZuvoDataKitError::custom(u"Refused"_s, QString()), 403);
    interactor->fetchAutocomplete(suggest, labels, u"a"_s);
    client->answer(u"autocomplete"_s, FakeJiraClient::Answer { std::nullopt, 200, std::nullopt });
    settle();
    interactor->fetchAutocomplete(suggest, labels, u"b"_s);
    settle();
    // A text field has no suggestions of any kind; a components field's answer is not read.
    interactor->fetchAutocomplete(suggest, notes, u"c"_s);
    settle();
    interactor->fetchAutocomplete(suggest, components, u"d"_s);
    settle();
    // Four requests give three reports: "a" was refused, "b" had status 200 but no data and counts
    // as empty, and "c" went to a text field, which is empty as well. The components request "d"
    // adds nothing.
    EXPECT_EQ(output->reports, (QStringList { u"failed"_s, u"empty"_s, u"empty"_s }));

    // An address that is none sends nothing and leaves the last query.
    const int sent = int(client->calls(u"autocomplete"_s).size());
    // A user field normally gets its query item set, but an empty address leaves nothing to set it
    // on. The last query is still the "d" of the components field, which shows that an unreported
    // request is remembered too.
    interactor->fetchAutocomplete(u""_s, tester, std::nullopt);
    EXPECT_EQ(client->calls(u"autocomplete"_s).size(), sent);
    EXPECT_EQ(interactor->lastQuery(), u"d"_s);
}

TEST_F(CustomFieldInputInteractorTest, theSitesAddressForIssueIcons)
{
    EXPECT_EQ(remote->baseURL(), u"https://jira.example.com"_s);
    client->setSite(QString(), u"jira.example.com"_s);
    EXPECT_EQ(remote->baseURL(), u"https://jira.example.com"_s) << "the default protocol";
    client->setSite(u"http://"_s, std::nullopt);
    EXPECT_EQ(remote->baseURL(), std::nullopt);
}

} // namespace
