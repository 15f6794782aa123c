/*
 * Joins a real presenter, interactor and data managers to a fake client, switchable reachability
 * and a temporary store, so that tests can drive the issue detail without a network. SetUp() makes
 * the stack current before it builds the module and the base records, and TearDown() undoes this
 * in reverse. makeIssue() and searchAnswer() describe an issue with the same three transitions,
 * one as stored objects and the other as a server's reply. Work that ends on the event loop is
 * awaited with waitFor().
 */
#include "IssueDetailTestSupport.h"

#include "Model/IssueTransition.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/ZuvoModel.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/IssueDetail/IssueDetailLocalDataManager.h"
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Makes one comparable string from a call and its rows: "reload" with types valued 2 and 5 gives
// "reload 2,5". With no types the space after the name remains. The numbers follow the enum, so
// reordering it changes the strings.
QString FakeIssueDetailViewController::name(QStringView call, const QList<IssueDetailCellType> &types)
{
    QStringList kinds;
    for (const IssueDetailCellType type : types)
        kinds.append(QString::number(int(type)));
    return call.toString() + u' ' + kinds.join(u',');
}

void IssueDetailTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    stack = std::make_unique<CoreDataStackController>(
        CoreDataStackController::Folders { dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new")) },
        zuvoModel());
    ASSERT_TRUE(stack->isLoaded());
    // Only the address is handed over, so TearDown() has to clear it before the stack is
    // destroyed.
    CoreDataStackController::setCurrent(stack.get());
    client = std::make_shared<FakeJiraClient>();
    client->setAccountType(AccountType::cloud);
    client->setSite(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    reachability = std::make_shared<SwitchableReachability>();
    pickList = std::make_shared<FakeIssueDetailPickList>();

    presenter = std::make_shared<IssueDetailPresenter>(true);
    auto interactor = std::make_shared<IssueDetailInteractor>();
    auto local = std::make_shared<IssueDetailLocalDataManager>();
    auto remote = std::make_shared<IssueDetailRemoteDataManager>(client, reachability);
    // The parts refer to one another in both directions, so all of them are made before any are
    // joined.
    presenter->setViewController(&viewController, nullptr);
    presenter->setInteractor(interactor);
    presenter->setPickList(pickList);
    presenter->setDelegate(&delegate);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(local);
    interactor->setRemoteDataManager(remote);
    remote->setRemoteRequestHandler(interactor);
    // Comes after the joining, so the presenter has its view, interactor and delegate in place
    // when it starts.
    presenter->viewDidLoad();

    ManagedObjectContext &context = main();
    project = static_cast<Project *>(context.insertNewObject(Project::entityDescription()));
    project->setId(10000);
    project->setKey(QStringLiteral("ABC"));
    auto *task = static_cast<IssueType *>(context.insertNewObject(IssueType::entityDescription()));
    task->setId(1);
    task->setName(QStringLiteral("Task"));
    auto *subtask = static_cast<IssueType *>(context.insertNewObject(IssueType::entityDescription()));
    subtask->setId(2);
    subtask->setName(QStringLiteral("Sub-task"));
    subtask->setSubtask(true);
    project->setIssueTypes({ task, subtask });
    toDo = static_cast<Status *>(context.insertNewObject(Status::entityDescription()));
    toDo->setId(1);
    toDo->setName(QStringLiteral("To Do"));
    ASSERT_TRUE(context.save().ok());
}

void IssueDetailTest::TearDown()
{
    letGo(presenter);
    CoreDataStackController::setCurrent(nullptr);
    stack.reset();
}

// Empties the caller's own pointer, then waits for the interactor to go too. A null module is
// fine: the weak pointer is then empty, counts as expired, and the wait ends at once.
void IssueDetailTest::letGo(std::shared_ptr<IssueDetailPresenter> &module)
{
    auto *interactor = module ? dynamic_cast<IssueDetailInteractor *>(module->interactor()) : nullptr;
    // Taken before the reset, while the interactor can still be reached through the presenter.
    // Being weak, it doesn't keep the interactor alive itself.
    const std::weak_ptr<IssueDetailInteractor> kept = interactor ? interactor->weak_from_this() : std::weak_ptr<IssueDetailInteractor>();
    module.reset();
    // A fetch on its way keeps the interactor until its answer is kept and reported, in
    // this test's store.
    EXPECT_TRUE(waitFor([&] { return kept.expired(); })) << "the module goes before its store";
}

ManagedObjectContext &IssueDetailTest::main() const
{
    return *stack->mainManagedObjectContext();
}

// Needs the project and status from SetUp(). Each call inserts new statuses and transitions, so a
// second issue brings further records with the same ids.
Issue *IssueDetailTest::makeIssue(const QString &key, qint64 id, const QString &summary)
{
    ManagedObjectContext &context = main();
    Issue *issue = Issue::create(id, context);
    issue->setKey(key);
    issue->setSummary(summary);
    issue->setProject(project);
    issue->setStatus(toDo);
    issue->setLastSync(1);
    QSet<IssueTransition *> transitions;
    for (const auto &[transitionId, target] : { std::pair(41, "Testing"), std::pair(11, "In Progress"), std::pair(31, "Done") }) {
        auto *status = static_cast<Status *>(context.insertNewObject(Status::entityDescription()));
        status->setId(transitionId * 10);
        status->setName(QString::fromLatin1(target));
        auto *transition = static_cast<IssueTransition *>(context.insertNewObject(IssueTransition::entityDescription()));
        transition->setId(transitionId);
        // All three share this name, so only the target status tells them apart. The set they go
        // into keeps no order either.
        transition->setName(QStringLiteral("Move"));
        transition->setToStatus(status);
        transitions.insert(transition);
    }
    issue->setTransitions(transitions);
    EXPECT_TRUE(context.save().ok());
    return issue;
}

QByteArray IssueDetailTest::searchAnswer(const QString &key, qint64 id, const QString &summary)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/operations/search_issue.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject issue = QJsonDocument::fromJson(file.readAll()).object();
    issue.insert(QStringLiteral("id"), QString::number(id));
    issue.insert(QStringLiteral("key"), key);
    // toObject() returns a copy, so the changed fields have to be inserted into the issue again
    // below.
    QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
    fields.insert(QStringLiteral("summary"), summary);
    issue.insert(QStringLiteral("fields"), fields);
    // The same ids as in makeIssue(), here written as JSON strings: "41" leading to "410".
    QJsonArray transitions;
    for (const auto &[transitionId, target] : { std::pair(41, "Testing"), std::pair(11, "In Progress"), std::pair(31, "Done") })
        transitions.append(QJsonObject { { QStringLiteral("id"), QString::number(transitionId) },
            { QStringLiteral("name"), QStringLiteral("Move") },
            { QStringLiteral("to"),
                QJsonObject { { QStringLiteral("id"), QString::number(transitionId * 10) },
                    { QStringLiteral("name"), QString::fromLatin1(target) } } } });
    issue.insert(QStringLiteral("transitions"), transitions);
    return QJsonDocument(QJsonObject { { QStringLiteral("startAt"), 0 }, { QStringLiteral("maxResults"), 150 },
                             { QStringLiteral("total"), 1 }, { QStringLiteral("issues"), QJsonArray { issue } } })
        .toJson(QJsonDocument::Compact);
}

// Tests the condition before the clock, so one that already holds returns true without running any
// events, and one met during the last pass still counts. On a timeout it returns false and leaves
// the failure to the caller.
bool IssueDetailTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
