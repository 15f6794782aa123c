#include "ChildTestRun.h"
#include "CreateIssueTestSupport.h"

#include "Persistence/PersistentContainer.h"

#include <QTemporaryDir>

#include <sqlite3.h>

using namespace CreateIssueTesting;
using namespace Qt::StringLiterals;

namespace {

class CreateIssueChainTest : public CreateIssueTest
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateIssueTest::SetUp());
        ASSERT_TRUE(m_files.isValid());
        QFile made(m_files.filePath(u"crash.png"_s));
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("png");
    }

    QUrl file() const { return QUrl::fromLocalFile(m_files.filePath(u"crash.png"_s)); }

private:
    QTemporaryDir m_files;
};

} // namespace

// The chain failing at each step: the requests that went out, what the window shows and
// does, and what becomes of the draft. Only a failed creation lets the user try again; after
// the server made the issue, a later step's error stays on screen until it is read, the
// created issue is opened and nothing can be created twice.
TEST_F(CreateIssueChainTest, FailingAtEachStep)
{
    struct Case
    {
        const char *name;
        const char *failing;
        bool withFile;
        const char *calls;
        QStringList errors;          // sheets over the open form
        QStringList errorsThenClose; // shown, then the window closes
        int closes;
        QStringList created;
        bool draftCreated;
    };
    const QList<Case> cases {
        { "nothing fails", "", true, "createIssue addAttachment search", {}, {}, 1, { u"ZV-101"_s }, true },
        { "no file to attach: no upload", "", false, "createIssue search", {}, {}, 1, { u"ZV-101"_s }, true },
        { "the creation", "createIssue", true, "createIssue", { u"createIssue refused"_s }, {}, 0, {}, false },
        { "the upload", "addAttachment", true, "createIssue addAttachment search", {}, { u"addAttachment refused"_s }, 0,
            { u"ZV-101"_s }, true },
        { "the fetch", "search", true, "createIssue addAttachment search", {}, { u"search refused"_s }, 0, { u"ZV-101"_s },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
        view = std::make_shared<RecordingView>();
        delegate = std::make_shared<RecordingDelegate>();
        make();
        fillTask();
        if (c.withFile)
            presenter->addPendingFiles({ file() });
        answerChain(QString::fromLatin1(c.failing));
        presenter->createIssue();
        EXPECT_FALSE(view->buttonEnabled) << "the spinner turns while the chain runs";
        ASSERT_TRUE(waitForChain());
        Issue *draft = presenter->issue();

        EXPECT_EQ(callNames(), words(c.calls));
        if (c.withFile && !client->calls(u"addAttachment"_s).isEmpty()) {
            EXPECT_EQ(client->calls(u"addAttachment"_s).first().arguments, (QStringList { u"10101"_s, file().toString() }));
        }
        QStringList errors;
        for (const QString &error : std::as_const(view->errors))
            errors.append(error.section(u'\n', 0, 0));
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(view->errorsThenClose.size(), c.errorsThenClose.size());
        for (int i = 0; i < std::min(view->errorsThenClose.size(), c.errorsThenClose.size()); ++i)
            EXPECT_TRUE(view->errorsThenClose.at(i).contains(c.errorsThenClose.at(i))) << qPrintable(view->errorsThenClose.at(i));
        EXPECT_EQ(view->closes, c.closes);
        EXPECT_EQ(delegate->created, c.created);
        EXPECT_EQ(view->buttonEnabled, !c.draftCreated) << "only a form not sent is offered again";
        EXPECT_EQ(!draft->isBeingCreated(), c.draftCreated);
        EXPECT_FALSE(presenter->hasUnsavedChanges() && c.draftCreated);

        // The window closes: a created issue stays, a draft goes.
        presenter->containerWillClose();
        EXPECT_EQ(draft->isDeleted(), !c.draftCreated);
        if (c.draftCreated) {
            EXPECT_EQ(draft->key(), u"ZV-101"_s);
        }
        drop();
    }
}

// The site made the issue, but it cannot be kept here: the store refuses the save, or the
// draft went from the store while the site made it. The window names the created issue and
// closes, the form is never offered again (a second press would make a second issue),
// nothing more is sent for it, and the draft goes with the window.
TEST_F(CreateIssueChainTest, AnIssueTheSiteMadeButTheStoreCouldNotKeepIsNamedAndNotOfferedAgain)
{
    struct Case
    {
        const char *name;
        bool storeLocked; // else the draft is deleted from the store
        const char *reason; // in the message, after the created issue's key
    };
    const QList<Case> cases {
        { "the store is locked by another connection", true, "could not be kept here" },
        { "the draft went from the store meanwhile", false, "Its draft is no longer in the store." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
        view = std::make_shared<RecordingView>();
        delegate = std::make_shared<RecordingDelegate>();
        make();
        fillTask();
        presenter->addPendingFiles({ file() });
        answerChain();
        client->setHolding(true);
        presenter->createIssue();
        ASSERT_TRUE(QTest::qWaitFor([this] { return client->heldCount() == 1; }, 5000));
        Issue *draft = presenter->issue();

        sqlite3 *other = nullptr;
        if (c.storeLocked) {
            ASSERT_EQ(sqlite3_open(m_stack->storePath().toUtf8().constData(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            m_stack->persistentContainer()->setBusyTimeout(20);
        } else {
            ManagedObjectContext *worker = m_stack->workerManagedObjectContext();
            const ObjectId stored = draft->objectID();
            bool deleted = false;
            worker->performAndWait([&] {
                if (ManagedObject *found = worker->existingObject(stored)) {
                    worker->deleteObject(found);
                    deleted = worker->save().ok();
                }
            });
            ASSERT_TRUE(deleted);
        }
        client->setHolding(false);
        client->releaseHeld();
        const bool ended = waitForChain();
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            m_stack->persistentContainer()->setBusyTimeout(5000);
        }
        ASSERT_TRUE(ended);

        EXPECT_EQ(callNames(), words("createIssue")) << "no upload and no fetch for an issue not kept";
        EXPECT_TRUE(view->errors.isEmpty()) << "no failed creation";
        ASSERT_EQ(view->errorsThenClose.size(), 1);
        const QString shown = view->errorsThenClose.first();
        EXPECT_TRUE(shown.contains(u"ZV-101 is on the site"_s)) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.reason))) << qPrintable(shown);
        EXPECT_TRUE(shown.contains(u"attachments were not added"_s));
        EXPECT_FALSE(view->buttonEnabled) << "the form is not offered again";
        EXPECT_TRUE(delegate->created.isEmpty()) << "no stored issue to open";
        EXPECT_FALSE(presenter->hasUnsavedChanges());
        presenter->createIssue();
        EXPECT_EQ(callNames(), words("createIssue")) << "nothing is sent a second time";

        presenter->containerWillClose();
        EXPECT_TRUE(!draft || draft->isDeleted()) << "the next synchronisation brings the site's issue";
        drop();
    }
}

// The window may close while its chain runs: the draft the chain works on stays until the
// chain ends; a created issue is still opened, a draft that was not created goes then.
TEST_F(CreateIssueChainTest, ClosingWhileSubmittingKeepsTheDraftUnderTheChain)
{
    for (const bool creationFails : { false, true }) {
        SCOPED_TRACE(creationFails ? "the creation fails" : "the creation succeeds");
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
        delegate = std::make_shared<RecordingDelegate>();
        make();
        fillTask();
        answerChain(creationFails ? u"createIssue"_s : QString());
        client->setHolding(true);
        presenter->createIssue();
        ASSERT_TRUE(QTest::qWaitFor([this] { return client->heldCount() == 1; }, 5000));
        Issue *draft = presenter->issue();
        std::weak_ptr<CreateIssuePresenter> module = presenter;
        auto queue = remote;

        // The window goes, and its container lets go of the module.
        presenter->containerWillClose();
        drop();
        EXPECT_FALSE(draft->isDeleted()) << "deleted under the running chain";
        EXPECT_FALSE(module.expired()) << "the module waits for its chain";

        client->setHolding(false);
        client->releaseHeld();
        ASSERT_TRUE(QTest::qWaitFor([&] { return queue->operationQueue().operationCount() == 0; }, 5000));
        QTest::qWait(50);
        EXPECT_EQ(draft->isDeleted(), creationFails);
        EXPECT_EQ(delegate->created, creationFails ? QStringList() : QStringList { u"ZV-101"_s });
        EXPECT_EQ(callNames(), creationFails ? words("createIssue") : words("createIssue search"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return module.expired(); }, 2000)) << "the module goes once its chain has ended";
    }
}

// The program may end just as the module of a window that closed under its chain is to go,
// on the next turn, which never comes: the program still ends.
TEST_F(CreateIssueChainTest, TheProgramEndsAsAClosedWindowsModuleIsToGo)
{
    if (ChildTestRun::childCase().isEmpty()) {
        const ChildTestRun::Ending ending = ChildTestRun::run(u"closed under its chain"_s);
        EXPECT_TRUE(ending.ended) << "the program still ran 30 s after its test, waiting in its own end";
        EXPECT_EQ(ending.exitCode, 0) << ending.output.constData();
        EXPECT_TRUE(ending.output.contains("[  PASSED  ] 1 test")) << ending.output.constData();
        return;
    }
    make();
    fillTask();
    answerChain();
    client->setHolding(true);
    presenter->createIssue();
    ASSERT_TRUE(QTest::qWaitFor([this] { return client->heldCount() == 1; }, 5000));
    const std::weak_ptr<CreateIssuePresenter> module = presenter;
    presenter->containerWillClose();
    drop();
    client->setHolding(false);
    client->releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !delegate->created.isEmpty(); }, 5000));
    EXPECT_FALSE(module.expired()) << "the module goes on the next turn";
}

// A main window may close before the create-issue window it opened: it is told nothing then.
TEST_F(CreateIssueChainTest, ADelegateThatWentIsNotToldTheIssueGoesToTheHandlerForThat)
{
    for (const bool handled : { false, true }) {
        SCOPED_TRACE(handled ? "with a handler" : "without one");
        make();
        auto lifetime = std::make_shared<int>(0);
        presenter->setDelegate(delegate.get(), lifetime);
        QStringList shown;
        if (handled)
            presenter->setDelegateGoneHandler([&shown](Issue *issue) { shown.append(issue ? issue->key() : QString()); });
        fillTask();
        answerChain();
        presenter->createIssue();
        lifetime.reset();
        ASSERT_TRUE(waitForChain());
        EXPECT_TRUE(delegate->created.isEmpty());
        EXPECT_EQ(shown, handled ? QStringList { u"ZV-101"_s } : QStringList());
        EXPECT_EQ(view->closes, 1);
        drop();
        view->closes = 0;
    }
}

// Without a signed-in account nothing can be sent: the form says so and may be sent again.
TEST_F(CreateIssueChainTest, WithoutAnAccountTheFormTellsSoAndStaysOpen)
{
    make();
    fillTask();
    remote = std::make_shared<CreateIssueRemoteDataManager>(nullptr);
    remote->setRemoteRequestHandler(interactor);
    interactor->setRemoteDataManager(remote);
    presenter->createIssue();
    EXPECT_EQ(view->errors, QStringList { ZuvoDataKitError::noAccount().description() });
    EXPECT_TRUE(view->buttonEnabled) << "the create button spins no longer";
    EXPECT_TRUE(client->calls(u"createIssue"_s).isEmpty());
    EXPECT_TRUE(presenter->issue()->isBeingCreated());
    EXPECT_EQ(view->closes, 0);
}
