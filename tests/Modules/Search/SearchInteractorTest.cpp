// The search module's two searches: the store's answer at once, then the server's,
// imported and marked; the JQL it sends; answers of a search a later one replaced; the
// query search; deleting on the server.
#include "SearchTestSupport.h"

#include "Model/Account.h"
#include "Modules/Search/SearchInteractor.h"
#include "Modules/Search/SearchLocalDataManager.h"
#include "Modules/Search/SearchRemoteDataManager.h"

namespace SearchTesting {
namespace {

// Stands in for the presenter and keeps what the interactor reports, so a test can wait on the
// size of a list and then compare its contents. A completed search adds two answers: the store's
// during the call to search, the server's later, while waitFor runs. Issues are reduced to their
// keys on arrival, so a recorded answer does not change when a later search or a deletion touches
// the issues themselves.
class FakeSearchOutput final : public SearchInteractorOutputProtocol
{
public:
    struct Answer
    {
        QStringList keys;
        SearchResponseOrigin origin;
    };
    void didReceive(const QList<Issue *> &issues, SearchResponseOrigin origin) override
    {
        QStringList keys;
        for (const Issue *issue : issues)
            keys.append(issue->key());
        answers.append({ keys, origin });
    }
    void didFail(const ZuvoDataKitError &error, SearchResponseOrigin origin) override
    {
        failures.append(error);
        // Grows in step with failures, but a test that clears failures between cases leaves this
        // list standing, so the newest entry has to be read with last().
        failedOrigins.append(origin);
    }
    // A null issue still adds an entry, so a wait on the count ends and the comparison of keys
    // shows "<gone>" instead of the test crashing.
    void issueDidDelete(Issue *issue) override { deleted.append(issue ? issue->key() : QStringLiteral("<gone>")); }
    void deleteDidFail(const ZuvoDataKitError &error) override { deleteFailures.append(error); }

    QList<Answer> answers;
    QList<ZuvoDataKitError> failures;
    QList<SearchResponseOrigin> failedOrigins;
    QStringList deleted;
    QList<ZuvoDataKitError> deleteFailures;
};

// Runs the real interactor with the real local and remote data managers on the base fixture's
// store. Only the two ends are replaced: the client that would reach the server, and the
// presenter.
class SearchInteractorTest : public SearchStoreTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the remote data manager below is built on its client. The
        // macro also leaves this SetUp when the base's fails fatally, so nothing is wired onto a
        // half-made store.
        ASSERT_NO_FATAL_FAILURE(SearchStoreTest::SetUp());
        output = std::make_shared<FakeSearchOutput>();
        interactor = std::make_shared<SearchInteractor>();
        remote = std::make_shared<SearchRemoteDataManager>(client);
        // The remote data manager needs the interactor as its handler and the interactor needs the
        // remote data manager, so both are created first and then introduced to each other.
        // Without this line the server's answers would have no way back.
        remote->setRemoteRequestHandler(interactor);
        interactor->setPresenter(output);
        interactor->setLocalDataManager(std::make_shared<SearchLocalDataManager>());
        interactor->setRemoteDataManager(remote);
        fillFixture();
    }

    // The interactor and the remote data manager are let go while the base's client and store
    // still stand. The output can stay, as it holds only keys, origins and errors.
    void TearDown() override
    {
        interactor.reset();
        remote.reset();
        SearchStoreTest::TearDown();
    }

    // Searches for one text and returns the keys the store found, sorted, because the store's
    // order is not what the callers check. The server's reply is queued as an empty list before
    // the search, since search sends its request as well.
    QStringList localAnswer(const QString &text)
    {
        client->answerJson(QStringLiteral("search"), searchAnswer({}));
        output->answers.clear();
        interactor->search(text);
        // A fatal assertion cannot be used in a function that returns a value, so the check goes
        // on after a failure. value(0) then yields a default answer where an index into the empty
        // list would be out of range.
        EXPECT_FALSE(output->answers.isEmpty());
        EXPECT_EQ(output->answers.value(0).origin, SearchResponseOrigin::local);
        QStringList keys = output->answers.value(0).keys;
        keys.sort();
        // Waits for the server's empty answer too. Returning earlier would let it arrive during
        // the next call and be counted among that search's answers.
        waitFor([&] { return output->answers.size() == 2; });
        return keys;
    }

    std::shared_ptr<FakeSearchOutput> output;
    std::shared_ptr<SearchInteractor> interactor;
    std::shared_ptr<SearchRemoteDataManager> remote;
};

TEST_F(SearchInteractorTest, TheStoreAnswersAtOnceWithoutCaseOrAccentsInFourFields)
{
    // The cases share one store, so each also shows that the flags of the one before are removed:
    // "zv-1" leaves two issues flagged, and "wibble" right after it expects none. The keys are
    // listed in sorted order to match localAnswer.
    const struct
    {
        const char *text;
        QStringList keys;
    } cases[] = {
        { "CRASH", { QStringLiteral("ZV-1") } },                           // summary, case
        { "offnen", { QStringLiteral("ZV-1") } },                          // summary, accents
        { "cafe wi", { QStringLiteral("ZV-2") } },                         // summary, across a word
        { "ARGER", { QStringLiteral("ZV-2") } },                           // the epic's name
        { "zoe mul", { QStringLiteral("ZV-3") } },                         // the assignee's name
        { "zv-1", { QStringLiteral("ZV-1"), QStringLiteral("ZV-12") } },  // the key
        { "wibble", {} },                                                  // the description: only the server
        { "Ü", { QStringLiteral("ZV-2"), QStringLiteral("ZV-3") } },       // one letter, without the index
    };
    for (const auto &c : cases) {
        EXPECT_EQ(localAnswer(QString::fromUtf8(c.text)), c.keys) << c.text;
        QCoreApplication::processEvents(); // the marks' save
        EXPECT_EQ(flagged("isLocalSearchResult"), c.keys) << c.text << ": the previous search's flags are gone";
    }
    // Eight cases, eight requests: the server is asked even when the store has found nothing, as
    // for "wibble", and also when it has found something.
    EXPECT_EQ(searched().size(), int(std::size(cases)));
}

TEST_F(SearchInteractorTest, TheTextGoesIntoTheJqlEscaped)
{
    // The issueKey clause appears only when the whole text has the form of a key: "ZV-12" and the
    // lower-case "zv_a-3" get it, "ZV-12 extra" does not. A quote becomes backslash and quote, a
    // backslash is doubled, and a real line break becomes the two characters \n. In the case with
    // project, the escaped quotes keep the rest of the text inside the searched string, so it does
    // not become a clause of its own.
    const struct
    {
        const char *text;
        const char *jql;
    } cases[] = {
        { "login", R"(summary ~ "login" OR description ~ "login")" },
        { "ZV-12", R"(issueKey = "ZV-12" OR summary ~ "ZV-12" OR description ~ "ZV-12")" },
        { "zv_a-3", R"(issueKey = "zv_a-3" OR summary ~ "zv_a-3" OR description ~ "zv_a-3")" },
        { R"(say "hi")", R"(summary ~ "say \"hi\"" OR description ~ "say \"hi\"")" },
        { R"(C:\temp)", R"(summary ~ "C:\\temp" OR description ~ "C:\\temp")" },
        { R"(x" OR project = "SECRET)", R"(summary ~ "x\" OR project = \"SECRET" OR description ~ "x\" OR project = \"SECRET")" },
        { "two\nlines", R"(summary ~ "two\nlines" OR description ~ "two\nlines")" },
        { "ZV-12 extra", R"(summary ~ "ZV-12 extra" OR description ~ "ZV-12 extra")" },
    };
    // jql is static and only builds the string, so these cases send no request and need no queued
    // answer.
    for (const auto &c : cases)
        EXPECT_EQ(SearchInteractor::jql(QString::fromUtf8(c.text)), QString::fromUtf8(c.jql)) << c.text;
}

TEST_F(SearchInteractorTest, TheServersAnswerIsImportedAndMarkedInItsOrder)
{
    // The order given here, OPS-7, NEW-1, ZV-1, follows neither the ids (5, 77, 1) nor the
    // alphabet, so an import that sorted its result would fail the comparison below.
    client->answerJson(QStringLiteral("search"),
        searchAnswer({ { 5, QStringLiteral("OPS-7"), QStringLiteral("Rotate keys") },
            { 77, QStringLiteral("NEW-1"), QStringLiteral("Only on the site") },
            { 1, QStringLiteral("ZV-1"), QStringLiteral("Crash beim Öffnen") } }));
    interactor->search(QStringLiteral("crash"));
    ASSERT_TRUE(waitFor([&] { return output->answers.size() == 2; }));
    EXPECT_EQ(output->answers[0].keys, QStringList { QStringLiteral("ZV-1") });
    EXPECT_EQ(output->answers[1].origin, SearchResponseOrigin::remote);
    EXPECT_EQ(output->answers[1].keys, (QStringList { QStringLiteral("OPS-7"), QStringLiteral("NEW-1"), QStringLiteral("ZV-1") }));
    EXPECT_EQ(searched(), QStringList { QStringLiteral(R"(summary ~ "crash" OR description ~ "crash")") });
    EXPECT_EQ(client->calls(QStringLiteral("search")).first().arguments.value(1), QStringLiteral("0"));

    // The flags are read only after the event loop has run once, since the marks are saved from
    // there and not during the answer.
    QCoreApplication::processEvents();
    EXPECT_EQ(flagged("isRemoteSearchResult"), (QStringList { QStringLiteral("NEW-1"), QStringLiteral("OPS-7"), QStringLiteral("ZV-1") }));
    EXPECT_EQ(flagged("isLocalSearchResult"), QStringList { QStringLiteral("ZV-1") }) << "found both ways: both flags";
    // valueOr turns a failed lookup into null, which the next assertion catches before the issue
    // is used.
    auto *created = Issue::find(QStringLiteral("NEW-1"), main(), false).valueOr(nullptr);
    ASSERT_NE(created, nullptr) << "an issue only the site had is in the store";
    // searchOrder is the zero-based place in the server's answer: NEW-1 came second and has 1,
    // ZV-1 came third and has 2.
    EXPECT_EQ(created->searchOrder(), 1);
    EXPECT_EQ(Issue::find(QStringLiteral("ZV-1"), main(), false).valueOr(nullptr)->searchOrder(), 2);
}

// A search the user replaced: its answers, arriving after the new search's, neither mark
// nor report anything.
TEST_F(SearchInteractorTest, AnswersOfAReplacedSearchAreDropped)
{
    // Holding keeps both requests open at the same time. The answers are queued in the order of
    // the searches, so OLD-1 belongs to "first" and NEW-1 to "second".
    client->setHolding(true);
    client->answerJson(QStringLiteral("search"), searchAnswer({ { 60, QStringLiteral("OLD-1"), QStringLiteral("old") } }));
    client->answerJson(QStringLiteral("search"), searchAnswer({ { 61, QStringLiteral("NEW-1"), QStringLiteral("new") } }));
    interactor->search(QStringLiteral("first"));
    interactor->search(QStringLiteral("second"));
    // The second search's answer is delivered before the first one's, so OLD-1 arrives when a
    // newer result is already in place and would overwrite it if it were accepted.
    client->deliverHeldLastFirst();
    // Three answers are two from the store, one for each search, and one from the server for
    // "second".
    ASSERT_TRUE(waitFor([&] { return output->answers.size() == 3; }));
    // The condition is never true, so this just lets the event loop run until the time is up.
    // Without it the next check could pass simply because the dropped answer had not arrived yet.
    waitFor([] { return false; }, 200);
    ASSERT_EQ(output->answers.size(), 3);
    EXPECT_EQ(output->answers[2].origin, SearchResponseOrigin::remote);
    EXPECT_EQ(output->answers[2].keys, QStringList { QStringLiteral("NEW-1") });
    EXPECT_EQ(flagged("isRemoteSearchResult"), QStringList { QStringLiteral("NEW-1") });

    // A failure of the replaced search is dropped too.
    client->answerError(QStringLiteral("search"), ZuvoDataKitError::custom(QStringLiteral("Late"), QString()));
    // The client is still holding. The error queued above goes to "third" and this empty list to
    // "fourth".
    client->answerJson(QStringLiteral("search"), searchAnswer({}));
    interactor->search(QStringLiteral("third"));
    interactor->search(QStringLiteral("fourth"));
    client->releaseHeld();
    // Three answers from before, two more from the store, and the server's answer to "fourth" make
    // six.
    ASSERT_TRUE(waitFor([&] { return output->answers.size() == 6; }));
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(output->failures.isEmpty());
}

TEST_F(SearchInteractorTest, AFailedServerSearchIsReportedAsAFailure)
{
    // The last three cases come with status 200, so a good status alone does not make an answer.
    // Valid JSON without an issues list counts as a serialization failure, not as a search that
    // found nothing.
    const struct
    {
        const char *name;
        FakeJiraClient::Answer answer;
        ZuvoDataKitError::Kind kind;
    } cases[] = {
        { "refused", { QByteArray(R"({"errorMessages":["no"]})"), 400,
                         ZuvoDataKitError::custom(QStringLiteral("Refused"), QStringLiteral("no")) },
            ZuvoDataKitError::Kind::Custom },
        { "no body", { std::nullopt, 200, std::nullopt }, ZuvoDataKitError::Kind::Empty },
        { "not JSON", { QByteArray("<html>"), 200, std::nullopt }, ZuvoDataKitError::Kind::Serialization },
        { "no issues", { QByteArray(R"({"total":0})"), 200, std::nullopt }, ZuvoDataKitError::Kind::Serialization },
    };
    // The store's answer is delivered inside search, so both lists are emptied before it;
    // afterwards exactly one answer may be there.
    for (const auto &c : cases) {
        output->failures.clear();
        output->answers.clear();
        client->answer(QStringLiteral("search"), c.answer);
        interactor->search(QStringLiteral("crash"));
        ASSERT_TRUE(waitFor([&] { return !output->failures.isEmpty(); })) << c.name;
        EXPECT_EQ(output->failures.first().kind(), c.kind) << c.name;
        EXPECT_EQ(output->failedOrigins.last(), SearchResponseOrigin::remote) << c.name;
        EXPECT_EQ(output->answers.size(), 1) << c.name << ": the store's answer stays the only one";
    }
}

// A site refuses the whole query for a key it does not know ("An issue with key … does not
// exist"): the text's summary and description matches are asked alone, once.
TEST_F(SearchInteractorTest, AKeyTheSiteDoesNotKnowIsAskedAgainWithoutTheKeyClause)
{
    // Builds a fresh refusal for each use: one is followed by a good answer, and two come in a row
    // further down.
    const auto refusal = [] {
        return FakeJiraClient::Answer { QByteArray(R"({"errorMessages":["An issue with key 'ZV-99' does not exist for field 'issueKey'."]})"),
            400, ZuvoDataKitError::custom(QStringLiteral("An issue with key 'ZV-99' does not exist for field 'issueKey'."), QString()) };
    };
    client->answer(QStringLiteral("search"), refusal());
    client->answerJson(QStringLiteral("search"), searchAnswer({ { 77, QStringLiteral("NEW-1"), QStringLiteral("Mentions ZV-99") } }));
    interactor->search(QStringLiteral("ZV-99"));
    // The two answers are the store's and the one to the repeated request. The refusal in between
    // is not reported, as the empty failures list shows.
    ASSERT_TRUE(waitFor([&] { return output->answers.size() == 2; }));
    EXPECT_TRUE(output->failures.isEmpty());
    EXPECT_EQ(output->answers[1].keys, QStringList { QStringLiteral("NEW-1") });
    EXPECT_EQ(searched(), (QStringList { SearchInteractor::jql(QStringLiteral("ZV-99")),
                              SearchInteractor::textJql(QStringLiteral("ZV-99")) }));

    // Refused again: one failure, no third request.
    client->answer(QStringLiteral("search"), refusal());
    client->answer(QStringLiteral("search"), refusal());
    interactor->search(QStringLiteral("ZV-99"));
    ASSERT_TRUE(waitFor([&] { return !output->failures.isEmpty(); }));
    // Gives a third request or a second failure time to turn up before the counts are checked.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(output->failures.size(), 1);
    // The total covers the whole test: two requests from the first search and two from this one.
    EXPECT_EQ(searched().size(), 4);
}

TEST_F(SearchInteractorTest, AQuerySearchNeedsAQueryAndAnAccount)
{
    // An ordinary search first, so that there are flags whose removal can be seen below.
    localAnswer(QStringLiteral("crash"));
    QCoreApplication::processEvents();
    ASSERT_FALSE(flagged("isLocalSearchResult").isEmpty());

    output->answers.clear();
    // The argument is wrapped in std::optional to pick the overload that takes a query. A plain
    // QString would be searched for as text.
    interactor->search(std::optional<QString>(QStringLiteral(R"("·summary·" CONTAINS "report")")));
    // The failure is reported inside the call, so no wait is needed before counting.
    ASSERT_EQ(output->failures.size(), 1);
    EXPECT_EQ(output->failures.first().description(), QStringLiteral("Unable to find the query, or your account"));
    EXPECT_TRUE(output->answers.isEmpty()) << "nothing is searched";
    QCoreApplication::processEvents();
    EXPECT_TRUE(flagged("isLocalSearchResult").isEmpty()) << "the previous search is cleared";

    auto *me = User::insertNew(main());
    me->setName(QStringLiteral("me"));
    auto *account = Account::insertNew(main());
    account->setUser(me);
    save();
    // With an account stored, the failure that follows can only be due to the missing query.
    client->setStoredAccount(account);
    interactor->search(std::optional<QString>());
    EXPECT_EQ(output->failures.size(), 2) << "no query";

    client->answerJson(QStringLiteral("search"), searchAnswer({}));
    interactor->search(std::optional<QString>(QStringLiteral(R"("·summary·" CONTAINS "report")")));
    ASSERT_FALSE(output->answers.isEmpty());
    EXPECT_EQ(output->answers.first().keys, QStringList { QStringLiteral("ZV-12") });
    // One request came from localAnswer at the top and one from the complete query. The two failed
    // calls in between sent nothing.
    ASSERT_EQ(searched().size(), 2);
    EXPECT_TRUE(searched().last().contains(QStringLiteral("summary ~ \"report\""))) << qPrintable(searched().last());
}

TEST_F(SearchInteractorTest, EachConfirmedDeletionLeavesTheStoreOnItsOwn)
{
    // The pointers are taken before anything is deleted. After the deletions the confirmed issues
    // are looked up by id and no longer used through this list.
    const QList<Issue *> issues = { Issue::find(1, main()).value(), Issue::find(2, main()).value(),
        Issue::find(3, main()).value() };
    client->setHolding(true);
    // Answers are queued in the order of the issues: the first and third deletions are confirmed
    // with an empty 204, the second is refused.
    client->answer(QStringLiteral("deleteIssue"), { QByteArray(), 204, std::nullopt });
    client->answerError(QStringLiteral("deleteIssue"), ZuvoDataKitError::custom(QStringLiteral("No"), QString()));
    client->answer(QStringLiteral("deleteIssue"), { QByteArray(), 204, std::nullopt });
    interactor->deleteIssues(issues);
    QStringList ids;
    // Collected while the client still holds its answers, so three ids here mean that no request
    // waited for the one before it.
    for (const auto &call : client->calls(QStringLiteral("deleteIssue")))
        ids.append(call.arguments.value(0));
    EXPECT_EQ(ids, (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") })) << "all at once";
    EXPECT_FALSE(issues[0]->isDeleted()) << "nothing leaves before the server confirms";
    client->releaseHeld();
    // Adds up confirmations and refusals, so the wait ends once all three requests are settled,
    // however they turned out.
    ASSERT_TRUE(waitFor([&] { return output->deleted.size() + output->deleteFailures.size() == 3; }));
    // ZV-3 is deleted although the request before it was refused: one refusal does not stop the
    // others.
    EXPECT_EQ(output->deleted, (QStringList { QStringLiteral("ZV-1"), QStringLiteral("ZV-3") }));
    EXPECT_EQ(output->deleteFailures.size(), 1);
    EXPECT_EQ(Issue::find(2, main()).valueOr(nullptr), issues[1]) << "the refused one stays";
    EXPECT_EQ(Issue::find(1, main()).valueOr(nullptr), nullptr);
}

} // namespace
} // namespace SearchTesting
