// The search results: the states the view goes through (a failed server search ends the
// loading and shows its failure, not "no result"), the sections by origin and their titles,
// the window's loader, and the delete confirmation.
#include "SearchTestSupport.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueOutlinePresenterDelegate.h"
#include "Model/Sprint.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/Search/SearchInteractor.h"
#include "Modules/Search/SearchLocalDataManager.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/SearchPresenterDelegate.h"
#include "Modules/Search/SearchRemoteDataManager.h"
#include "Store/CoreDataStackService.h"

#include <QObject>

namespace SearchTesting {
namespace {

using namespace Qt::StringLiterals;

// Records what the presenter tells the view. It is also a QObject because setViewController takes
// the view twice, once as the protocol and once as an object.
class FakeSearchView final : public QObject, public SearchViewControllerProtocol
{
public:
    void bind(IssueOutlineModel *) override { }
    void setLoading(SearchResultsState state, const QString &message) override
    {
        // Repeats of the same state are folded, so a test compares changes and not the number of
        // calls: loading, loading, results is kept as loading, results. The message is taken from
        // every call, even when the state stays.
        if (states.isEmpty() || states.last() != state)
            states.append(state);
        lastMessage = message;
    }
    void reloadResults() override { }
    void focusResults() override { ++focused; }
    void showSearchText(const QString &text) override { shownText = text; }
    void showDeleteAlert(const QString &text, const QList<Issue *> &issues) override
    {
        alertText = text;
        alertIssues = issues;
    }
    void handle(const ZuvoDataKitError &error) override { errors.append(error); }

    QList<SearchResultsState> states;
    QString lastMessage;
    int focused = 0;
    QString shownText;
    QString alertText;
    QList<Issue *> alertIssues;
    QList<ZuvoDataKitError> errors;
};

// Plays both delegates of the presenter in one object. The empty answers leave sorting, grouping
// and filters unset, so the sections come from the origin of the results alone.
class FakeCentralView final : public IssueOutlinePresenterDelegate, public SearchPresenterDelegate
{
public:
    std::optional<SortByMenuItem> sortBy() const override { return std::nullopt; }
    std::optional<GroupByMenuItem> groupBy() const override { return std::nullopt; }
    std::optional<QString> filterText() const override { return std::nullopt; }
    QList<QuickFilter *> selectedQuickFilters() const override { return {}; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return std::nullopt; }
    std::optional<QStringList> selectedAssignees() const override { return std::nullopt; }
    // A balance, not a switch: two shows and one hide leave 1. A value of 0 after a search
    // therefore means that shows and hides were paired, and an extra hide would make it negative.
    void showLoader() override { ++loader; }
    void hideLoader() override { --loader; }
    void selectIssue(Issue *) override { }
    void openIssueInNewWindow(Issue *) override { }
    void issueDidDelete(Issue *) override { }
    void refreshKanbanColumns() override { }
    void refreshListIssueDetails(const QList<Issue *> &) override { }
    void saveIssueList(const QString &, const Query &) override { }
    // Only ever counts up; searchAndWait compares it with the value from before the search.
    void searchDidFinish() override { ++finished; }
    int loader = 0;
    int finished = 0;
};

using State = SearchResultsState;

// Puts the real presenter on top of the real interactor and data managers, so a search runs from
// presenter->search down to the fake client and back up to the fake view.
class SearchPresenterTest : public SearchStoreTest
{
protected:
    void SetUp() override
    {
        SearchStoreTest::SetUp();
        fillFixture();
        // The function given to the presenter answers each name with an invalid QVariant, so no
        // stored value influences a test.
        presenter = std::make_shared<SearchPresenter>([](const QString &) { return QVariant(); });
        interactor = std::make_shared<SearchInteractor>();
        remote = std::make_shared<SearchRemoteDataManager>(client);
        presenter->setViewController(&view, &view);
        presenter->setInteractor(interactor);
        // Both delegate pointers share ownership with central, each pointing at a different base
        // of the same object.
        presenter->setDelegate(std::shared_ptr<IssueOutlinePresenterDelegate>(central, central.get()));
        presenter->setSearchDelegate(std::shared_ptr<SearchPresenterDelegate>(central, central.get()));
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(std::make_shared<SearchLocalDataManager>());
        interactor->setRemoteDataManager(remote);
        remote->setRemoteRequestHandler(interactor);
    }

    void TearDown() override
    {
        // The presenter was given the address of view, which is a plain member and is destroyed
        // only after TearDown, so the presenter can go first. The base's client and store come
        // last.
        presenter.reset();
        interactor.reset();
        remote.reset();
        SearchStoreTest::TearDown();
    }

    // The search's last state once the server's answer is in.
    void searchAndWait(const QString &text)
    {
        view.states.clear();
        // The count is not reset between searches, so the wait looks for a rise above this value.
        // Waiting for a nonzero count would end at once on a second search.
        const int before = central->finished;
        presenter->search(text);
        // A fatal failure here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(waitFor([&] { return central->finished > before; })) << qPrintable(text);
        QCoreApplication::processEvents();
    }

    // Every issue row of the results, sub-task rows included, in outline order.
    QList<Issue *> shownRows() const
    {
        QList<Issue *> rows;
        IssueOutlineModel *results = presenter->results();
        // Without a results model the list is simply empty, so the caller's comparison fails where
        // a null pointer would have crashed the test.
        if (!results)
            return rows;
        // Goes down three levels: sections, their issues, and the sub-tasks of each issue, which
        // follow directly after their parent.
        for (int section = 0; section < results->rowCount(); ++section) {
            const QModelIndex sectionIndex = results->index(section, 0);
            for (int row = 0; row < results->rowCount(sectionIndex); ++row) {
                const QModelIndex issueIndex = results->index(row, 0, sectionIndex);
                rows.append(results->issueAt(issueIndex));
                for (int child = 0; child < results->rowCount(issueIndex); ++child)
                    rows.append(results->issueAt(results->index(child, 0, issueIndex)));
            }
        }
        return rows;
    }

    FakeSearchView view;
    std::shared_ptr<FakeCentralView> central = std::make_shared<FakeCentralView>();
    std::shared_ptr<SearchPresenter> presenter;
    std::shared_ptr<SearchInteractor> interactor;
    std::shared_ptr<SearchRemoteDataManager> remote;
};

TEST_F(SearchPresenterTest, TheStatesOfASearchAndItsFailures)
{
    const ZuvoDataKitError refused = ZuvoDataKitError::custom(u"The query is not valid"_s, QString());
    // Each text decides what the store finds, each answer what the site says. For "nothing" the
    // store's empty answer must not end the loading, so empty or failed may appear only after the
    // site has replied. For "crash" a refusal adds an error but leaves the state at results.
    const struct
    {
        const char *name;
        const char *text;
        std::optional<FakeJiraClient::Answer> answer;
        QList<State> states;
        int errors;
    } cases[] = {
        { "found in the store and on the site", "crash",
            FakeJiraClient::Answer { searchAnswer({ { 5, u"OPS-7"_s, u"Rotate keys"_s } }), 200, std::nullopt },
            { State::loading, State::results }, 0 },
        { "found nowhere: loading until the site has answered", "nothing",
            FakeJiraClient::Answer { searchAnswer({}), 200, std::nullopt }, { State::loading, State::empty }, 0 },
        { "the site refuses and the store found nothing: the failure, not no result", "nothing",
            FakeJiraClient::Answer { std::nullopt, 400, refused }, { State::loading, State::failed }, 1 },
        { "the site refuses after the store's answer: its results stay", "crash",
            FakeJiraClient::Answer { std::nullopt, 400, refused }, { State::loading, State::results }, 1 },
    };
    for (const auto &c : cases) {
        // The errors are emptied here and the states in searchAndWait, so both are counted for
        // each case alone. The loader is not reset, so an unpaired show would also fail the cases
        // after it.
        view.errors.clear();
        client->answer(u"search"_s, *c.answer);
        searchAndWait(QString::fromUtf8(c.text));
        EXPECT_EQ(view.states, c.states) << c.name;
        EXPECT_EQ(view.errors.size(), c.errors) << c.name;
        EXPECT_EQ(central->loader, 0) << c.name << ": the loader shows once and is hidden once";
        if (c.states.last() == State::failed) {
            EXPECT_EQ(view.lastMessage, u"The query is not valid"_s) << c.name;
        }
        EXPECT_EQ(presenter->state(), c.states.last()) << c.name;
    }
    // Checked once after the loop, whose last case searched for "crash".
    EXPECT_EQ(view.shownText, u"crash"_s) << "the editor shows rows for the searched text";
}

TEST_F(SearchPresenterTest, SectionsByOriginTheStoresFirst)
{
    // The server names OPS-7 before ZV-1, so the order of the sections below cannot come from the
    // order of its answer.
    client->answerJson(u"search"_s,
        searchAnswer({ { 5, u"OPS-7"_s, u"Rotate keys"_s }, { 1, u"ZV-1"_s, u"Crash beim Öffnen"_s } }));
    searchAndWait(u"crash"_s);
    IssueOutlineModel *results = presenter->results();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->sectionCount(), 2);
    EXPECT_EQ(presenter->groupTitle(0), u"Found in the mirror"_s);
    EXPECT_EQ(presenter->groupTitle(1), u"From the server"_s);
    EXPECT_EQ(keys(results->issuesInSection(0)), QStringList { u"ZV-1"_s }) << "found both ways: shown once, first";
    EXPECT_EQ(keys(results->issuesInSection(1)), QStringList { u"OPS-7"_s });
    EXPECT_FALSE(presenter->groupBadge(0)) << "no badge without the sprint grouping";
    // At least one, because the exact number of focus calls is not part of what is promised.
    EXPECT_GE(view.focused, 1);
    // There are only sections 0 and 1, so an index past the end gives no title.
    EXPECT_FALSE(presenter->groupTitle(2));
}

TEST_F(SearchPresenterTest, DeletingAsksWithTheKeysOfTheIssuesAlone)
{
    client->answerJson(u"search"_s, searchAnswer({}));
    searchAndWait(u"zv"_s);
    Issue *one = Issue::find(1, main()).value();
    Issue *two = Issue::find(2, main()).value();
    presenter->confirmDelete({});
    EXPECT_TRUE(view.alertText.isEmpty()) << "nothing to delete: no question";
    // The null entry is dropped from both the text and the list passed on, so two keys and two
    // issues remain of three entries.
    presenter->confirmDelete({ one, nullptr, two });
    EXPECT_EQ(view.alertText, u"ZV-1\nZV-2"_s);
    EXPECT_EQ(view.alertIssues, (QList<Issue *> { one, two }));

    client->answer(u"deleteIssue"_s, { QByteArray(), 204, std::nullopt });
    // Answers are queued in the order of alertIssues: ZV-1 is deleted and ZV-2 is refused.
    client->answerError(u"deleteIssue"_s, ZuvoDataKitError::custom(u"No"_s, QString()));
    presenter->deleteIssues(view.alertIssues);
    // Read before the event loop runs, so neither answer has been handled yet. Each one then takes
    // the loader down by one, the refusal as well, or the wait below would never reach 0.
    EXPECT_EQ(central->loader, 2) << "once per request";
    ASSERT_TRUE(waitFor([&] { return central->loader == 0; }));
    EXPECT_EQ(view.errors.size(), 1) << "the refusal is shown";
}

// Issues still being created (an open create window's draft, a sub-task's, an inline row's)
// are the forms', not results: a search neither finds nor shows them, not even as a
// result's sub-task, and no request names one, which has no id.
TEST_F(SearchPresenterTest, AnIssueBeingCreatedIsNoResultAndNoRequestNamesIt)
{
    Issue *one = Issue::find(1, main()).value();
    // Makes an issue without id or key and marks it as being created. That mark is the only thing
    // that sets it apart from an ordinary issue in the store.
    const auto draft = [this](const QString &summary) {
        Issue *made = Issue::insertNew(main());
        made->setSummary(summary);
        made->setIsBeingCreated(true);
        return made;
    };
    // This summary and the next contain "crash", so the search would find both if it went by the
    // text alone.
    Issue *form = draft(u"Crash when saving"_s);
    Issue *subtask = draft(u"Crash again"_s);
    // ZV-1 is a result, and shownRows also walks sub-tasks, so a draft shown beneath its parent
    // would be noticed.
    subtask->setParent(one);
    Issue *flaggedBefore = draft(u"Left from an earlier run"_s);
    // Already flagged before the search and without "crash" in its summary: it could reach the
    // results only through the old flag.
    flaggedBefore->setIsLocalSearchResult(true);
    save();

    client->answerJson(u"search"_s, searchAnswer({}));
    searchAndWait(u"crash"_s);
    EXPECT_EQ(shownRows(), QList<Issue *> { one });
    EXPECT_FALSE(form->isLocalSearchResult());
    EXPECT_FALSE(subtask->isLocalSearchResult());

    // Picked anyway (a row of an earlier outline): no question, no request, no loader.
    presenter->confirmDelete({ form });
    EXPECT_TRUE(view.alertText.isEmpty());
    presenter->deleteIssues({ form, flaggedBefore });
    // Read directly after the call: a request that had been started would have raised the loader
    // to 1.
    EXPECT_EQ(central->loader, 0);
    // Goes past the presenter, so the data manager has to turn the draft away itself. Its error
    // travels through the interactor and the presenter to the view, and being the only one it
    // shows that the presenter's own refusals above were silent.
    remote->deleteIssue(form);
    QCoreApplication::processEvents();
    EXPECT_TRUE(client->calls(u"deleteIssue"_s).isEmpty());
    EXPECT_EQ(view.errors.size(), 1) << "a delete asked of the data manager itself is refused";
    EXPECT_FALSE(form->isDeleted());
}

// A clone of a result (found in the store or on the site) is no result of the search: once
// it is made it stays out of the results until a search finds it.
TEST_F(SearchPresenterTest, AMadeCloneOfAResultIsNoResult)
{
    // ZV-1 is found in the store and OPS-7 comes from the site, so cloning is tried on one result
    // of each origin.
    client->answerJson(u"search"_s, searchAnswer({ { 5, u"OPS-7"_s, u"Rotate keys"_s } }));
    searchAndWait(u"crash"_s);
    Issue *local = Issue::find(1, main()).value();
    // Within this test the name means the issue and hides the fixture's data manager of the same
    // name.
    Issue *remote = Issue::find(5, main()).value();
    ASSERT_EQ(shownRows(), (QList<Issue *> { local, remote }));

    auto details = std::make_shared<IssueDetailInteractor>();
    details->setLocalDataManager(std::make_shared<CoreDataStackService>());
    // The first clone gets id 100 and key ZV-100, the second 101 and ZV-101. The number moves on
    // only where the key is set, so the id has to be set before it.
    qint64 nextId = 100;
    for (Issue *source : { local, remote }) {
        SCOPED_TRACE(qPrintable(source->key()));
        Issue *clone = details->makeDraftClone(source);
        ASSERT_TRUE(clone);
        // Made on the site, as the creation writes its answer.
        clone->setId(nextId);
        clone->setKey(u"ZV-"_s + QString::number(nextId++));
        // From here on the clone is no longer a draft and is not kept out on that account. Only
        // the missing search flags keep it from the results, which is what the checks below are
        // about.
        clone->setIsBeingCreated(false);
        save();
        // Lets the outline react to the save before its rows are read; without this the check
        // could pass on rows that were not yet updated.
        QCoreApplication::processEvents();
        EXPECT_FALSE(clone->isLocalSearchResult());
        EXPECT_FALSE(clone->isRemoteSearchResult());
        // In the second round the first clone is still in the store, so the comparison covers both
        // clones.
        EXPECT_EQ(shownRows(), (QList<Issue *> { local, remote }));
    }
}

} // namespace
} // namespace SearchTesting
