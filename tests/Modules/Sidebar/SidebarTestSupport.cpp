/*
 * Gives the sidebar tests a real store in a temporary directory, recorders in place of the window
 * and the view, and two ways to play the site. ScriptedSite replaces the fetch operations: its
 * maker hands out steps that wait until a test answers them. SidebarSiteSession sits lower and
 * feeds queued bodies to the real operations through a client from sidebarClient. Much of the work
 * is queued on the main thread, so tests call settle() before they check its results.
 */
#include "SidebarTestSupport.h"

#include "Accounts/AccountManager.h"
#include "Model/Board.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Model/ZuvoModel.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Testing/InMemoryKeychainStore.h"
#include "Testing/URLSessionDataTaskMock.h"

#include <QCoreApplication>
#include <QTest>

void SidebarStoreTest::SetUp()
{
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a null
    // store.
    ASSERT_TRUE(m_dir.isValid());
    m_container
        = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(QStringLiteral("Zuvo.sqlite")));
    auto loaded = m_container->load();
    ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    store = std::make_shared<SidebarLocalDataManager>(&context(), workerContext());
    // Counts saves of the view context only; those of the worker context are not included.
    QObject::connect(&context(), &ManagedObjectContext::didSave, [this] { ++saves; });
}

void SidebarStoreTest::save()
{
    auto saved = context().save();
    // ASSERT returns from this helper alone. The calling test carries on after a failed save,
    // though it is marked as failed.
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error().message);
}

void SidebarStoreTest::settle()
{
    // Several rounds, because a block that runs may queue another one. Work that needs more than
    // five rounds, or a timer longer than these few milliseconds, is not waited for.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
}

Project *SidebarStoreTest::makeProject(qint64 id, const QString &name, const QString &key)
{
    Project *project = Project::create(id, context());
    project->setName(name);
    // The default argument is a null string and leaves the attribute unset, so a test can have a
    // project without a key.
    if (!key.isNull())
        project->setKey(key);
    return project;
}

Board *SidebarStoreTest::makeBoard(
    qint64 id, const QString &name, const QString &locationKey, const QString &filterQuery)
{
    Board *board = Board::create(name, id, context());
    if (!locationKey.isNull())
        board->setLocationKey(locationKey);
    if (!filterQuery.isNull())
        board->setFilterQuery(filterQuery);
    return board;
}

SidebarTreeNode *SidebarStoreTest::makeFolder(const QString &name, SidebarTreeNode *parent, qint64 order)
{
    // The folder is not saved here; a test that needs it stored calls save().
    SidebarTreeNode *folder = store->makeFolderNode(name);
    folder->setParent(parent);
    folder->setOrder(order);
    return folder;
}

SidebarTreeNode *SidebarStoreTest::favorites()
{
    // A failed lookup gives null as well, so a test cannot tell it from a group that does not
    // exist. The same goes for the two lookups below.
    return SidebarTreeNode::findRootGroupFavorites(context()).valueOr(nullptr);
}

SidebarTreeNode *SidebarStoreTest::lists()
{
    return SidebarTreeNode::findRootGroupIssueLists(context()).valueOr(nullptr);
}

SidebarTreeNode *SidebarStoreTest::projects()
{
    return SidebarTreeNode::findRootGroupProjects(context()).valueOr(nullptr);
}

QStringList SidebarStoreTest::childNames(SidebarTreeNode *node)
{
    QStringList names;
    // Uses the tree controller's own arrangement rather than the stored relation, so the tests
    // compare the order a user would see.
    for (SidebarTreeNode *child : SidebarTreeController::arrangedChildren(node))
        names.append(child->name());
    return names;
}

QList<qint64> SidebarStoreTest::childOrders(SidebarTreeNode *node)
{
    QList<qint64> orders;
    for (SidebarTreeNode *child : SidebarTreeController::arrangedChildren(node))
        orders.append(child->order());
    return orders;
}

SidebarTreeNode *SidebarStoreTest::child(SidebarTreeNode *node, const QString &name)
{
    // Looks at direct children only and returns the first match in shown order; deeper nodes need
    // nested calls.
    for (SidebarTreeNode *candidate : SidebarTreeController::arrangedChildren(node)) {
        if (candidate->name() == name)
            return candidate;
    }
    return nullptr;
}

int SidebarStoreTest::count(const QString &entityName)
{
    auto counted = context().count(FetchRequest(entityName));
    EXPECT_TRUE(counted.ok());
    // A failed count gives -1, which no expected number of objects can match by accident.
    return counted.valueOr(-1);
}

// ---- the delegate and the view

void RecordingSidebarDelegate::setLoading(bool resetCounter)
{
    calls.append(resetCounter ? QStringLiteral("setLoading(true)") : QStringLiteral("setLoading(false)"));
    // Goes up whatever resetCounter says; the flag is only recorded in the call's text. The count
    // therefore stays a plain balance of shows and hides.
    ++loaderCount;
}

void RecordingSidebarDelegate::hideLoading()
{
    calls.append(QStringLiteral("hideLoading"));
    --loaderCount;
}

void RecordingSidebarDelegate::sidebarDidSelectBoard(Board *board, bool isFavorite)
{
    // A board named Web is recorded as "board Web", or as "board Web favorite" when it was chosen
    // among the favourites.
    calls.append(QStringLiteral("board %1%2")
                     .arg(board->name(), isFavorite ? QStringLiteral(" favorite") : QString()));
}

void RecordingSidebarDelegate::sidebarDidSelectProject(Project *project, bool isFavorite)
{
    calls.append(QStringLiteral("project %1%2")
                     .arg(project->name(), isFavorite ? QStringLiteral(" favorite") : QString()));
}

void RecordingSidebarDelegate::sidebarDidSelectIssueList(IssueList *issueList)
{
    calls.append(QStringLiteral("list %1").arg(issueList->name()));
}

void RecordingSidebarView::expandItems(const QList<QModelIndex> &items)
{
    QStringList names;
    for (const QModelIndex &item : items)
        names.append(item.data().toString());
    expanded.append(names);
}

// The completion is dropped, so whatever a caller wants done after the alert is closed does not
// happen in these tests.
void RecordingSidebarView::showAlert(const QString &title, const QString &message, std::function<void()>)
{
    alerts.append(title + QStringLiteral(": ") + message);
}

void RecordingSidebarView::confirmDeletion(
    const QString &nodeName, SidebarNodeKind, std::function<void(bool)> answer)
{
    questions.append(nodeName);
    // Answers before returning, unlike a dialog that waits for a user. Set agree to false
    // beforehand to test a refusal.
    answer(agree);
}

// ---- scripted steps

std::shared_ptr<ScriptedFetch> ScriptedFetch::create(
    SidebarSyncOperation step, SidebarRemoteDataManager::Completion completion)
{
    // The constructor is private, so std::make_shared cannot reach it. Going through here also
    // ensures that a shared pointer owns the step, which answer() relies on.
    return std::shared_ptr<ScriptedFetch>(new ScriptedFetch(step, std::move(completion)));
}

ScriptedFetch::ScriptedFetch(SidebarSyncOperation step, SidebarRemoteDataManager::Completion completion)
    : m_step(step)
    , m_completion(std::move(completion))
{ }

void ScriptedFetch::main()
{
    // Nothing here finishes the step; it remains under way until answer() sets its state.
    m_started = true;
    ConcurrentOperation::main();
}

void ScriptedFetch::answer(const SidebarSyncResult &result, bool reportWhenCancelled)
{
    // The block holds its own reference, so the step survives until it runs even if the test and
    // the queue have let go.
    auto self = sharedFromThisAs<ScriptedFetch>();
    dispatchToMain([self, result, reportWhenCancelled] {
        // Finished comes before the report, so a completion that looks at the step finds it done.
        // A cancelled step is finished too, even when it reports nothing.
        self->setState(State::finished);
        // Cancellation is checked when the block runs, not when answer() is called, so a cancel in
        // between still silences the report.
        if (self->m_completion && (reportWhenCancelled || !self->isCancelled()))
            self->m_completion(self->m_step, result);
    });
}

SidebarRemoteDataManager::OperationMaker ScriptedSite::maker()
{
    // The maker captures this site by pointer, so the site must outlive everything that may still
    // create steps through it. Client and context are ignored, as the results come from the test.
    return [this](SidebarSyncOperation step, JiraAPIClientProtocol &, ManagedObjectContext *,
               SidebarRemoteDataManager::Completion completion) -> std::shared_ptr<ConcurrentOperation> {
        auto operation = ScriptedFetch::create(step, std::move(completion));
        made.append(operation);
        return operation;
    };
}

std::shared_ptr<ScriptedFetch> ScriptedSite::latest(SidebarSyncOperation step) const
{
    // Searches from the newest step back, since each run adds another one of the same kind.
    for (auto it = made.crbegin(); it != made.crend(); ++it) {
        if ((*it)->step() == step)
            return *it;
    }
    return nullptr;
}

// ---- the site

std::shared_ptr<URLSessionDataTaskProtocol> SidebarSiteSession::dataTask(
    const URLRequest &request, URLSessionCompletionHandler completionHandler)
{
    const QString path = request.url.path();
    paths.append(path);
    // An unknown path gets an empty queue here and so falls through to the 404 answer, without a
    // body or a transport error.
    auto &queue = bodies[path];
    std::optional<QByteArray> body;
    if (!queue.empty()) {
        body = queue.front();
        // The last body is never removed: with A and B queued, three requests get A, B and B.
        if (queue.size() > 1)
            queue.pop_front();
    }
    // The completion runs before this function returns, so the task handed back has nothing left
    // to do.
    completionHandler(body, URLResponse(request.url, body ? 200 : 404), std::nullopt);
    return std::make_shared<URLSessionDataTaskMock>();
}

std::shared_ptr<URLSessionDataTaskProtocol> SidebarSiteSession::uploadTask(const URLRequest &request,
    const std::optional<QByteArray> &, URLSessionCompletionHandler completionHandler)
{
    // The uploaded data is ignored; an upload is recorded and answered from the same queues as a
    // plain request.
    return dataTask(request, std::move(completionHandler));
}

std::shared_ptr<JiraAPIClient> sidebarClient(
    std::optional<AccountType> type, std::shared_ptr<URLSessionProtocol> session)
{
    // Each call builds its own accounts on a keychain held in memory, so tests share no sign-in
    // and leave the system's keychain alone.
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    CurrentAccountValues values;
    values.hostname = QStringLiteral("sidebar.zuvo.invalid");
    values.username = QStringLiteral("tester");
    values.password = QStringLiteral("secret");
    // May be empty, which gives an account that is signed in but of unknown type.
    values.accountType = type;
    values.authenticationType = AuthenticationType::basic;
    accounts->setCurrentAccountValues(values);
    return std::make_shared<JiraAPIClient>(accounts, std::move(session));
}

ObjectId permanentId(ManagedObject *object)
{
    return object->objectID();
}
