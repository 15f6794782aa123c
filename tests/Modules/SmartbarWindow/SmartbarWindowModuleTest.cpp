// The Smartbar's module: the key prefix found in the store (any case, by id) without asking
// the server; a key the store does not hold asked of the server, quoted, and its issue saved
// and listed; a text that cannot be a key never sent; failures told as failures; answers of a
// replaced search dropped; rows and opening.
#include "../Search/SearchTestSupport.h"

#include "Model/IssueType.h"
#include "Modules/SmartbarWindow/SmartbarWindowInteractor.h"
#include "Modules/SmartbarWindow/SmartbarWindowLocalDataManager.h"
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/SmartbarWindowRemoteDataManager.h"

#include <QObject>

namespace SearchTesting {
namespace {

using namespace Qt::StringLiterals;

// Stands in for the real window. Keeping each state in order lets a test check the whole run,
// searching first and then one outcome, instead of just where it ended.
class FakeSmartbarWindow final : public QObject, public SmartbarWindowControllerProtocol
{
public:
    void reloadData() override { ++reloads; }
    void updateViewState(const SmartbarWindowViewState &state) override { states.append(state); }
    int reloads = 0;
    QList<SmartbarWindowViewState> states;
};

// Records the keys handed over for opening. A null issue is written down as "<null>", so such a
// call fails a comparison of the list instead of crashing the test.
class Opener final : public SmartbarWindowPresenterDelegate
{
public:
    void openIssue(Issue *issue) override { opened.append(issue ? issue->key() : u"<null>"_s); }
    QStringList opened;
};

// The real presenter, interactor and data managers wired together, with fakes only at the edges:
// the window, the delegate and the client of the base fixture.
class SmartbarWindowModuleTest : public SearchStoreTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns from that function alone; the macro makes
        // this one stop too, before it uses the client and the store.
        ASSERT_NO_FATAL_FAILURE(SearchStoreTest::SetUp());
        presenter = std::make_shared<SmartbarWindowPresenter>();
        interactor = std::make_shared<SmartbarWindowInteractor>();
        remote = std::make_shared<SmartbarWindowRemoteDataManager>(client);
        // The fake is both the QObject and the protocol, so it is passed for both arguments.
        presenter->setWindowController(&window, &window);
        presenter->setInteractor(interactor);
        presenter->setDelegate(opener);
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(std::make_shared<SmartbarWindowLocalDataManager>());
        interactor->setRemoteDataManager(remote);
        // Answers of the server come back to the interactor through this handler, so a remote
        // manager put in later has to be given it again.
        remote->setRemoteRequestHandler(interactor);
        fillFixture();
    }

    void TearDown() override
    {
        // The module goes before the base fixture takes down the store and the client that the
        // module works with.
        presenter.reset();
        interactor.reset();
        remote.reset();
        SearchStoreTest::TearDown();
    }

    // Reads the rows as a window would, by count and then by index, so it shows what the presenter
    // offers and not what the store holds.
    QStringList rows() const
    {
        QStringList keys;
        for (int i = 0; i < presenter->numberOfRows(); ++i)
            keys.append(presenter->item(i)->key);
        return keys;
    }

    FakeSmartbarWindow window;
    // The fixture holds the owning reference. The presenter must not keep the delegate alive,
    // which RowsAndOpening relies on when it resets this pointer.
    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::shared_ptr<SmartbarWindowPresenter> presenter;
    std::shared_ptr<SmartbarWindowInteractor> interactor;
    std::shared_ptr<SmartbarWindowRemoteDataManager> remote;
};

TEST_F(SmartbarWindowModuleTest, AStoredKeyPrefixAnswersByIdWithoutTheServer)
{
    // The ids run against the order of insertion, and one key is in lower case. "zv-10" (30) is
    // expected after "ZV-12" and before "ZV-13" (40), a place that neither insertion order nor the
    // order of the keys gives.
    issue(40, u"ZV-13"_s, u"Thirteen"_s);
    issue(30, u"zv-10"_s, u"Ten, stored in lower case"_s);
    save();
    const struct
    {
        const char *text;
        QStringList keys;
    } cases[] = {
        { "zv-1", { u"ZV-1"_s, u"ZV-12"_s, u"zv-10"_s, u"ZV-13"_s } }, // any case, by id
        { "ZV-12", { u"ZV-12"_s } },
        { "ops", { u"OPS-7"_s } },
        { "V-1", {} }, // a prefix, not a part: the server is asked
    };
    // An empty answer for the one text that gets as far as the server, "V-1", which then ends in
    // noResults.
    client->answerJson(u"search"_s, searchAnswer({}));
    for (const auto &c : cases) {
        window.states.clear();
        presenter->search(QString::fromUtf8(c.text));
        // The result is not checked here because the assertion on the number of states below
        // reports a timeout together with the text that caused it.
        waitFor([&] { return window.states.size() >= 2; }, 500);
        EXPECT_EQ(rows(), c.keys) << c.text;
        ASSERT_GE(window.states.size(), 2) << c.text;
        EXPECT_EQ(window.states.first(), SmartbarWindowViewState::searching()) << c.text;
        // An empty list has a state of its own, noResults, and is not told as results with a count
        // of 0.
        EXPECT_EQ(window.states.last(), c.keys.isEmpty() ? SmartbarWindowViewState::noResults()
                                                         : SmartbarWindowViewState::results(int(c.keys.size())))
            << c.text;
    }
    // One query for four searches: the three texts that the store answered sent nothing.
    EXPECT_EQ(searched(), QStringList { uR"(issueKey = "V-1")"_s }) << "only the prefix the store does not hold";
}

TEST_F(SmartbarWindowModuleTest, AKeyOnlyTheServerHoldsIsQuotedSavedAndListed)
{
    // No stored key starts with "zv-999", so the search has to go on to the server.
    client->answerJson(u"search"_s, searchAnswer({ { 99, u"ZV-999"_s, u"Only on the site"_s } }));
    presenter->search(u"zv-999"_s);
    ASSERT_TRUE(waitFor([&] { return window.states.size() == 2; }));
    // The key goes out as it was typed, in lower case, while the row below shows the spelling that
    // the server sent back.
    EXPECT_EQ(searched(), QStringList { uR"(issueKey = "zv-999")"_s });
    EXPECT_EQ(rows(), QStringList { u"ZV-999"_s });
    EXPECT_EQ(window.states.last(), SmartbarWindowViewState::results(1));
    // Both a failed lookup and a missing issue come out as null here, so either one fails the
    // check.
    EXPECT_NE(Issue::find(99, main()).valueOr(nullptr), nullptr) << "saved in the store";
    const auto row = presenter->item(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->summary, u"Only on the site"_s);
    ASSERT_TRUE(row->iconURL) << "the type's icon of the recorded answer";
    EXPECT_TRUE(row->iconURL->query().contains(u"format=png"_s)) << qPrintable(row->iconURL->toString());

    // Opening hands the issue to the delegate and sets the window to its cleared state, but leaves
    // the presenter's rows alone.
    presenter->openIssue(0);
    EXPECT_EQ(opener->opened, QStringList { u"ZV-999"_s });
    EXPECT_EQ(window.states.last(), SmartbarWindowViewState::cleared());
    EXPECT_EQ(rows(), QStringList { u"ZV-999"_s }) << "the rows stay until the next search";
}

TEST_F(SmartbarWindowModuleTest, ATextThatCannotBeAKeyIsNeverSent)
{
    // Each text breaks the form of a key in its own way: a space inside, a quote that would end
    // the quoted value, a further clause, no number after the dash, and more text after the
    // number.
    for (const char *text : { "ZV 1", R"(x" OR project = "SECRET)", "ZV-1 OR 1=1", "QQ-", "qq-1 2" }) {
        window.states.clear();
        presenter->search(QString::fromUtf8(text));
        // Read straight after the call, without waiting: the refusal has to be complete when
        // search returns.
        EXPECT_EQ(window.states.last(), SmartbarWindowViewState::noResults()) << text;
    }
    // Checked once after the loop, so a single query from any of the texts fails the test and is
    // printed.
    EXPECT_TRUE(searched().isEmpty()) << qPrintable(searched().join(u'\n'));
}

TEST_F(SmartbarWindowModuleTest, AFailureIsToldAsAFailure)
{
    // Five ways to fail: two errors reported with status 400 or 500, then three answers with
    // status 200 whose content is of no use, being absent, not JSON, or JSON without its list of
    // issues.
    const struct
    {
        const char *name;
        FakeJiraClient::Answer answer;
    } cases[] = {
        { "refused", { QByteArray(), 500, ZuvoDataKitError::custom(u"Refused"_s, u"The site is down"_s) } },
        // A site names its reason in the error's title alone.
        { "no such key", { QByteArray(), 400,
                             ZuvoDataKitError::custom(u"An issue with key 'ABC-1' does not exist for field 'issueKey'."_s, QString()) } },
        { "no body", { std::nullopt, 200, std::nullopt } },
        { "not JSON", { QByteArray("<html>"), 200, std::nullopt } },
        { "no issues", { QByteArray(R"({"total":0})"), 200, std::nullopt } },
    };
    for (const auto &c : cases) {
        window.states.clear();
        client->answer(u"search"_s, c.answer);
        presenter->search(u"ABC-1"_s);
        // Exactly two states, searching and then failed; a failure told twice would show here as a
        // third.
        ASSERT_TRUE(waitFor([&] { return window.states.size() == 2; })) << c.name;
        EXPECT_EQ(window.states.last().kind(), SmartbarWindowViewState::Kind::failed) << c.name;
        // The second case has an empty text beside its title, so the message has to come from the
        // title there.
        EXPECT_FALSE(window.states.last().message().isEmpty()) << c.name;
        EXPECT_EQ(window.states.last().count(), 0) << c.name;
    }
    // The states still hold the last case: valid JSON that lacks "issues" is told as a
    // serialization error, not as an empty result.
    EXPECT_EQ(window.states.last().message(), ZuvoDataKitError::serialization().description());
}

TEST_F(SmartbarWindowModuleTest, AnAnswerOfAReplacedSearchIsDropped)
{
    // Held answers wait for releaseHeld, which keeps the first search open while the second one
    // replaces it.
    client->setHolding(true);
    client->answerJson(u"search"_s, searchAnswer({ { 60, u"OLD-1"_s, u"old"_s } }));
    presenter->search(u"OLD-1"_s);
    presenter->search(u"zv-1"_s); // the store answers this one at once
    EXPECT_EQ(rows(), (QStringList { u"ZV-1"_s, u"ZV-12"_s }));
    client->releaseHeld();
    // The condition is never true, so the wait runs its full time and gives the late answer every
    // chance to arrive.
    waitFor([] { return false; }, 300);
    EXPECT_EQ(rows(), (QStringList { u"ZV-1"_s, u"ZV-12"_s })) << "the late answer adds nothing";

    // One batch with repeats lists each issue once, at its first place.
    Issue *one = Issue::find(1, main()).value();
    Issue *two = Issue::find(2, main()).value();
    // didFetch adds to the rows already listed. Of the three entries passed, one repeats within
    // the batch and one is listed already, so only ZV-2 is new and the list grows from two rows to
    // three.
    presenter->didFetch({ two, one, two });
    EXPECT_EQ(rows(), (QStringList { u"ZV-1"_s, u"ZV-12"_s, u"ZV-2"_s }));
}

TEST_F(SmartbarWindowModuleTest, RowsAndOpening)
{
    // An issue with neither key nor summary, and a type whose icon address is empty: the row must
    // show its placeholder texts and have no icon.
    Issue *bare = issue(50, QString(), QString());
    auto *type = IssueType::insertNew(main());
    type->setId(7);
    type->setIconUrl(QString());
    bare->setIssueType(type);
    save();
    presenter->didFetch({ bare });
    const auto row = presenter->item(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->summary, u"No Summary"_s);
    EXPECT_EQ(row->key, u"No Key"_s);
    EXPECT_FALSE(row->iconURL);
    // With one row, 1 is the first index past the end and -1 lies before the start. Both give an
    // empty item, so a window may ask without checking the range first.
    EXPECT_FALSE(presenter->item(1));
    EXPECT_FALSE(presenter->item(-1));

    // didFetch may have set states already; clearing them lets the next check see only what
    // openIssue does.
    window.states.clear();
    presenter->openIssue(-1);
    presenter->openIssue(1);
    EXPECT_TRUE(window.states.isEmpty()) << "no row: nothing happens";
    EXPECT_TRUE(opener->opened.isEmpty());

    opener.reset(); // the delegate is gone: nothing opens, the window still clears
    presenter->openIssue(0);
    EXPECT_EQ(window.states, QList { SmartbarWindowViewState::cleared() });
}

TEST_F(SmartbarWindowModuleTest, WithoutAnAccountASearchOfTheServerEndsWithTheNoAccountError)
{
    // A remote manager without a client stands for having no account. The rest of the module stays
    // as SetUp wired it.
    auto unsigned_ = std::make_shared<SmartbarWindowRemoteDataManager>(nullptr);
    unsigned_->setRemoteRequestHandler(interactor);
    interactor->setRemoteDataManager(unsigned_);
    // The store holds no such key; a stored one would be answered locally and never meet the
    // missing account.
    presenter->search(u"ABC-999"_s);
    ASSERT_TRUE(waitFor([&] { return window.states.size() == 2; }));
    // The searching state comes first even when no request can be made, so the window goes through
    // the same two steps as in other failures.
    EXPECT_EQ(window.states.first().kind(), SmartbarWindowViewState::Kind::searching);
    EXPECT_EQ(window.states.last().kind(), SmartbarWindowViewState::Kind::failed);
    EXPECT_EQ(window.states.last().message(), ZuvoDataKitError::noAccount().shortText());
}

} // namespace
} // namespace SearchTesting
