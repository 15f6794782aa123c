#pragma once

#include "Modules/Backlog/BacklogPresenterProtocol.h"
#include "Modules/IssueList/IssueListPresenterProtocol.h"
#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/MainView/MainViewOperationFactory.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/Search/SearchPresenterProtocol.h"
#include "Operations/ConcurrentOperation.h"
#include "Persistence/PersistentContainer.h"
#include "Services/ReachabilityProvider.h"
#include "Store/CoreDataStackService.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts as text in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

class Board;
class IssueList;
class JiraAPIClient;
class Project;

class URLSessionProtocol;

// A REST client signed in to the bundled demo site (scripts/demo), answered offline; the
// second one's session is the one wrap makes around the demo's.
std::shared_ptr<JiraAPIClient> demoSiteClient();
std::shared_ptr<JiraAPIClient> demoSiteClient(
    const std::function<std::shared_ptr<URLSessionProtocol>(std::shared_ptr<URLSessionProtocol>)> &wrap);

// A temporary store with the application's model, reached as the module reaches it.
class MainViewStoreTest : public ::testing::Test
{
protected:
    void SetUp() override;

    ManagedObjectContext &mainContext() { return *m_container->viewContext(); }
    ManagedObjectContext *workerContext() { return m_container->backgroundContext(); }
    void saveMain();
    // Lets queued blocks and reports run.
    static void settle(int milliseconds = 20);

    Board *makeBoard(qint64 id, double lastFullSync = 0);
    Project *makeProject(qint64 id, double lastFullSync = 0);
    IssueList *makeIssueList(const QString &uuid, const QString &query);

    std::shared_ptr<CoreDataStackService> stack;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

// The store's contexts, handed to the module parts in place of the application's.
class ContainerStack final : public CoreDataStackService
{
public:
    explicit ContainerStack(PersistentContainer &container)
        : m_container(&container)
    { }
    ManagedObjectContext *mainManagedObjectContext() const override { return m_container->viewContext(); }
    ManagedObjectContext *workerManagedObjectContext() const override { return m_container->backgroundContext(); }

private:
    PersistentContainer *m_container;
};

class FakeReachability final : public ReachabilityProvider
{
public:
    bool startMonitoring() override { return true; }
    void stopMonitoring() override { ++stops; }
    NetworkConnection connection() const override { return current; }

    NetworkConnection current = NetworkConnection::wifi;
    int stops = 0;
};

// What the scripted steps did, and what they are told to do.
struct StepScript
{
    QHash<QString, ZuvoDataKitError> failures; // by step name
    QSet<QString> held; // steps that wait for release()
    QHash<QString, QList<QPair<qint64, qint64>>> pages; // progress reports before finishing
    QStringList log; // "start <name>", "finish <name>", "handOver"
    QList<qint64> columnIds { 1, 2 };
    QList<qint64> backlogIds { 3 };
};

// A step that starts, waits while it is held, and finishes on the main thread, as the
// fetch operations do: its state becomes finished first, then it reports. A cancelled
// step finishes without reporting.
class ScriptedStep final : public ConcurrentOperation
{
public:
    using Completion = MainViewOperationFactory::Completion;
    using Progress = MainViewOperationFactory::Progress;

    static std::shared_ptr<ScriptedStep> create(std::shared_ptr<StepScript> script, QString name,
        std::optional<MainViewSyncOperation> step, Completion completion, Progress progress = {});

    void start() override;
    void release();
    bool isWaiting() const { return m_waiting; }
    const QString &name() const { return m_name; }

    QList<qint64> handedIds; // set by the hand-over

private:
    ScriptedStep() = default;
    void finishOnMain();

    std::shared_ptr<StepScript> m_script;
    QString m_name;
    std::optional<MainViewSyncOperation> m_step;
    Completion m_completion;
    Progress m_progress;
    bool m_waiting = false;
};

// Makes scripted steps in place of the fetch operations.
class ScriptedOperations final : public MainViewOperationFactory
{
public:
    explicit ScriptedOperations(std::shared_ptr<StepScript> script)
        : m_script(std::move(script))
    { }

    Operation boardConfiguration(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation boardProjects(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation boardPermissions(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation boardEpics(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation boardSprints(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation columnsIssueIds(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation backlogIssueIds(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation issuesForIds(
        JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Progress, Completion) override;
    Operation handOver(const Operation &columns, const Operation &backlog, const Operation &issues) override;
    Operation boardProjectsCreateMeta(
        JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation boardUpdatedIssues(JiraAPIClientProtocol &, qint64, ManagedObjectContext *, ErrorCompletion) override;
    Operation projectIssues(
        JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Progress, Completion) override;
    Operation projectPermissions(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation projectCreateMeta(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation projectUpdatedIssues(JiraAPIClientProtocol &, Step, qint64, ManagedObjectContext *, Completion) override;
    Operation issuesForQuery(
        JiraAPIClientProtocol &, const QString &, ManagedObjectContext *, Progress, Completion) override;

    // The step of that name made last.
    std::shared_ptr<ScriptedStep> made(const QString &name) const;

private:
    Operation make(const QString &name, std::optional<Step> step, Completion completion, Progress progress = {});

    std::shared_ptr<StepScript> m_script;
    QList<std::shared_ptr<ScriptedStep>> m_made;
};

// The view controller: records what it was asked to show.
class FakeMainViewViewController final : public QObject, public MainViewViewControllerProtocol
{
public:
    void setPresenter(const std::weak_ptr<MainViewPresenterProtocol> &) override { }
    void show(const Content &content) override;
    void handle(const ZuvoDataKitError &error) override { errors.append(error.description()); }
    void showAlert(const QString &, const QString &message, std::function<void()>) override { errors.append(message); }

    // "child <objectName>", "child none", or the state: "0/9 <message>", "noSelection", ...
    QStringList shown;
    QStringList errors;
};

class FakeMainViewDelegate final : public MainViewPresenterDelegate
{
public:
    void showLoader(bool resetCounter) override { calls.append(resetCounter ? QStringLiteral("showLoader") : QStringLiteral("addLoader")); }
    void hideLoader() override { calls.append(QStringLiteral("hideLoader")); }
    void hideIssueDetail() override { calls.append(QStringLiteral("hideIssueDetail")); }
    void viewModeDidUpdate(bool keepSidebar) override
    {
        calls.append(keepSidebar ? QStringLiteral("viewModeDidUpdate keepSidebar") : QStringLiteral("viewModeDidUpdate reloadSidebar"));
    }
    void openIssueWindow(Issue *, bool reload) override
    {
        calls.append(reload ? QStringLiteral("openIssueWindow reload") : QStringLiteral("openIssueWindow"));
    }

    QStringList calls;
};

// The child modules, recording every call in one log.
class FakeKanban final : public KanbanPresenterProtocol
{
public:
    explicit FakeKanban(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
        view.setObjectName(QStringLiteral("kanban"));
    }
    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void show(Board *) override { m_log->append(QStringLiteral("kanban show")); }
    void reloadColumns() override { m_log->append(QStringLiteral("kanban reloadColumns")); }
    void refreshColumns() override { m_log->append(QStringLiteral("kanban refreshColumns")); }

    QObject view;

private:
    std::shared_ptr<QStringList> m_log;
};

class FakeBacklog final : public BacklogPresenterProtocol
{
public:
    explicit FakeBacklog(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
        view.setObjectName(QStringLiteral("backlog"));
    }
    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void showBoard(Board *board) override
    {
        m_log->append(QStringLiteral("backlog showBoard"));
        m_board = board;
        m_project = nullptr;
    }
    void showProject(Project *project) override
    {
        m_log->append(QStringLiteral("backlog showProject"));
        m_project = project;
        m_board = nullptr;
    }
    void reloadData(Issue *) override { m_log->append(QStringLiteral("backlog reloadData")); }
    Board *shownBoard() const override { return m_board; }
    Project *shownProject() const override { return m_project; }
    Issue *newPendingIssue() const override { return pendingIssue; }

    QObject view;
    Issue *pendingIssue = nullptr;

private:
    std::shared_ptr<QStringList> m_log;
    Board *m_board = nullptr;
    Project *m_project = nullptr;
};

class FakeIssueListModule final : public IssueListPresenterProtocol
{
public:
    explicit FakeIssueListModule(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
        view.setObjectName(QStringLiteral("issueList"));
    }
    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void load(IssueList *) override { m_log->append(QStringLiteral("issueList load")); }
    void reloadData(Issue *) override { m_log->append(QStringLiteral("issueList reloadData")); }

    QObject view;

private:
    std::shared_ptr<QStringList> m_log;
};

class FakeSearch final : public SearchPresenterProtocol
{
public:
    explicit FakeSearch(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
        view.setObjectName(QStringLiteral("search"));
    }
    QObject *viewController() const override { return const_cast<QObject *>(&view); }
    void search(const QString &text) override { m_log->append(QStringLiteral("search ") + text); }
    void reloadData() override { m_log->append(QStringLiteral("search reloadData")); }

    QObject view;

private:
    std::shared_ptr<QStringList> m_log;
};

class BreakingSession;
class MainViewPresenter;
class QWidget;

// The demo site's board shown by a central view in a window of the size, over a session that
// breaks answers when asked; the presenter, the session and the window are set, or a
// failure is added.
void showDemoBoardOverBreakingSession(Board *board, QSize size, std::shared_ptr<MainViewPresenter> &presenter,
    std::shared_ptr<BreakingSession> &session, QPointer<QWidget> &window);

// Synchronises the content the presenter shows in window with one kind of the site's answers
// broken at a time (every path the session has seen, ZUVO_BROKEN_ANSWERS_PER_PATH mutations
// each, two unless asked), each followed by a healthy synchronisation: every one ends, the
// window draws whatever the store took, and after the healthy one `shown` gives what it
// gave before.
void synchroniseThroughBrokenAnswers(MainViewPresenter &presenter, BreakingSession &session, QWidget &window,
    const std::function<QStringList()> &shown);

