/*
 * Drives the issue detail's presenter through a fake site client, a store, and a recording view
 * and delegate, and checks what is sent, stored and shown. A test queues the site's answers by
 * call name, acts on the presenter, checks what must hold at once, then waits for the answers to
 * arrive through the event loop. Answers therefore have to be queued before the act that uses
 * them. Holding the client keeps back the answers of calls made while it is on, which lets a test
 * act between a request and its answer. The delegate's loader count serves both as a result to
 * check and as the sign that a request and its refetch are over.
 */
#include "IssueDetailTestSupport.h"

#include "Model/Account.h"
#include "Model/Event.h"
#include "Model/IssueTransition.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"
#include "Modules/PullRequests/Views/PullRequestsWireframe.h"
#include "NetworkKit/DevelopmentStatus.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/NotificationCenter.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Pending edits are looked up by field, so the tests build the same key here that the presenter
// uses when a summary is typed.
IssueField summaryField()
{
    return IssueField(CustomFieldSystem::summary);
}

// A transition is no field the site can update, so its key comes from a separate list of names.
// The value kept under it in these tests is the number of the transition, such as 41.
IssueField transitionField()
{
    return IssueField(rawValue(IssueFieldNonUpdatableKey::transition), IssueField::IssueFieldValueType::string());
}

// Reads the fields of an updateIssue call: argument 0 is the issue's id, argument 1 the JSON text
// of the fields. A call without that argument or with unreadable text gives an empty object, so a
// test comparing fields fails instead of crashing.
QJsonObject sentFields(const FakeJiraClient::Call &call)
{
    return QJsonDocument::fromJson(call.arguments.value(1).toUtf8()).object();
}

} // namespace

// Showing an issue

TEST_F(IssueDetailTest, AnIssueShowsAtOnceFromTheStoreAndIsFetchedByItsQuotedKey)
{
    // A synchronised issue shows from the store, and nothing is asked of the site but its
    // pull requests.
    Issue *synchronised = makeIssue(u"ABC-11"_s, 11, u"Stored too"_s);
    // The summary is compared straight after this call, with no event loop run in between, so it
    // can come from the stored issue alone.
    presenter->setIssue(synchronised);
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Stored too"_s);
    // The condition is never true, so the wait lasts its full time. A request that should not be
    // sent has to be given the chance to appear before its absence means something.
    waitFor([] { return false; }, 50);
    EXPECT_TRUE(calls(u"search"_s).isEmpty());
    EXPECT_EQ(delegate.loaders, 0);

    // One never synchronised is fetched as well.
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored summary"_s);
    // A last synchronisation of 0 is what makes the presenter fetch the issue; the one shown
    // before this kept its time and was not fetched.
    issue->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Site summary"_s));
    // The first issue shown has already left its own reloadAllRows in the list, which would
    // satisfy the check further down.
    viewController.calls.clear();
    presenter->setIssue(issue);

    // The rows come from the store before any answer.
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Stored summary"_s);
    EXPECT_TRUE(viewController.calls.contains(u"reloadAllRows"_s));
    // The request goes out within setIssue, so it is counted without waiting. The assertion also
    // guards the first() on the next line, which needs a list that is not empty.
    ASSERT_EQ(calls(u"search"_s).size(), 1);
    EXPECT_EQ(calls(u"search"_s).first().arguments.first(), u"key = \"ABC-12\""_s);
    // The answer is written into the same stored object, found again by its key and id, so the
    // pointer held by the test shows the new summary.
    ASSERT_TRUE(waitFor([&] { return issue->summary() == u"Site summary"_s; }));
    EXPECT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
}

// An event shown sends one fetch of its issue and asks once for its pull requests, one
// request per host type, whether the store holds the issue or not; a refresh of the shown
// event (the main window's, for a detail it kept) sends as much again, not twice as much.
TEST_F(IssueDetailTest, AnEventShownFetchesItsIssueOnceAndItsPullRequestsOncePerHost)
{
    const auto pullRequests = PullRequestsWireframe::createModule(client);
    // The closure is handed to the presenter together with the module. Capturing a weak pointer
    // keeps the closure from being a further owner of the module, and lock() turns the call into
    // nothing once the module is gone.
    const std::weak_ptr<PullRequestsPresenterProtocol> panel = pullRequests;
    presenter->setPullRequestsModule({ pullRequests, nullptr, [panel](qint64 issueId) {
                                          if (const auto shown = panel.lock())
                                              for (const auto type : DevelopmentStatus::allApplicationTypes)
                                                  shown->fetchPullRequests(issueId, type);
                                      } });
    // A handler answers however many calls come, unlike a queued answer, which serves one. Two
    // rows with a showing and a refresh each make 2 x 2 x 3 = 12 of these requests.
    client->handle(u"developmentStatus"_s, [](const FakeJiraClient::Call &) {
        return FakeJiraClient::Answer { QByteArrayLiteral(R"({"detail":[]})"), 200, std::nullopt };
    });
    // Stored for the second row alone; ABC-7 stays unknown to the store, so its issue exists only
    // once the site has answered.
    makeIssue(u"ABC-8"_s, 5008);
    struct Row
    {
        const char *name;
        QString key;
        qint64 id;
    };
    const QList<Row> rows { { "not in the store", u"ABC-7"_s, 5007 }, { "in the store", u"ABC-8"_s, 5008 } };
    // Counts on from row to row, so that the two events get the ids 70 and 71 and stay separate
    // objects in the store.
    qint64 eventId = 70;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *event = static_cast<Event *>(main().insertNewObject(Event::entityDescription()));
        event->setId(eventId++);
        event->setIssueKey(row.key);
        // The event carries the id of its issue as text, which is the id the pull request calls
        // are expected to name below.
        event->setObjectId(QString::number(row.id));
        event->setType(Event::rawValue(Event::EventType::comment));
        ASSERT_TRUE(main().save().ok());
        // One answer is for the showing and one for the refresh at the end of the row.
        for (int answer = 0; answer < 2; ++answer)
            client->answerJson(u"search"_s, searchAnswer(row.key, row.id));
        // Recorded calls pile up over the rows: the second row starts at 2 searches and 6 pull
        // request requests. The checks therefore compare differences from these two starting
        // values.
        const qsizetype searches = calls(u"search"_s).size();
        const qsizetype statuses = calls(u"developmentStatus"_s).size();

        presenter->showEvent(event);
        // The issue is tested for null first, because for ABC-7 there is none to show until the
        // answer is stored.
        ASSERT_TRUE(waitFor([&] { return presenter->issue() && presenter->issue()->summary() == u"From the site"_s; }));
        // The issue is already up to date here; the extra time lets a second, unwanted request
        // show itself before the counting.
        waitFor([] { return false; }, 50);
        EXPECT_EQ(calls(u"search"_s).size() - searches, 1);
        // The number of calls alone would accept one host asked twice and another left out. Three
        // calls and three different hosts together mean one call per host.
        QSet<QString> hosts;
        for (const auto &call : calls(u"developmentStatus"_s).mid(statuses)) {
            EXPECT_EQ(call.arguments.value(0), QString::number(row.id));
            hosts.insert(call.arguments.value(1));
        }
        EXPECT_EQ(calls(u"developmentStatus"_s).size() - statuses, 3);
        EXPECT_EQ(hosts.size(), 3) << "one per host type";

        // The counts below still run from the start of the row: 1 search + 1 = 2, and 3 pull
        // request requests + 3 = 6. A refresh that asked twice would give 3 and 9.
        presenter->refresh(false);
        waitFor([] { return false; }, 50);
        EXPECT_EQ(calls(u"search"_s).size() - searches, 2);
        EXPECT_EQ(calls(u"developmentStatus"_s).size() - statuses, 6);
    }
}

TEST_F(IssueDetailTest, AnAnswerWithAnotherIssueNeverLandsOnTheShownOne)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored summary"_s);
    // Never synchronised: showing it fetches it.
    issue->setLastSync(0);
    // The site answers the question for ABC-12 with ABC-99. Storing that answer blindly would
    // rename the shown issue and change its id.
    client->answerJson(u"search"_s, searchAnswer(u"ABC-99"_s, 99, u"Someone else"_s));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    EXPECT_EQ(issue->summary(), u"Stored summary"_s);
    EXPECT_EQ(issue->id(), 12);
    ASSERT_EQ(viewController.errors.size(), 1);
    // A mismatch is reported as an answer that could not be read, not as a failure of the network
    // or of the site.
    EXPECT_EQ(viewController.errors.first().kind(), ZuvoDataKitError::Kind::Serialization);
}

// An issue moved to another project keeps its id under a new key: its event, naming the
// new key, finds the stored issue by the answer's id rather than making a second one.
TEST_F(IssueDetailTest, AnIssueMovedToANewKeyIsStoredOnceUnderItsId)
{
    // The stored issue has the id 5008 under its old key ABC-8. A lookup by the event's key XYZ-3
    // finds nothing, so the match has to come from the id.
    Issue *stored = makeIssue(u"ABC-8"_s, 5008, u"Stored summary"_s);
    auto *event = static_cast<Event *>(main().insertNewObject(Event::entityDescription()));
    event->setId(70);
    event->setIssueKey(u"XYZ-3"_s);
    event->setObjectId(u"5008"_s);
    event->setType(Event::rawValue(Event::EventType::comment));
    ASSERT_TRUE(main().save().ok());
    client->answerJson(u"search"_s, searchAnswer(u"XYZ-3"_s, 5008, u"Moved"_s));
    presenter->showEvent(event);
    ASSERT_TRUE(waitFor([&] { return presenter->issue() && presenter->issue()->summary() == u"Moved"_s; }));
    // Comparing pointers shows that the existing object was updated in place; an equal copy would
    // not do.
    EXPECT_EQ(presenter->issue(), stored);
    EXPECT_EQ(stored->key(), u"XYZ-3"_s);
    FetchRequest request(Issue::entityName());
    request.setPredicate(Predicate::fromFormat(u"id == %@"_s, { 5008 }));
    // A count that fails gives -1, which differs from 1, so a failed query cannot pass for a
    // single stored issue.
    EXPECT_EQ(main().count(request).valueOr(-1), 1);
}

TEST_F(IssueDetailTest, OfflineTheStoredIssueStaysReadableWithoutAnErrorSheet)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored summary"_s);
    reachability->reachable = false;
    // The refusal comes with the status 0, which is no HTTP status, as for a request that reached
    // no server. Together with the reachability set above it is taken as being offline, and no
    // error is shown.
    client->answerError(u"search"_s, ZuvoDataKitError::custom(u"offline"_s, QString()), 0);
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    EXPECT_TRUE(viewController.errors.isEmpty());
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Stored summary"_s);
}

// Editing and saving

TEST_F(IssueDetailTest, SavingTheSummarySendsOnlyItAndTheConfirmationDropsIt)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"A summary"_s));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));

    client->answerJson(u"updateIssue"_s, "{}", 204);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"New summary"_s));
    // Typing changes the pending value, and the view model reads that before the stored summary;
    // this is why the new text shows before anything is saved.
    presenter->summaryDidChange(u"New summary"_s);
    EXPECT_EQ(presenter->summaryViewModel().summary, u"New summary"_s);
    presenter->saveSummary();
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    // The whole object is compared, so a further field sent along with the summary would fail the
    // test.
    EXPECT_EQ(sentFields(calls(u"updateIssue"_s).first()), QJsonObject({ { u"summary"_s, u"New summary"_s } }));
    // The pending value is dropped when the answer arrives, not when the request is sent, so this
    // has to be waited for.
    ASSERT_TRUE(waitFor([&] { return presenter->pendingUpdatedFields().isEmpty(); }));
    EXPECT_EQ(issue->summary(), u"New summary"_s);
    EXPECT_TRUE(viewController.errors.isEmpty());
}

TEST_F(IssueDetailTest, AConfirmationOfAnOlderTextKeepsTheNewerOnePending)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Old"_s);
    // Never synchronised: showing it fetches it.
    issue->setLastSync(0);
    // The three answers are used in the order of the requests: the fetch on showing, the save, and
    // the refetch after the save. Both searches report the old summary, so neither can supply the
    // typed text.
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Old"_s));
    client->answerJson(u"updateIssue"_s, "{}");
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Old"_s));
    presenter->setIssue(issue);
    presenter->summaryDidChange(u"First"_s);
    // The request carries "First". No event loop runs before the next edit, so its answer cannot
    // arrive until "Second" is pending. Confirmed and pending value then differ, and dropping the
    // field without comparing them would lose what was typed last.
    presenter->saveSummary();
    // Typed again before the answer came.
    presenter->summaryDidChange(u"Second"_s);
    // The second search is the refetch that follows the save, so by then the confirmation has been
    // dealt with.
    ASSERT_TRUE(waitFor([&] { return calls(u"search"_s).size() >= 2 && delegate.loaders <= 0; }));
    EXPECT_EQ(presenter->pendingUpdatedFields().value(summaryField()).toString(), u"Second"_s);
    EXPECT_NE(issue->summary(), u"First"_s);
}

TEST_F(IssueDetailTest, AFailedSaveKeepsEveryEditAndNamesTheFieldByItsTitle)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"A summary"_s));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));

    // A number keeps all its digits on its way (no 32-bit float in between).
    const IssueField points(u"customfield_10002"_s, IssueField::IssueFieldValueType::number());
    // A 32-bit float holds multiples of 8 at this size, so it would turn 123456789 into 123456792,
    // and the exact comparisons below would notice.
    presenter->customFieldInputDidChangeValue(nullptr, 123456789.0, points, nullptr);
    EXPECT_EQ(viewController.bottomBar, std::pair(true, true));
    // The site names the refused field by its id, both in the text and in the separate map of
    // field errors.
    client->answerError(u"updateIssue"_s,
        ZuvoDataKitError::custom(u"customfield_10002 : Number is too large"_s, QString(),
            ZuvoDataKitError::FieldErrors { { u"customfield_10002"_s, u"Number is too large"_s } }),
        400);
    // The bar was already set by the edit above. Clearing the record makes the later comparison
    // prove that the failure set it anew.
    viewController.bottomBar.reset();
    presenter->saveFieldEdits();
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    EXPECT_EQ(sentFields(calls(u"updateIssue"_s).first()).value(u"customfield_10002"_s).toDouble(), 123456789.0);
    ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); }));
    EXPECT_EQ(presenter->pendingUpdatedFields().value(points).toDouble(), 123456789.0);
    // With the edit still pending, the bar has to come back after the failure, or the user could
    // neither save again nor cancel.
    EXPECT_EQ(viewController.bottomBar, std::pair(true, true));
    EXPECT_EQ(delegate.loaders, 0);
}

TEST_F(IssueDetailTest, AnEditMadeOfflineFailsWithAClearMessageAndKeepsTheValue)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    reachability->reachable = false;
    client->answerError(u"search"_s, ZuvoDataKitError::custom(u"offline"_s, QString()), 0);
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // The raw network text is deliberately not the one looked for below: the user is shown a
    // message saying that the site cannot be reached.
    client->answerError(u"updateIssue"_s, ZuvoDataKitError::custom(u"Network unreachable"_s, QString()), 0);
    presenter->summaryDidChange(u"Typed offline"_s);
    presenter->saveSummary();
    ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); }));
    EXPECT_TRUE(viewController.errors.first().description().contains(u"cannot be reached"_s));
    // The typed text has to outlive the failure in both places: in the pending fields, from which
    // it can be sent again, and on screen.
    EXPECT_EQ(presenter->pendingUpdatedFields().value(summaryField()).toString(), u"Typed offline"_s);
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Typed offline"_s);
}

TEST_F(IssueDetailTest, TheDescriptionGoesAsTypedOrConvertedAsTheMarkdownSettingSays)
{
    struct Row
    {
        const char *name;
        QVariant setting;
        QString typed;
        QString sent;
    };
    // The middle row stores the text "yes", which QVariant::toBool() would read as true. It has to
    // count as off, so the description goes out with both pairs of asterisks. With the setting
    // truly on, "**bold**" becomes the site's "*bold*".
    const QList<Row> rows = {
        { "off", false, u"**bold**"_s, u"**bold**"_s },
        { "stored as text", u"yes"_s, u"**bold**"_s, u"**bold**"_s },
        { "on", true, u"**bold**"_s, u"*bold*"_s },
    };
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"A summary"_s));
    presenter->setIssue(issue);
    for (const Row &row : rows) {
        Settings::standard().setValue(UserDefaultKeys::markdownEnabled, row.setting);
        // Saving closes the editor, as the last check of the loop shows, so each row has to open
        // it again.
        presenter->beginDescriptionEditing();
        presenter->descriptionTextDidChange(row.typed);
        presenter->saveDescription();
        ASSERT_FALSE(calls(u"updateIssue"_s).isEmpty()) << row.name;
        // The calls of the earlier rows stay in the list, so the newest one is the row's own.
        EXPECT_EQ(sentFields(calls(u"updateIssue"_s).last()).value(u"description"_s).toString(), row.sent) << row.name;
        EXPECT_FALSE(presenter->descriptionViewModel()->isEditing) << row.name;
    }
    // The settings object is shared, so the key is removed again for the tests that run later.
    Settings::standard().remove(UserDefaultKeys::markdownEnabled);
}

// With Markdown on, a description edited and saved unchanged goes back as the site wrote
// it, even where the conversion both ways would change it; a changed one is converted.
TEST_F(IssueDetailTest, ADescriptionSavedUnchangedGoesBackAsTheSiteWroteIt)
{
    Settings::standard().setValue(UserDefaultKeys::markdownEnabled, true);
    // Chosen because it does not survive the way to Markdown and back: the dash at its start would
    // return as an asterisk, as the second half of the test shows.
    const QString stored = u"-dash list of the site\n*skip *spacing * chars*"_s;
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    issue->setExplanation(stored);
    presenter->setIssue(issue);
    presenter->beginDescriptionEditing();
    // Puts the editor's own text back unchanged. The presenter has to notice that it equals what
    // it handed out and send the stored text instead of a conversion of it.
    presenter->descriptionTextDidChange(presenter->descriptionTextForEditing());
    presenter->saveDescription();
    ASSERT_FALSE(calls(u"updateIssue"_s).isEmpty());
    EXPECT_EQ(sentFields(calls(u"updateIssue"_s).last()).value(u"description"_s).toString(), stored);

    presenter->beginDescriptionEditing();
    // Now the text differs from what was handed out, so the whole of it is converted: "**now**"
    // becomes "*now*", and the leading "-dash" goes out as "*dash".
    presenter->descriptionTextDidChange(presenter->descriptionTextForEditing() + u" **now**"_s);
    presenter->saveDescription();
    EXPECT_EQ(sentFields(calls(u"updateIssue"_s).last()).value(u"description"_s).toString(),
        u"*dash list of the site\n*skip *spacing * chars* *now*"_s);
    Settings::standard().remove(UserDefaultKeys::markdownEnabled);
}

// The kinds of edit are raised one after the other, and each is withdrawn before the next, so that
// a positive answer can be put down to a single kind.
TEST_F(IssueDetailTest, TheCloseConfirmationCountsEveryEditInProgress)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    EXPECT_FALSE(presenter->hasUnsavedChanges());
    presenter->typedCommentDidChange(u"   "_s);
    EXPECT_FALSE(presenter->hasUnsavedChanges()) << "blanks are no comment";
    presenter->typedCommentDidChange(u"A thought"_s);
    EXPECT_TRUE(presenter->hasUnsavedChanges());
    // Without emptying the comment, the check after the summary edit would pass on the comment
    // alone.
    presenter->typedCommentDidChange(QString());
    presenter->summaryDidChange(u"Pending"_s);
    EXPECT_TRUE(presenter->hasUnsavedChanges()) << "a pending field";
    presenter->cancelFieldEdits();
    EXPECT_FALSE(presenter->hasUnsavedChanges());
    // Nothing is typed here: the open editor is enough to count as an edit in progress.
    presenter->beginDescriptionEditing();
    EXPECT_TRUE(presenter->hasUnsavedChanges()) << "an open description editor";
}

// Transitions

TEST_F(IssueDetailTest, ATransitionAppliesWhenItsAnswerMatchesThePendingOne)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    Issue *parent = makeIssue(u"ABC-1"_s, 1);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    issue->setParent(parent);
    // The spy records from its creation on, so it has to exist before the transition is chosen.
    QSignalSpy posted(&NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted);
    // The refetch is held, so that the status shown is the transition's.
    client->answerJson(u"transitionIssue"_s, QByteArray(), 204);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    // Choosing a transition sends it at once, without a separate save; the call is therefore found
    // below without waiting.
    presenter->didSelect(qint64(41), transitionField());
    // Switched on after the transition has gone out: its answer still arrives, while the search
    // that follows it is kept back.
    client->setHolding(true);
    EXPECT_TRUE(calls(u"updateIssue"_s).isEmpty()) << "a transition alone makes no update";
    ASSERT_EQ(calls(u"transitionIssue"_s).size(), 1);
    // The request names the issue by its id 12, not by its key, followed by the id of the
    // transition.
    EXPECT_EQ(calls(u"transitionIssue"_s).first().arguments, QStringList({ u"12"_s, u"41"_s }));
    ASSERT_TRUE(waitFor([&] { return issue->status() && issue->status()->name() == u"Testing"_s; }));
    EXPECT_FALSE(presenter->pendingUpdatedFields().contains(transitionField()));
    // Other notifications may be posted too, so the loop looks for one that matches. Argument 0 is
    // its name and argument 2 its details, which have to carry 1, the id of the parent, and not
    // 12, the id of the issue that changed.
    bool toldParent = false;
    for (const QList<QVariant> &signal : posted)
        toldParent |= signal.at(0).toString() == Notification::subtasksUpdated
            && signal.at(2).toMap().value(u"issueId"_s).toLongLong() == 1;
    EXPECT_TRUE(toldParent);
}

TEST_F(IssueDetailTest, ATransitionAnswerThatDoesNotMatchOrCarriesErrorsChangesNoStatus)
{
    struct Row
    {
        const char *name;
        qint64 pending;
        QByteArray answer;
        bool failure;
    };
    // A 2xx status alone is no success: the last two rows carry their refusal in the body, once by
    // field and once as a plain message.
    const QList<Row> rows = {
        { "another transition", 31, QByteArray(), false },
        { "a 2xx answer with errors", 41, R"({"errorMessages":[],"errors":{"resolution":"Resolution is required."}})", true },
        { "a 2xx answer with messages", 41, R"({"errorMessages":["You may not do this."]})", true },
    };
    int number = 0;
    for (const Row &row : rows) {
        ++number;
        // Each row gets an issue of its own, ABC-1 with the id 101 up to ABC-3 with 103, so a
        // transition left pending in one row cannot count for the next.
        Issue *issue = makeIssue(u"ABC-%1"_s.arg(number), 100 + number);
        client->answerJson(u"search"_s, searchAnswer(issue->key(), issue->id()));
        presenter->setIssue(issue);
        ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; })) << row.name;
        // The wait below takes the first error it sees, so one left by the row before would end it
        // too early.
        viewController.errors.clear();
        // Sets the value without sending it, unlike didSelect, so that the test decides which
        // answer meets it.
        presenter->setPendingField(transitionField(), row.pending);
        client->answerJson(u"search"_s, searchAnswer(issue->key(), issue->id()));
        if (row.failure) {
            client->answerJson(u"transitionIssue"_s, row.answer);
            presenter->saveFields();
            ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); })) << row.name;
        } else {
            // The answer of a request for 41 while 31 is pending.
            presenter->transitionIssueDidSucceed(issue->id(), 41);
        }
        // The success reported by hand had no showing of the loader before it, so a count below
        // zero is accepted here; the row ends by putting it back to 0 for the next.
        ASSERT_TRUE(waitFor([&] { return delegate.loaders <= 0; })) << row.name;
        // The refetch's answer comes too before the next row.
        const int searches = int(calls(u"search"_s).size());
        // Lets late answers come in and then checks that no further search was sent, so that the
        // status read next is final.
        waitFor([&] { return false; }, 100);
        ASSERT_EQ(calls(u"search"_s).size(), searches) << row.name;
        const QString status = issue->status() ? issue->status()->name() : QString();
        EXPECT_NE(status, u"Testing"_s) << row.name;
        EXPECT_NE(status, u"Done"_s) << row.name;
        // The transition is still pending because nothing confirmed it, so the user can send it
        // again or give it up.
        EXPECT_TRUE(presenter->pendingUpdatedFields().contains(transitionField())) << row.name;
        delegate.loaders = 0;
    }
}

// Assigning to oneself sends the assignee alone, named as the site reads users: the account
// id on a cloud site, the user name on a server site. Without a user, an account type or an
// identifier nothing is sent and no loader shows.
TEST_F(IssueDetailTest, AssignToMeSendsTheSignedInUserAsTheSiteNamesUsers)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    struct Row
    {
        const char *name;
        std::optional<AccountType> type;
        bool signedIn;
        QString accountId;
        QString sent; // empty: nothing is sent
    };
    // The account id is filled in for the server row too, which shows that the kind of site
    // decides and not which identifier happens to be present. The last row has a user name, yet a
    // cloud site must not be sent that in place of the account id.
    const QList<Row> rows {
        { "cloud: the account id", AccountType::cloud, true, u"me-1"_s, u"me-1"_s },
        { "server: the user name", AccountType::server, true, u"me-1"_s, u"me.name"_s },
        { "nobody signed in", AccountType::cloud, false, u"me-1"_s, QString() },
        { "no account type", std::nullopt, true, u"me-1"_s, QString() },
        { "cloud, no account id", AccountType::cloud, true, QString(), QString() },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *me = static_cast<User *>(main().insertNewObject(User::entityDescription()));
        me->setAccountId(row.accountId);
        me->setName(u"me.name"_s);
        me->setUserKey(u"JIRAUSER10001"_s);
        auto *account = static_cast<Account *>(main().insertNewObject(Account::entityDescription()));
        account->setUser(me);
        client->setStoredAccount(row.signedIn ? account : nullptr);
        client->setAccountType(row.type);
        // Counts and loaders are taken before each act, since the calls of earlier rows stay
        // recorded. The rows that send something come first, so answers left unused by the others
        // cannot reach them.
        const qsizetype before = calls(u"updateIssue"_s).size();
        const qsizetype searches = calls(u"search"_s).size();
        const int loaders = delegate.loaders;
        client->answerJson(u"updateIssue"_s, QByteArray(), 204);
        client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
        presenter->assignToMe();
        if (row.sent.isEmpty()) {
            EXPECT_EQ(calls(u"updateIssue"_s).size(), before);
            EXPECT_EQ(delegate.loaders, loaders) << "no loader for nothing sent";
            // A row that sends nothing must not leave the assignee pending either, or the user
            // would be asked about a change that was never made.
            EXPECT_FALSE(presenter->hasUnsavedChanges());
            continue;
        }
        ASSERT_EQ(calls(u"updateIssue"_s).size(), before + 1);
        EXPECT_EQ(delegate.loaders, loaders + 1) << "the loader shows while it is sent";
        EXPECT_TRUE(presenter->hasUnsavedChanges()) << "pending until the site confirms it";
        const FakeJiraClient::Call call = calls(u"updateIssue"_s).last();
        EXPECT_EQ(call.arguments.value(0), u"12"_s);
        const QJsonObject fields = sentFields(call);
        EXPECT_EQ(fields.keys(), QStringList { u"assignee"_s }) << "the assignee alone";
        const QJsonObject assigned = fields.value(u"assignee"_s).toObject();
        // The user is named by one identifier alone. With the size known to be 1, the first entry
        // is that identifier, whatever its key is.
        ASSERT_EQ(assigned.size(), 1) << qPrintable(call.arguments.value(1));
        EXPECT_EQ(assigned.begin()->toString(), row.sent);
        // The confirmed assignee goes, and the issue is fetched again.
        EXPECT_TRUE(waitFor([&] { return calls(u"search"_s).size() > searches; }));
        // Checked as soon as the refetch has been sent: the confirmation alone clears the pending
        // assignee, without waiting for the fetched issue.
        EXPECT_FALSE(presenter->hasUnsavedChanges());
    }
}

// The picker's "Unassigned" row goes to the site as a null assignee on both kinds of site:
// a cloud site reads "-1" as the project's default assignee, a server site refuses the
// empty name. The issue is unassigned once the site has it.
TEST_F(IssueDetailTest, PickingUnassignedSendsANullAssignee)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    auto *dana = static_cast<User *>(main().insertNewObject(User::entityDescription()));
    dana->setAccountId(u"a1"_s);
    dana->setName(u"dana"_s);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    const IssueField assignee(CustomFieldSystem::assignee);
    for (const AccountType type : { AccountType::cloud, AccountType::server }) {
        SCOPED_TRACE(type == AccountType::cloud ? "cloud" : "server");
        // The pass before ends with the issue unassigned, so somebody has to be assigned again for
        // the removal to be visible.
        issue->setAssignee(dana);
        client->setAccountType(type);
        // Rows from the pass before would end the wait below before the new list has come.
        pickList->rows.clear();
        client->answerJson(u"findAssignableUsers"_s, R"([{"accountId":"a1","name":"dana","displayName":"Dana"}])");
        presenter->loadAssignableUsers();
        ASSERT_TRUE(waitFor([&] { return !pickList->rows.isEmpty(); }));
        // The list ends with a row that stands for nobody, marked by the order -1. It is added to
        // the users the site returned, here Dana alone.
        const IssueDetailUserRow unassigned = pickList->rows.last();
        ASSERT_EQ(unassigned.order, -1);
        const qsizetype before = calls(u"updateIssue"_s).size();
        client->answerJson(u"updateIssue"_s, QByteArray(), 204);
        client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
        presenter->didSelect(unassigned.object, assignee);
        ASSERT_EQ(calls(u"updateIssue"_s).size(), before + 1);
        const QJsonObject fields = sentFields(calls(u"updateIssue"_s).last());
        // Presence is checked apart from the value: a key left out would leave the assignee as it
        // is, while a null takes it away.
        ASSERT_TRUE(fields.contains(u"assignee"_s)) << qPrintable(calls(u"updateIssue"_s).last().arguments.value(1));
        EXPECT_TRUE(fields.value(u"assignee"_s).isNull()) << qPrintable(calls(u"updateIssue"_s).last().arguments.value(1));
        ASSERT_TRUE(waitFor([&] { return !presenter->hasUnsavedChanges(); }));
        EXPECT_EQ(issue->assignee(), nullptr);
        // Waits for the refetch as well, so that an answer of the cloud pass cannot land in the
        // server pass.
        ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    }
}

// Watching, flags, uploads

TEST_F(IssueDetailTest, WatchAndFlagShowAtOnceAndRollBackWhenRefused)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    auto *me = static_cast<User *>(main().insertNewObject(User::entityDescription()));
    me->setAccountId(u"me-1"_s);
    auto *account = static_cast<Account *>(main().insertNewObject(Account::entityDescription()));
    account->setUser(me);
    // The request to watch names the user, so an account with a user has to be in place before the
    // toggle.
    client->setStoredAccount(account);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));

    client->answerError(u"addWatcher"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 403);
    client->answerError(u"flagIssues"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 403);
    presenter->toggleWatch();
    presenter->toggleFlag();
    // No event loop has run since the toggles, so the refusals are still on their way and the new
    // values are seen. Once both errors have been reported, the old values must be back.
    EXPECT_TRUE(issue->isWatching());
    EXPECT_TRUE(issue->isFlagged());
    EXPECT_EQ(presenter->toolbarViewModel().isFlagged, true);
    EXPECT_EQ(calls(u"addWatcher"_s).first().arguments.value(1), u"me-1"_s);
    ASSERT_TRUE(waitFor([&] { return viewController.errors.size() == 2; }));
    EXPECT_FALSE(issue->isWatching());
    EXPECT_FALSE(issue->isFlagged());
    EXPECT_EQ(delegate.loaders, 0);
}

// The window's loader counts the showings of every module: a request of the detail and its
// refetch hide it as often as the detail showed it, and a showing of another module (a
// board's synchronisation still under way) outlasts them.
TEST_F(IssueDetailTest, TheDetailHidesTheLoaderNoMoreOftenThanItShowedIt)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    struct Row
    {
        const char *name;
        QString call;
        std::function<void()> act;
    };
    // Each act is a function run later in the loop, so the rows capture the presenter by reference
    // and do nothing while the list is built.
    const QList<Row> rows = {
        { "a flag and its refetch", u"flagIssues"_s, [&] { presenter->toggleFlag(); } },
        { "a comment and its refetch", u"addComment"_s, [&] { presenter->addComment(u"Looks good"_s); } },
        { "a summary and its refetch", u"updateIssue"_s,
            [&] {
                presenter->summaryDidChange(u"Renamed"_s);
                presenter->saveSummary();
            } },
        { "a refresh", u"search"_s, [&] { presenter->refresh(false); } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Stands for the showing of another module. For a flag, the count goes up from 1 and must
        // return to 1; hiding once too often would leave 0.
        delegate.loaders = 1;
        const qsizetype searches = calls(u"search"_s).size();
        // The refresh has no request of its own besides the search, whose answer is queued for
        // every row below.
        if (row.call != u"search"_s)
            client->answer(row.call, { QByteArray("{}"), 200, std::nullopt });
        client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
        row.act();
        ASSERT_TRUE(waitFor([&] { return calls(u"search"_s).size() > searches; }));
        // The refetch has only been sent at this point. The full wait lets its answer, and a
        // possible surplus hiding, arrive before the count is read.
        waitFor([&] { return false; }, 200);
        // A refresh makes its showing the window's only one.
        EXPECT_EQ(delegate.loaders, row.call == u"search"_s ? 0 : 1);
    }
}

TEST_F(IssueDetailTest, AToggleRefusedAfterTheUserMovedOnIsUndoneOnItsOwnIssue)
{
    Issue *first = makeIssue(u"ABC-1"_s, 1);
    Issue *second = makeIssue(u"ABC-2"_s, 2);
    // Never synchronised: showing them fetches them.
    first->setLastSync(0);
    second->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-1"_s, 1));
    client->answerError(u"flagIssues"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 403);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-2"_s, 2));
    presenter->setIssue(first);
    // The refusal is held until both issues were refreshed from the site: the first's
    // refresh puts back the site's flag in between, and the undo must still end at the
    // value before the toggle, not flip what is there then.
    client->setHolding(true);
    // Made while holding is on, so the refusal stays back, whereas the fetches of both issues were
    // or will be sent with holding off and are answered.
    presenter->toggleFlag();
    client->setHolding(false);
    presenter->setIssue(second);
    ASSERT_TRUE(waitFor([&] { return second->summary() == u"From the site"_s; }));
    // The shown issue gets the value opposite to the undone one. An undo applied to whatever is
    // shown would set it to false and be caught below.
    second->setIsFlagged(true);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); }));
    EXPECT_FALSE(first->isFlagged());
    EXPECT_TRUE(second->isFlagged()) << "the shown issue keeps its own flag";
}

TEST_F(IssueDetailTest, UploadsCountDownAsTheyAreAnsweredAndNeverBelowZero)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    const QList<QUrl> two = { QUrl::fromLocalFile(u"/tmp/a.png"_s), QUrl::fromLocalFile(u"/tmp/b.txt"_s) };
    client->answerJson(u"addAttachment"_s,
        R"([{"id":"501","filename":"a.png","mimeType":"image/png","content":"https://jira.example.com/a.png"},)"
        R"({"id":"502","filename":"b.txt","mimeType":"text/plain","content":"https://jira.example.com/b.txt"}])");
    presenter->addAttachments(two);
    // The second upload is still on its way when the first is answered.
    client->setHolding(true);
    // Queued after the first upload's answer and so given to the second upload: one succeeds, the
    // other is refused.
    client->answerError(u"addAttachment"_s, ZuvoDataKitError::custom(u"Too large"_s, QString()), 413);
    presenter->addAttachments(two);
    // The count rises when an upload is asked for: 2 files + 2 files = 4. The first answer takes
    // away its 2, and the refusal takes away the other 2.
    EXPECT_EQ(presenter->attachmentsViewModel()->numberOfFileBeingUploaded, 4);
    ASSERT_TRUE(waitFor([&] { return presenter->attachmentsViewModel()->attachmentTableCellViewModels.size() == 2; }));
    EXPECT_EQ(presenter->attachmentsViewModel()->numberOfFileBeingUploaded, 2);
    client->setHolding(false);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return presenter->attachmentsViewModel()->numberOfFileBeingUploaded == 0; }));
    // Highest id first.
    EXPECT_EQ(presenter->attachmentsViewModel()->attachmentTableCellViewModels.first().attachmentId, 502);
    // Reports five failed files while none is under way: 0 - 5 has to stop at 0, or the view would
    // show a negative number.
    presenter->addAttachmentsDidFail(issue->id(), ZuvoDataKitError::empty(), 5);
    EXPECT_EQ(presenter->attachmentsViewModel()->numberOfFileBeingUploaded, 0);
}

TEST_F(IssueDetailTest, AnUploadAnsweredAfterTheUserMovedOnChangesNothingShown)
{
    Issue *first = makeIssue(u"ABC-1"_s, 1);
    Issue *second = makeIssue(u"ABC-2"_s, 2);
    // Never synchronised: showing them fetches them.
    first->setLastSync(0);
    second->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-1"_s, 1));
    client->answerJson(u"addAttachment"_s,
        R"([{"id":"501","filename":"a.png","mimeType":"image/png","content":"https://jira.example.com/a.png"}])");
    client->answerJson(u"search"_s, searchAnswer(u"ABC-2"_s, 2));
    // The first issue's refresh, asked for before the upload and answered without its file,
    // is still being stored when the upload is answered.
    QSemaphore storing;
    bool stored = false;
    // An assertion that fails leaves the test early. The guard then frees the worker, which is
    // waiting on a local object; it is declared after the semaphore and so runs before that is
    // destroyed.
    const auto unblock = qScopeGuard([&] {
        if (!stored)
            storing.release();
    });
    // Queued before the issue is fetched, so the storing of the refresh lines up behind it. The
    // limit of 10000 milliseconds keeps a failed test from blocking for good.
    stack->workerManagedObjectContext()->perform([&] { storing.tryAcquire(1, 10000); });
    client->setHolding(true);
    presenter->setIssue(first);
    presenter->addAttachments({ QUrl::fromLocalFile(u"/tmp/a.png"_s) });
    bool answered = false;
    client->releaseHeld();
    // This call queues up behind the answers just released, so once it has run, they have been
    // delivered to the presenter.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { answered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return answered && !main().hasChanges(); }));
    // Set before the release, so that the guard does not release a second time at the end of the
    // test.
    stored = true;
    storing.release();

    presenter->setIssue(second);
    // The file belongs to the first issue although the second is shown, so it is looked for on the
    // first, while the second's list and upload count must stay empty.
    ASSERT_TRUE(waitFor([&] { return first->attachmentsCount() == 1 && delegate.loaders == 0; }));
    EXPECT_EQ(presenter->issue(), second);
    EXPECT_TRUE(presenter->attachmentsViewModel()->attachmentTableCellViewModels.isEmpty());
    EXPECT_EQ(presenter->attachmentsViewModel()->numberOfFileBeingUploaded, 0);
    // Once every answer is stored, the upload is still on its issue.
    EXPECT_TRUE(waitFor([&] { return !main().hasChanges() && calls(u"search"_s).size() == 2; }));
    // The refresh was answered before the file existed and is stored after it. Taking its list of
    // attachments as complete would remove the new file.
    EXPECT_EQ(first->attachmentsCount(), 1);
}

// Comments and users

TEST_F(IssueDetailTest, ACommentIsSentOnceAndTheBoxIsFreedWhateverTheAnswer)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // Blanks and line breaks are no comment: nothing is sent, and the box is not even put into its
    // sending state.
    presenter->addComment(u" \n "_s);
    EXPECT_TRUE(calls(u"addComment"_s).isEmpty());
    EXPECT_FALSE(viewController.calls.contains(u"sending"_s));

    client->answerError(u"addComment"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 500);
    presenter->typedCommentDidChange(u" Keep me "_s);
    presenter->addComment(u" Keep me "_s);
    ASSERT_EQ(calls(u"addComment"_s).size(), 1);
    // The text goes out as typed, with its outer blanks; trimming serves only to tell whether
    // there is a comment at all.
    EXPECT_EQ(calls(u"addComment"_s).first().arguments.value(1), u" Keep me "_s);
    ASSERT_TRUE(waitFor([&] { return viewController.calls.contains(u"notSending"_s); }));
    // A refused comment stays in the box, so the user can send it again without typing it anew.
    EXPECT_EQ(presenter->typeCommentViewModel()->currentlyTypedComment, u" Keep me "_s);
    EXPECT_EQ(delegate.loaders, 0);
}

// The one comment box stands for the issue shown: the answer for a comment of an issue
// shown no longer frees it, whatever the answer.
TEST_F(IssueDetailTest, ACommentAnswerForAnIssueNoLongerShownFreesTheBox)
{
    Issue *first = makeIssue(u"ABC-12"_s, 12);
    Issue *second = makeIssue(u"ABC-13"_s, 13);
    for (const bool succeeds : { true, false }) {
        SCOPED_TRACE(succeeds ? "accepted" : "refused");
        presenter->setIssue(first);
        ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
        if (succeeds)
            client->answer(u"addComment"_s, { QByteArray("{}"), 201, std::nullopt });
        else
            client->answerError(u"addComment"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 500);
        // Switched on before the comment is sent, so that the other issue can be shown while the
        // answer is still due.
        client->setHolding(true);
        presenter->addComment(u"Looks good"_s);
        ASSERT_TRUE(viewController.calls.contains(u"sending"_s));
        presenter->setIssue(second);
        // Cleared after the switch to the second issue, so that a notSending found below can come
        // only from the answer.
        viewController.calls.clear();
        client->setHolding(false);
        client->releaseHeld();
        EXPECT_TRUE(waitFor([&] { return viewController.calls.contains(u"notSending"_s); }));
        viewController.calls.clear();
    }
}

// Saving what waits unsaved (before a quit) sends the edited fields, the description being
// edited and the typed comment, each as its own button would; the detail counts as saving
// until every answer came, and holds nothing unsaved once the site took them all. A refused
// edit stays unsaved.
TEST_F(IssueDetailTest, SavingTheUnsavedChangesSendsEveryEditAndWaitsForTheSite)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored"_s);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Stored"_s));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // How many refetches the saves cause does not matter here, so a handler answers them all with
    // the same stored issue.
    client->handle(u"search"_s, [](const FakeJiraClient::Call &) {
        return FakeJiraClient::Answer { searchAnswer(u"ABC-12"_s, 12, u"Stored"_s), 200, std::nullopt };
    });
    presenter->summaryDidChange(u"Edited"_s);
    presenter->beginDescriptionEditing();
    presenter->descriptionTextDidChange(u"A new description"_s);
    presenter->typedCommentDidChange(u"Half written"_s);
    ASSERT_TRUE(presenter->hasUnsavedChanges());
    // Having unsaved edits is not the same as saving them: this state begins with the first
    // request.
    EXPECT_FALSE(presenter->isSaving());

    // Two updates are expected, one for the edited fields and one for the description, each with
    // its own answer.
    client->answerJson(u"updateIssue"_s, QByteArray(), 204);
    client->answerJson(u"updateIssue"_s, QByteArray(), 204);
    client->answerJson(u"addComment"_s, R"({"id":"900","body":"Half written"})", 201);
    // With the answers held, the requests can be counted and the saving state seen while
    // everything is still under way.
    client->setHolding(true);
    presenter->saveUnsavedChanges();
    EXPECT_TRUE(presenter->isSaving());
    const QList<FakeJiraClient::Call> updates = calls(u"updateIssue"_s);
    ASSERT_EQ(updates.size(), 2) << "the fields, then the description";
    EXPECT_EQ(sentFields(updates.at(0)).value(u"summary"_s).toString(), u"Edited"_s);
    EXPECT_TRUE(updates.at(1).arguments.value(1).contains(u"A new description"_s));
    ASSERT_EQ(calls(u"addComment"_s).size(), 1);
    EXPECT_TRUE(calls(u"addComment"_s).first().arguments.value(1).contains(u"Half written"_s));

    client->setHolding(false);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !presenter->isSaving(); }));
    EXPECT_FALSE(presenter->hasUnsavedChanges());

    // A refused edit stays, and saving again sends it again.
    presenter->summaryDidChange(u"Refused"_s);
    client->answerError(u"updateIssue"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 400);
    presenter->saveUnsavedChanges();
    // A refusal ends the saving as well. Whoever waits for it, such as a quit, has to ask
    // afterwards whether anything is still unsaved.
    ASSERT_TRUE(waitFor([&] { return !presenter->isSaving(); }));
    EXPECT_TRUE(presenter->hasUnsavedChanges());
    EXPECT_FALSE(viewController.errors.isEmpty()) << "the refusal is shown";
}

TEST_F(IssueDetailTest, ATypedCommentSurvivesARefetch)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    issue->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Changed on the site"_s));
    presenter->setIssue(issue);
    // Typed while the fetch is under way. The answer changes the summary, so the detail is
    // redrawn, and that must not reset the comment box.
    presenter->typedCommentDidChange(u"Half written"_s);
    ASSERT_TRUE(waitFor([&] { return issue->summary() == u"Changed on the site"_s && delegate.loaders == 0; }));
    EXPECT_EQ(presenter->typeCommentViewModel()->currentlyTypedComment, u"Half written"_s);
}

TEST_F(IssueDetailTest, OnlyTheLatestUserSearchReachesTheListAndAFailureStopsItsSpinner)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    const IssueField assignee(CustomFieldSystem::assignee);
    // Answers go to the requests in the order they are sent: Dana for "da", Daniel for "dan".
    client->answerJson(u"findAssignableUsers"_s, R"([{"accountId":"a1","displayName":"Dana"}])");
    client->answerJson(u"findAssignableUsers"_s, R"([{"accountId":"a2","displayName":"Daniel"}])");
    client->setHolding(true);
    presenter->searchTextDidChange(u"da"_s, assignee);
    presenter->searchTextDidChange(u"dan"_s, assignee);
    // The answer for "dan" comes first, the one for "da" last.
    client->deliverHeldLastFirst();
    client->setHolding(false);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !pickList->rows.isEmpty(); }));
    // Gives the outdated answer for "da" the chance to overwrite the list before the rows are
    // counted: Daniel and the unassigned row make 2.
    QCoreApplication::processEvents();
    ASSERT_EQ(pickList->rows.size(), 2);
    EXPECT_EQ(pickList->rows.first().name, u"Daniel"_s);
    EXPECT_EQ(pickList->rows.last().order, -1) << "the unassigned row";

    client->answerError(u"findAssignableUsers"_s, ZuvoDataKitError::custom(u"No"_s, QString()), 500);
    presenter->loadAssignableUsers();
    ASSERT_TRUE(waitFor([&] { return !viewController.errors.isEmpty(); }));
    // A list left loading after the failure would keep its spinner, so it has to end in the empty
    // state.
    EXPECT_EQ(pickList->state, IssueDetailPickList::State::empty);
}

// Change observation

TEST_F(IssueDetailTest, AChangeFromTheSiteWhileAnEditIsPendingShowsTheBannerAndKeepsTheEdit)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored"_s);
    // Never synchronised: showing it fetches it.
    issue->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Theirs"_s));
    presenter->setIssue(issue);
    // Typed before the answer can arrive, so the site's "Theirs" meets a pending "Mine". The
    // stored issue takes the one, the screen keeps the other, and the banner tells of the
    // difference.
    presenter->summaryDidChange(u"Mine"_s);
    ASSERT_TRUE(waitFor([&] { return !viewController.bannerHidden; }));
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Mine"_s);
    EXPECT_TRUE(presenter->isOutdated());

    // Once the edit is given up, the site's change is drawn and the banner goes.
    presenter->summaryDidChange(std::nullopt);
    presenter->cancelFieldEdits();
    EXPECT_TRUE(viewController.bannerHidden);
    EXPECT_EQ(presenter->summaryViewModel().summary, u"Theirs"_s);
}

// A change told while an edit is pending raises the banner; giving up the edit draws what
// was told and takes the banner away, also when the store's own notice of it has not come
// (a refresh that ends while the user types tells of the summary itself).
TEST_F(IssueDetailTest, GivingUpAnEditTakesAwayTheBannerOfAChangeToldMeanwhile)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Stored"_s);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Stored"_s));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    presenter->summaryDidChange(u"Mine"_s);
    // Tells of the change by hand, while the store itself has not changed. The banner therefore
    // has to be tied to what was told, not to a notice of the store.
    presenter->issueDidChange({ u"summary"_s });
    ASSERT_FALSE(viewController.bannerHidden);

    presenter->summaryDidChange(std::nullopt);
    presenter->cancelFieldEdits();
    EXPECT_TRUE(viewController.bannerHidden);
    EXPECT_FALSE(presenter->isOutdated());
}

// The stored summary put back (Escape after a click, or typed back) is no edit: the site's
// changes are drawn at once, without the banner.
TEST_F(IssueDetailTest, ASummaryAsStoredIsNoPendingEdit)
{
    Issue *issue = makeIssue(u"ABC-13"_s, 13, u"Stored"_s);
    issue->setLastSync(0);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-13"_s, 13, u"Theirs"_s));
    presenter->setIssue(issue);
    // The text equals the stored summary, so no edit is left pending. This is done before the
    // answer comes; a pending value here would keep "Theirs" from being drawn.
    presenter->summaryDidChange(u"Stored"_s);
    EXPECT_FALSE(presenter->hasUnsavedChanges());
    ASSERT_TRUE(waitFor([&] { return presenter->summaryViewModel().summary == u"Theirs"_s; }));
    EXPECT_TRUE(viewController.bannerHidden);
    EXPECT_FALSE(presenter->isOutdated());
}

TEST_F(IssueDetailTest, ChangedAttributesRebuildOnlyTheirRows)
{
    using T = IssueDetailCellType;
    struct Row
    {
        QSet<QString> keys;
        QList<T> rows;
    };
    // The attribute names come as a set, which has no order, so the order of the rows is set by
    // the method: comments before attachments. An assignee appears in two rows, and a change of
    // rank redraws none.
    const QList<Row> rows = {
        { { u"status"_s }, { T::toolbar } },
        { { u"assignee"_s }, { T::summary, T::details } },
        { { u"remainingEstimate"_s }, { T::timeTracking } },
        { { u"comments"_s, u"attachments"_s }, { T::comments, T::attachments } },
        { { u"lexoRank"_s }, {} },
    };
    for (const Row &row : rows)
        EXPECT_EQ(IssueDetailPresenter::cellTypes(row.keys), row.rows) << row.keys.values().join(u',').toStdString();
}

// Menu commands

TEST_F(IssueDetailTest, TheClipboardTextIsSummaryKeyAndAddressAndTheDeleteTextNamesTheSubtasks)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12, u"Fix the login"_s);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12, u"Fix the login"_s));
    presenter->setIssue(issue);
    // Needs no wait: summary, key and address stand on a line each, taken from the stored issue
    // and the client's site.
    EXPECT_EQ(presenter->clipboardText(), u"Fix the login\nABC-12\nhttps://jira.example.com/browse/ABC-12"_s);
    presenter->copyLink();
    EXPECT_EQ(viewController.clipboard, u"https://jira.example.com/browse/ABC-12"_s);
    EXPECT_EQ(presenter->deleteConfirmationText(), u"ABC-12"_s);
    Issue *subtask = makeIssue(u"ABC-13"_s, 13);
    // The same issue now has a sub-task, so the text asked for again has to warn of it besides
    // giving the key.
    subtask->setParent(issue);
    EXPECT_TRUE(presenter->deleteConfirmationText().contains(u"sub-tasks"_s));
    // An address without a host gives no link to the issue, and then there is no clipboard text at
    // all instead of one with a broken last line.
    client->setSite(u"https://"_s, std::nullopt);
    EXPECT_FALSE(presenter->clipboardText());
}

TEST_F(IssueDetailTest, ADeleteNamesTheIssueByItsIdAndTheDetailLetsItGo)
{
    Issue *issue = makeIssue(u"ABC-12"_s, 12);
    client->answerJson(u"search"_s, searchAnswer(u"ABC-12"_s, 12));
    presenter->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    presenter->showDeleteIssueAlert();
    EXPECT_TRUE(viewController.calls.contains(u"deleteAlert ABC-12"_s));
    client->answerJson(u"deleteIssue"_s, QByteArray(), 204);
    presenter->deleteIssue();
    ASSERT_EQ(calls(u"deleteIssue"_s).size(), 1);
    // The user is asked about the key, but the request names the id, which stays the same when an
    // issue moves to another project.
    EXPECT_EQ(calls(u"deleteIssue"_s).first().arguments.first(), u"12"_s);
    // The delegate is told both id and key, so that it can let the issue go without reading the
    // deleted object.
    ASSERT_TRUE(waitFor([&] { return delegate.calls.contains(u"deleted 12 ABC-12"_s); }));
    EXPECT_TRUE(issue->isDeleted());
    EXPECT_EQ(delegate.loaders, 0);
}


// The store may let the issue go before the site's answer comes (a synchronisation, another
// window): the answer still names it, so that every window showing it can let it go.
TEST_F(IssueDetailTest, ADeleteAnsweredAfterTheStoreLetTheIssueGoStillNamesIt)
{
    Issue *issue = makeIssue(u"ABC-13"_s, 13);
    presenter->setIssue(issue);
    client->answerJson(u"deleteIssue"_s, QByteArray(), 204);
    client->setHolding(true);
    presenter->deleteIssue();
    // Makes sure that the request has gone out and its answer is waiting before the issue is
    // removed from the store.
    ASSERT_TRUE(waitFor([&] { return client->heldCount() == 1; }));
    // From here on the id and the key can no longer be read from the issue, so the presenter must
    // have noted them before the answer comes.
    main().deleteObject(issue);
    ASSERT_TRUE(main().save().ok());
    client->setHolding(false);
    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return delegate.calls.contains(u"deleted 13 ABC-13"_s); }))
        << qPrintable(delegate.calls.join(u", "_s));
    EXPECT_EQ(delegate.loaders, 0);
}
