/*
 * Supplies the doubles and helpers that the tests of the central view share. ScriptedOperations
 * answers each request for a fetch with a ScriptedStep and remembers it, so that a test can find
 * it again by name. All steps share one StepScript, which decides what they hold back, page
 * through or fail with and collects their log. A step logs its start, waits if it is held, and
 * otherwise finishes in a block on the main thread. Other helpers build a client over the demo
 * site, a store in a temporary folder, and a central view whose answers can be broken on purpose.
 */
#include "MainViewTestSupport.h"

#include "AnswerMutations.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"

#include "Accounts/AccountManager.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Services/DemoSession.h"
#include "Testing/InMemoryKeychainStore.h"

#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/ZuvoModel.h"
#include "Operations/BlockOperation.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

std::shared_ptr<JiraAPIClient> demoSiteClient()
{
    return demoSiteClient({});
}

// Builds a client that holds the demo session's account and sends its requests to that session,
// passed through wrap if one is given. If the seed cannot be read, the test is marked as failed
// and the client is still built, but with a null session.
std::shared_ptr<JiraAPIClient> demoSiteClient(
    const std::function<std::shared_ptr<URLSessionProtocol>(std::shared_ptr<URLSessionProtocol>)> &wrap)
{
    QString problem;
    auto demo = DemoSession::fromSeedFolder(QStringLiteral(ZUVO_FIXTURES_DIR "/../../scripts/demo"), &problem);
    if (!demo)
        ADD_FAILURE() << "the demo site's seed does not read: " << qPrintable(problem);
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    if (demo)
        accounts->setCurrentAccountValues(demo->account);
    std::shared_ptr<URLSessionProtocol> session = demo ? demo->session : nullptr;
    if (session && wrap)
        session = wrap(session);
    return std::make_shared<JiraAPIClient>(accounts, session);
}

// Gives each test its own store file in the fixture's folder. A failed assertion here keeps
// GoogleTest from running the test body. The container must be loaded before the stack is built on
// it.
void MainViewStoreTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_container
        = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
    const auto loaded = m_container->load();
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    stack = std::make_shared<ContainerStack>(*m_container);
}

// A failed assertion leaves only this helper; the calling test goes on.
void MainViewStoreTest::saveMain()
{
    const auto saved = mainContext().save();
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
}

// The last call handles events that were posted just as the waiting time ran out.
void MainViewStoreTest::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
}

// The board is only inserted in the main context; nothing is written until saveMain is called. The
// same holds for makeProject and makeIssueList.
Board *MainViewStoreTest::makeBoard(qint64 id, double lastFullSync)
{
    Board *board = Board::insertNew(mainContext());
    board->setId(id);
    board->setName(QStringLiteral("Board %1").arg(id));
    board->setLastFullSync(lastFullSync);
    return board;
}

Project *MainViewStoreTest::makeProject(qint64 id, double lastFullSync)
{
    Project *project = Project::insertNew(mainContext());
    project->setId(id);
    project->setKey(QStringLiteral("P%1").arg(id));
    project->setLastFullSync(lastFullSync);
    return project;
}

IssueList *MainViewStoreTest::makeIssueList(const QString &uuid, const QString &query)
{
    IssueList *list = IssueList::insertNew(mainContext());
    list->setUuid(uuid);
    list->setName(uuid);
    list->setQuery(query);
    return list;
}

// The step has to be owned by a shared_ptr from the beginning, because finishOnMain calls
// shared_from_this.
std::shared_ptr<ScriptedStep> ScriptedStep::create(std::shared_ptr<StepScript> script, QString name,
    std::optional<MainViewSyncOperation> step, Completion completion, Progress progress)
{
    std::shared_ptr<ScriptedStep> made(new ScriptedStep);
    made->m_script = std::move(script);
    made->m_name = std::move(name);
    made->m_step = step;
    made->m_completion = std::move(completion);
    made->m_progress = std::move(progress);
    return made;
}

void ScriptedStep::start()
{
    ConcurrentOperation::start();
    // The base class may already have finished the step, in which case it must neither log nor
    // report.
    if (isFinished())
        return;
    setState(State::executing);
    m_script->log.append(QStringLiteral("start ") + m_name);
    // A held step stays in the executing state, and so blocks the steps behind it, until a test
    // calls release.
    if (m_script->held.contains(m_name)) {
        m_waiting = true;
        return;
    }
    finishOnMain();
}

void ScriptedStep::release()
{
    // A step that is not waiting ignores the call, so releasing it twice cannot finish it twice.
    if (!m_waiting)
        return;
    m_waiting = false;
    finishOnMain();
}

void ScriptedStep::finishOnMain()
{
    // The block holds a strong reference, so the step lives until the block has run, even if the
    // queue has dropped it by then.
    auto self = std::static_pointer_cast<ScriptedStep>(shared_from_this());
    dispatchToMain([self] {
        // As the fetch operations do when their answer arrives after a cancel.
        if (self->isCancelled()) {
            // A cancelled step must still become finished, or it would stay in the executing state
            // for good.
            self->setState(State::finished);
            return;
        }
        // A name without pages yields an empty list, and the loop then reports no progress.
        for (const auto &page : self->m_script->pages.value(self->m_name)) {
            if (self->m_progress)
                self->m_progress(page.first, page.second);
        }
        self->m_script->log.append(QStringLiteral("finish ") + self->m_name);
        // The state changes before the completion is called, so that a completion asking whether
        // the queue is idle no longer finds this step in it. In the reverse order the last report
        // of a chain would see a busy queue.
        self->setState(State::finished);
        if (self->m_completion && self->m_step) {
            // A failure is looked up by the step's name; without an entry the completion gets no
            // error. A step made without a MainViewSyncOperation never reports.
            const auto failure = self->m_script->failures.constFind(self->m_name);
            self->m_completion(*self->m_step,
                failure != self->m_script->failures.cend() ? std::optional(*failure) : std::nullopt);
        }
    });
}

using Operation = MainViewOperationFactory::Operation;

// The name is the key for everything else: the script's failures, pages and held steps, the log
// lines, and the lookup in made.
Operation ScriptedOperations::make(const QString &name, std::optional<Step> step, Completion completion, Progress progress)
{
    auto made = ScriptedStep::create(m_script, name, step, std::move(completion), std::move(progress));
    m_made.append(made);
    return made;
}

std::shared_ptr<ScriptedStep> ScriptedOperations::made(const QString &name) const
{
    // The search runs backwards, so after two requests that made a step of the same name the newer
    // one is returned.
    for (auto it = m_made.crbegin(); it != m_made.crend(); ++it) {
        if ((*it)->name() == name)
            return *it;
    }
    return nullptr;
}

Operation ScriptedOperations::boardConfiguration(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("boardConfiguration"), step, std::move(completion));
}

Operation ScriptedOperations::boardProjects(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("boardProjects"), step, std::move(completion));
}

Operation ScriptedOperations::boardPermissions(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    // The project's counterpart is called projectPermissions, so a script can hold or fail one
    // without touching the other.
    return make(QStringLiteral("permissions"), step, std::move(completion));
}

Operation ScriptedOperations::boardEpics(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("boardEpics"), step, std::move(completion));
}

Operation ScriptedOperations::boardSprints(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("boardSprints"), step, std::move(completion));
}

Operation ScriptedOperations::columnsIssueIds(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    // The key is the name of the reported step, board, not that of this method.
    return make(QStringLiteral("board"), step, std::move(completion));
}

Operation ScriptedOperations::backlogIssueIds(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("backlog"), step, std::move(completion));
}

Operation ScriptedOperations::issuesForIds(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Progress progress, Completion completion)
{
    return make(QStringLiteral("issues"), step, std::move(completion), std::move(progress));
}

// Ignores the two source operations and takes the ids from the script, so it also works after a
// source has failed. The block is not recorded in made. The issues operation must be one built by
// make, because the cast is not checked.
Operation ScriptedOperations::handOver(const Operation &, const Operation &, const Operation &issues)
{
    auto script = m_script;
    auto target = std::static_pointer_cast<ScriptedStep>(issues);
    return BlockOperation::create([script, target] {
        script->log.append(QStringLiteral("handOver"));
        // Column ids come first: {1, 2} and {3} would give {1, 2, 3}.
        target->handedIds = script->columnIds + script->backlogIds;
    });
}

Operation ScriptedOperations::boardProjectsCreateMeta(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("createMeta"), step, std::move(completion));
}

Operation ScriptedOperations::boardUpdatedIssues(
    JiraAPIClientProtocol &, qint64, ManagedObjectContext *, ErrorCompletion completion)
{
    // Reports like the fetch operation: with its error or nothing.
    return make(QStringLiteral("updatedIssues"), Step::issues,
        [completion](Step, std::optional<ZuvoDataKitError> error) {
            if (completion)
                completion(std::move(error));
        });
}

Operation ScriptedOperations::projectIssues(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Progress progress, Completion completion)
{
    return make(QStringLiteral("projectIssues"), step, std::move(completion), std::move(progress));
}

Operation ScriptedOperations::projectPermissions(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("projectPermissions"), step, std::move(completion));
}

Operation ScriptedOperations::projectCreateMeta(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("projectCreateMeta"), step, std::move(completion));
}

Operation ScriptedOperations::projectUpdatedIssues(
    JiraAPIClientProtocol &, Step step, qint64, ManagedObjectContext *, Completion completion)
{
    return make(QStringLiteral("projectUpdatedIssues"), step, std::move(completion));
}

Operation ScriptedOperations::issuesForQuery(
    JiraAPIClientProtocol &, const QString &, ManagedObjectContext *, Progress progress, Completion completion)
{
    // The interface passes no step for a query, so the report is fixed to the issues step.
    return make(QStringLiteral("issuesForQuery"), Step::issues, std::move(completion), std::move(progress));
}

// Records each call as one line of text that tests can compare. Half a page into the issues of a
// board might read "7.5/9" and the message; a missing number becomes -1, and an empty message
// leaves no trailing space, as in "9/9". Content without a state is recorded by the object name of
// its child.
void FakeMainViewViewController::show(const Content &content)
{
    if (const MainViewViewState *state = content.state()) {
        switch (state->kind()) {
        case MainViewViewState::Kind::synchronizing:
            shown.append(QStringLiteral("%1/%2 %3")
                             .arg(state->current().value_or(-1))
                             .arg(state->max().value_or(-1))
                             .arg(state->message())
                             .trimmed());
            return;
        case MainViewViewState::Kind::noSelection:
            shown.append(QStringLiteral("noSelection"));
            return;
        case MainViewViewState::Kind::searchingBoards:
            shown.append(QStringLiteral("searchingBoards"));
            return;
        case MainViewViewState::Kind::noMessage:
            shown.append(QStringLiteral("noMessage"));
            return;
        case MainViewViewState::Kind::notReachable:
            shown.append(QStringLiteral("notReachable"));
            return;
        }
    }
    QObject *child = content.viewController();
    shown.append(child ? QStringLiteral("child ") + child->objectName() : QStringLiteral("child none"));
}

void showDemoBoardOverBreakingSession(Board *board, QSize size, std::shared_ptr<MainViewPresenter> &presenter,
    std::shared_ptr<BreakingSession> &session, QPointer<QWidget> &window)
{
    // The wrapper runs while the client is being built, so session is already set when it is
    // checked below. The lambda's reference to it is not needed after that.
    presenter = MainViewWireframe::createModule(demoSiteClient([&session](std::shared_ptr<URLSessionProtocol> inner) {
        session = std::make_shared<BreakingSession>(std::move(inner));
        return session;
    }), nullptr);
    auto *central = dynamic_cast<QWidget *>(presenter->viewController());
    if (!session || !central) {
        ADD_FAILURE() << "no central view over a breaking session";
        return;
    }
    // The QPointer does not own the window, so deleting it is left to the caller; the central view
    // goes with it as its child.
    window = new QWidget;
    window->resize(size);
    central->setParent(window);
    central->setGeometry(window->rect());
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        ADD_FAILURE() << "the window does not show";
    presenter->showBoard(board);
    if (!QTest::qWaitFor([&] { return presenter->viewMode() == MainViewViewMode::kanban(board); }, 20000))
        ADD_FAILURE() << "the board does not show";
}

// Breaks the answers to one path at a time and checks that each synchronisation still ends, that
// the window can still be painted, and that the next healthy run restores what was shown before.
// With 10 paths and 2 variants each, that makes 20 broken runs, 20 healthy ones and the first.
void synchroniseThroughBrokenAnswers(MainViewPresenter &presenter, BreakingSession &session, QWidget &window,
    const std::function<QStringList()> &shown)
{
    const auto delegate = std::make_shared<FakeMainViewDelegate>();
    presenter.setDelegate(delegate);
    const auto synchronise = [&] {
        // The delegate keeps its calls from earlier runs, so the end of this run is recognised by
        // a count above the one taken before it started.
        const qsizetype ended = delegate->calls.count(QStringLiteral("hideLoader"));
        presenter.synchronize();
        return runEventsUntil([&] { return delegate->calls.count(QStringLiteral("hideLoader")) > ended; }, 20000);
    };
    ASSERT_TRUE(synchronise());
    QTest::qWait(20);
    const QStringList healthy = shown();
    const int perPath = brokenAnswersPerPath(2);
    for (const QString &path : session.paths()) {
        for (int index = 0; index < perPath; ++index) {
            session.breakAnswersTo(path, brokenAnswersSeed(), index);
            const bool ended = synchronise();
            // The trace is set after the run because only then can it name the changes applied.
            // The outcome is therefore kept in a variable and asserted below, where the trace
            // covers it.
            SCOPED_TRACE(qPrintable(path + QStringLiteral(": ") + session.applied().join(QStringLiteral("; "))));
            ASSERT_TRUE(ended) << "the synchronisation did not end";
            // Grabbing the window forces the views to paint whatever the broken answers left
            // behind.
            EXPECT_FALSE(window.grab().isNull());
            session.heal();
            ASSERT_TRUE(synchronise());
            // The outcome of this wait is ignored on purpose: the comparison after it fails with
            // both lists printed.
            runEventsUntil([&] { return shown() == healthy; }, 5000);
            EXPECT_EQ(shown(), healthy);
        }
    }
}

