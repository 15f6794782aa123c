/*
 * Builds the world that the column tests run in: a store in a temporary directory with one board,
 * three columns and four statuses, and a complete column module on request. SetUp loads the store
 * first, because the makers that follow insert into its main context. Those makers leave their
 * objects unsaved, so a test decides itself when saveMain writes them. Two helpers run the event
 * loop, one for a fixed time and one until a condition holds. makeModule joins real presenter,
 * interactor and data managers to test doubles for the view and its surroundings.
 */
#include "KanbanColumnTestSupport.h"

#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

namespace KanbanColumnTesting {

// Lists the rows in the order shown, after sorting and filtering. A pending issue is given as a
// star, since it may have no key yet.
QStringList ColumnModule::keys()
{
    QStringList keys;
    for (const Issue *issue : presenter->arrayController()->arrangedObjectsIssues())
        keys.append(issue->isBeingCreated() ? QStringLiteral("*") : issue->key());
    return keys;
}

void KanbanColumnTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_container
        = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
    const auto loaded = m_container->load();
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    stack = std::make_shared<ContainerStack>(*m_container);

    // The board's id 7 is the one that appears in the expected backlog requests.
    board = Board::create(QStringLiteral("Board"), 7, mainContext());
    board->setRankCustomFieldKey(QStringLiteral("customfield_10019"));
    toDoStatus = makeStatus(1, QStringLiteral("To Do"));
    progressStatus = makeStatus(3, QStringLiteral("In Progress"));
    doneStatus = makeStatus(10001, QStringLiteral("Done"));
    closedStatus = makeStatus(6, QStringLiteral("Closed"));
    // The id also serves as the order, so the columns stand in the sequence 0, 1, 2.
    const auto column = [this](qint64 id, const QString &name, const QList<Status *> &statuses) {
        Column *column = Column::insertNew(mainContext());
        column->setId(id);
        column->setName(name);
        column->setOrder(id);
        column->setBoard(board);
        for (Status *status : statuses)
            column->addToStatus(status);
        return column;
    };
    todo = column(0, QStringLiteral("To Do"), { toDoStatus });
    progress = column(1, QStringLiteral("In Progress"), { progressStatus });
    // The one column with two statuses, for cases where a column can be entered through more than
    // one.
    done = column(2, QStringLiteral("Done"), { doneStatus, closedStatus });
    // Writes the columns to the store, so that a worker context can find them by id.
    saveMain();
}

// A failed save marks the test as failed but leaves just this function, so the caller carries on.
void KanbanColumnTest::saveMain()
{
    const auto saved = mainContext().save();
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
}

// Suits checks that nothing happens, as it waits the full time. For something expected, waitFor
// ends sooner.
void KanbanColumnTest::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
    QCoreApplication::processEvents();
}

// Gives false if the time runs out, so callers must check the result.
bool KanbanColumnTest::waitFor(const std::function<bool()> &condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

Status *KanbanColumnTest::makeStatus(qint64 id, const QString &name)
{
    Status *status = Status::create(id, mainContext());
    status->setName(name);
    return status;
}

// The summary starts out equal to the key. Without a column the issue gets no status either.
Issue *KanbanColumnTest::makeIssue(qint64 id, const QString &key, const QString &rank, Column *column)
{
    Issue *issue = Issue::create(id, mainContext());
    issue->setKey(key);
    issue->setSummary(key);
    issue->setLexoRank(rank);
    if (column) {
        issue->addToColumns(column);
        // The relationship is read as a list of general objects. The cast below holds because
        // addToStatus puts nothing but statuses into it.
        const auto statuses = column->valueForKey(QStringLiteral("status")).value<QList<ManagedObject *>>();
        if (!statuses.isEmpty())
            issue->setStatus(static_cast<Status *>(statuses.first()));
    }
    return issue;
}

void KanbanColumnTest::addTransition(Issue *issue, qint64 id, Status *to)
{
    IssueTransition *transition = IssueTransition::create(id, mainContext());
    transition->setToStatus(to);
    issue->addToTransitions(transition);
}

Sprint *KanbanColumnTest::makeSprint(qint64 id, const QString &state)
{
    Sprint *sprint = Sprint::create(id, mainContext());
    sprint->setState(state);
    board->addToSprints(sprint);
    return sprint;
}

// Changes the capability of that name if the board has one, so repeated calls do not pile up
// duplicates with conflicting values.
void KanbanColumnTest::setCapability(const QString &name, bool enabled)
{
    for (Capability *capability : board->capabilities()) {
        if (capability->name() == name) {
            capability->setEnabled(enabled);
            return;
        }
    }
    Capability *capability = Capability::insertNew(mainContext());
    capability->setName(name);
    capability->setEnabled(enabled);
    // Ties the new capability to the board, which lets the next call find it in the loop above.
    capability->setBoard(board);
}

ColumnModule KanbanColumnTest::makeModule(Column *column, bool load)
{
    ColumnModule module;
    module.local = std::make_shared<KanbanColumnLocalDataManager>(client, stack);
    module.remote = std::make_shared<KanbanColumnRemoteDataManager>(client);
    module.interactor = std::make_shared<KanbanColumnInteractor>();
    // The lookup returns an invalid value for any key, so the presenter works with its defaults.
    module.presenter
        = std::make_shared<KanbanColumnPresenter>(column, board, [](const QString &) { return QVariant(); });
    // One view object plays both roles. The module holds it by pointer, so its address stays valid
    // when the module is returned.
    module.presenter->setViewController(module.view.get(), module.view.get());
    module.presenter->setInteractor(module.interactor);
    module.presenter->setWireframe(module.wireframe);
    module.presenter->setNewIssueTableCellPresenter(module.row);
    module.presenter->setDelegate(module.board);
    module.interactor->setPresenter(module.presenter);
    module.interactor->setLocalDataManager(module.local);
    module.interactor->setRemoteDataManager(module.remote);
    module.local->setLocalRequestHandler(module.interactor);
    module.remote->setRemoteRequestHandler(module.interactor);
    // Loading comes last, since it starts the fetch and needs the connections above. Passing false
    // lets a test change the sort or the settings first.
    if (load)
        module.presenter->viewDidLoad();
    return module;
}

} // namespace KanbanColumnTesting
