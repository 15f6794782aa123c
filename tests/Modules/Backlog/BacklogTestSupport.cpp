/*
 * Fills a store in a temporary directory with a project, a board, sprints and issues, puts a
 * backlog module with fake edges on top of it, and turns the outline that comes out into one line
 * of text to compare. SetUp has to run first: the helpers that make issues, sprints and modules
 * use the board, project and stack it leaves in the fixture. Modules made from one fixture share
 * its store and its client, so what one of them sends or saves is there for the others.
 */
#include "BacklogTestSupport.h"

#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Issue.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QTest>

namespace BacklogTesting {

// Gives the empty text both when there is no model and when the model has no sections. A section
// titled T with the badge 3 and the issues A-1 and A-2 reads "T[3]: A-1 A-2".
QString BacklogModule::sections() const
{
    QStringList parts;
    IssueOutlineModel *model = results();
    if (!model)
        return QString();
    for (int section = 0; section < model->sectionCount(); ++section) {
        QString title = presenter->groupTitle(section).value_or(QStringLiteral("?"));
        if (const auto badge = presenter->groupBadge(section))
            title += u'[' + badge->text + u']';
        QStringList keys;
        for (const Issue *issue : model->issuesInSection(section))
            keys.append(issue->isBeingCreated() ? QStringLiteral("*") : issue->key());
        parts.append(title + u": "_qs + keys.join(u' '));
    }
    return parts.join(u" | "_qs);
}

void BacklogTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_container = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
    const auto loaded = m_container->load();
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    stack = std::make_shared<ContainerStack>(*m_container);

    project = Project::create(10001, mainContext());
    project->setKey(QStringLiteral("ZUV"));
    project->setName(QStringLiteral("Zuvo Desktop"));
    Permission *create = Permission::insertNew(mainContext());
    create->setKey(QStringLiteral("CREATE_ISSUES"));
    create->setHavePermission(true);
    create->setProject(project);
    // Made before the sprints and issues, since makeSprint and makeIssue attach what they make to
    // this board.
    board = Board::create(QStringLiteral("Zuvo Desktop Scrum"), 1, mainContext());
    board->setRankCustomFieldKey(QStringLiteral("customfield_10019"));
    board->addToProjects(project);
    Capability *sprints = Capability::insertNew(mainContext());
    sprints->setName(QStringLiteral("SPRINTS"));
    sprints->setEnabled(true);
    sprints->setBoard(board);
    closed = makeSprint(11, QStringLiteral("Sprint 7"), QStringLiteral("closed"));
    active = makeSprint(12, QStringLiteral("Sprint 8"), QStringLiteral("active"));
    future = makeSprint(13, QStringLiteral("Sprint 9"), QStringLiteral("future"));
    makeIssue(20001, QStringLiteral("ZUV-1"), QStringLiteral("0|a"), active);
    makeIssue(20002, QStringLiteral("ZUV-2"), QStringLiteral("0|b"), active);
    makeIssue(20003, QStringLiteral("ZUV-3"), QStringLiteral("0|c"), future);
    makeIssue(20004, QStringLiteral("ZUV-4"), QStringLiteral("0|d"), future);
    Issue *parent = makeIssue(20005, QStringLiteral("ZUV-5"), QStringLiteral("0|e"), nullptr);
    makeIssue(20006, QStringLiteral("ZUV-6"), QStringLiteral("0|f"), nullptr);
    makeIssue(20007, QStringLiteral("ZUV-7"), QStringLiteral("0|g"), nullptr);
    // Not made by makeIssue, which would add it to the board's backlog: the subtask hangs on ZUV-5
    // and gets no sprint of its own.
    Issue *subtask = Issue::create(20008, mainContext());
    subtask->setKey(QStringLiteral("ZUV-8"));
    subtask->setSummary(QStringLiteral("ZUV-8"));
    subtask->setLexoRank(QStringLiteral("0|h"));
    subtask->setOriginalLexoRank(QStringLiteral("0|h"));
    subtask->setIsSubtask(true);
    subtask->setParent(parent);
    subtask->setProject(project);
    saveMain();
}

// ASSERT_TRUE returns from this helper only, so a caller that must stop after a failed save has to
// check for that itself.
void BacklogTest::saveMain()
{
    const auto saved = mainContext().save();
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
}

// Spends the whole time given, so it suits a check that nothing more happens; waitFor returns as
// soon as its condition holds.
void BacklogTest::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
}

bool BacklogTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

// The new issue is not saved here; that is left to the caller. Both ranks start equal, and a null
// sprint leaves the issue in the backlog without a sprint.
Issue *BacklogTest::makeIssue(qint64 id, const QString &key, const QString &rank, Sprint *sprint)
{
    Issue *made = Issue::create(id, mainContext());
    made->setKey(key);
    made->setSummary(key);
    made->setLexoRank(rank);
    made->setOriginalLexoRank(rank);
    made->setSprint(sprint);
    made->setProject(project);
    made->addToBacklog(board);
    return made;
}

Sprint *BacklogTest::makeSprint(qint64 id, const QString &name, const QString &state)
{
    Sprint *sprint = Sprint::create(id, mainContext());
    sprint->setName(name);
    sprint->setState(state);
    board->addToSprints(sprint);
    return sprint;
}

Issue *BacklogTest::issue(const QString &key)
{
    const auto found = Issue::find(key, mainContext(), false);
    return found ? found.value() : nullptr;
}

void BacklogTest::answerWrites()
{
    for (const char *name : { "moveToSprint", "rank", "updateIssue", "deleteIssue", "moveToBoard",
             "serverMoveToBacklogOrToBoard" })
        client->handle(QString::fromLatin1(name), [](const FakeJiraClient::Call &) {
            return FakeJiraClient::Answer { QByteArray(), 204, std::nullopt };
        });
}

BacklogModule BacklogTest::makeModule(bool show)
{
    BacklogModule module;
    auto local = std::make_shared<BacklogLocalDataManager>(stack);
    module.remote = std::make_shared<BacklogRemoteDataManager>(client);
    module.interactor = std::make_shared<BacklogInteractor>();
    module.presenter = std::make_shared<BacklogPresenter>([](const QString &) { return QVariant(); });
    // The presenter gets bare pointers to a view the module owns. The view lives on the heap, so
    // they stay good when the module is moved out to the caller, for as long as the module keeps
    // it.
    module.presenter->setViewController(module.view.get(), module.view.get());
    module.presenter->setInteractor(module.interactor);
    module.presenter->setNewIssueTableCellPresenter(module.row);
    module.presenter->setDelegate(module.delegate);
    module.interactor->setPresenter(module.presenter);
    module.interactor->setLocalDataManager(local);
    module.interactor->setRemoteDataManager(module.remote);
    module.remote->setRemoteRequestHandler(module.interactor);
    // Comes last, when the parts know each other. With show false a test can first change what the
    // delegate answers, such as the sort or the group, and show the board itself.
    if (show)
        module.presenter->showBoard(board);
    return module;
}

} // namespace BacklogTesting
