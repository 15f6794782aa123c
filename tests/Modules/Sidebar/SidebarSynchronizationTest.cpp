/*
 * Drives the sidebar's synchronisation from the presenter down and checks the stored tree, the
 * delegate's recorded calls and the errors and alerts the view receives. Most tests start a run,
 * which creates a boards step and a projects step, then answer these by hand in that order. The
 * delegate's loader count has to return to zero however a run ends: completed, failed, cancelled
 * or cut short by a missing part. The last test swaps the scripted steps for the real fetch
 * operations over canned response bodies.
 */
#include "SidebarModuleFixture.h"

#include "Model/Board.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Operations/OperationQueue.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Step = SidebarSyncOperation;

class SidebarSynchronization : public SidebarModuleTest
{
protected:
    // A site with one project and its board.
    void answerSite(const QString &projectName = u"Project"_s)
    {
        // Board and project get the same key, which is what places the board under its project.
        // With nextId at 1 both carry K1; the next call uses 2 and K2, so answering twice in one
        // test never reuses an id.
        Board *board = makeBoard(nextId, projectName + u" board"_s, u"K%1"_s.arg(nextId));
        Project *project = makeProject(nextId, projectName, u"K%1"_s.arg(nextId));
        ++nextId;
        answer(Step::boards, fetched({ board }));
        answer(Step::projects, fetched({ project }));
    }
    qint64 nextId = 1;
};

TEST_F(SidebarSynchronization, AFirstStartBuildsTheTreeFromTheSiteAndBalancesTheLoader)
{
    presenter->synchronize();
    // The store is still empty, so there is no tree to announce yet and the loader is the only
    // thing reported.
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s }));
    ASSERT_EQ(site.made.size(), 2);
    answerSite();
    // On a first start the loader is hidden before the tree is announced; with a stored tree the
    // order is reversed, as the next test shows.
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s, u"hideLoading"_s, u"didLoad"_s }));
    EXPECT_EQ(shownTree(),
        u"Lists[%1, %2, %3, %4] Projects[Project]"_s.arg(
            IssueListDefault::title(IssueListDefault::assignedToMe),
            IssueListDefault::title(IssueListDefault::isWatching),
            IssueListDefault::title(IssueListDefault::reportedByMe),
            IssueListDefault::title(IssueListDefault::recentlyCreated)))
        << "an empty Favorites group is not shown";
    EXPECT_EQ(childNames(child(projects(), u"Project"_s)), QStringList({ u"Project board"_s }));
    // The save is queued rather than done while the answer is handled, so the event loop must turn
    // before the context is checked.
    settle();
    EXPECT_FALSE(context().hasChanges()) << "the new nodes are saved";
    ASSERT_FALSE(view->expanded.isEmpty());
    // Just the last expandItems call counts here, and it names the groups that are shown.
    EXPECT_EQ(view->expanded.last(), QStringList({ u"Lists"_s, u"Projects"_s }));
}

TEST_F(SidebarSynchronization, ALaterStartShowsTheStoredTreeAtOnceAndStillFetches)
{
    store->createRootGroupsIfNeeded();
    // A deliberately wrong position: starting a run must bring it back from 5 to 1 before the site
    // has answered.
    favorites()->setOrder(5);
    presenter->synchronize();
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s, u"didLoad"_s }))
        << "the stored tree is announced before the site answers";
    EXPECT_EQ(favorites()->order(), 1);
    ASSERT_EQ(site.made.size(), 2) << "boards and projects are fetched when a window opens";
    answerSite(u"New"_s);
    // The answer hides the loader but announces no second load, since the stored tree was already
    // announced when the run started.
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s, u"didLoad"_s, u"hideLoading"_s }));
    EXPECT_EQ(delegate->loaderCount, 0);
    EXPECT_EQ(childNames(projects()), QStringList({ u"New"_s }));
}

TEST_F(SidebarSynchronization, ANewSynchronisationCancelsTheOneUnderWay)
{
    presenter->synchronize();
    // Both steps have to be picked up before the second run, because latest() would return the new
    // ones afterwards.
    auto firstBoards = site.latest(Step::boards);
    auto firstProjects = site.latest(Step::projects);
    presenter->synchronize();
    EXPECT_TRUE(firstBoards->isCancelled());
    EXPECT_TRUE(firstProjects->isCancelled());
    // A report that was already on its way when the first was cancelled changes nothing.
    Project *stale = makeProject(50, u"Stale"_s, u"ST"_s);
    settle();
    // Passing true skips the scripted step's own check for cancellation, so the late report really
    // reaches the code under test, which has to ignore it by itself.
    firstBoards->answer(fetched({}), true);
    firstProjects->answer(fetched({ stale }), true);
    settle();
    // Two runs but one setLoading: the second takes over the loader already showing, so a single
    // hide at the end balances it.
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s }));
    // No Projects group exists yet, which shows that neither stale report got as far as building
    // the tree.
    EXPECT_FALSE(projects());

    answerSite(u"Second"_s);
    EXPECT_EQ(childNames(projects()), QStringList({ u"Second"_s }));
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s, u"hideLoading"_s, u"didLoad"_s }));
    EXPECT_EQ(delegate->loaderCount, 0);
}

TEST_F(SidebarSynchronization, AFailedBoardsStepShowsItsErrorAndTheProjectsStepEndsIt)
{
    presenter->synchronize();
    answer(Step::boards, ZuvoDataKitError::serialization());
    ASSERT_EQ(view->errors.size(), 1);
    EXPECT_EQ(view->errors.first().kind(), ZuvoDataKitError::Kind::Serialization);
    EXPECT_EQ(delegate->loaderCount, 1) << "the synchronisation goes on";
    answer(Step::projects, fetched({ makeProject(1, u"P"_s) }));
    // The boards error does not hold back the tree: the projects alone are enough for didLoad.
    EXPECT_EQ(delegate->calls, QStringList({ u"setLoading(false)"_s, u"hideLoading"_s, u"didLoad"_s }));

    presenter->synchronize();
    answer(Step::boards, fetched({}));
    answer(Step::projects, ZuvoDataKitError::empty());
    EXPECT_EQ(view->errors.size(), 2);
    // The first didLoad ended the first run and the second came at the start of this one, from the
    // stored tree. The failed projects step would have made it three.
    EXPECT_EQ(delegate->count(u"didLoad"_s), 2) << "the stored tree was announced; a failure adds none";
    EXPECT_EQ(delegate->loaderCount, 0);
}

// Parts are taken away one after another and not put back, so each stage also lacks those removed
// before it. The checks on the loader count are cumulative too: one unbalanced stage would show in
// the later ones.
TEST_F(SidebarSynchronization, TheLoaderStaysBalancedWhenAPartIsMissing)
{
    // No remote data manager: nothing starts.
    interactor->setRemoteDataManager(nullptr);
    presenter->synchronize();
    EXPECT_EQ(delegate->loaderCount, 0);

    // No local data manager: the failure is shown.
    interactor->setLocalDataManager(nullptr);
    presenter->synchronize();
    EXPECT_EQ(delegate->loaderCount, 0);
    // One error in total, so the earlier stage without a remote data manager reported none.
    ASSERT_EQ(view->errors.size(), 1);
    EXPECT_EQ(view->errors.first().kind(), ZuvoDataKitError::Kind::CoreData);

    // No interactor.
    presenter->setInteractor(nullptr);
    presenter->synchronize();
    EXPECT_EQ(delegate->loaderCount, 0);

    // A synchronisation run without the loader (the menu's) never hides another's.
    build(sidebarClient(AccountType::cloud, std::make_shared<SidebarSiteSession>()));
    // Calling the interactor directly bypasses the presenter's setLoading. The run must then end
    // without hideLoading, or the count would drop to -1 and hide a loader belonging to someone
    // else.
    EXPECT_TRUE(interactor->synchronize());
    answerSite();
    EXPECT_EQ(delegate->calls, QStringList({ u"didLoad"_s }));

    // A presenter that goes while its synchronisation runs hides what it showed.
    presenter->synchronize();
    auto window = delegate;
    // Both steps of this run are still unanswered, so the hide can only come from the presenter
    // being destroyed.
    presenter.reset();
    EXPECT_EQ(window->loaderCount, 0);
}

// The missing type is noticed when the site's answers are turned into nodes. By then the root
// groups exist, so the run ends with an empty Projects group, one error, no didLoad and nothing
// left unsaved.
TEST_F(SidebarSynchronization, AnAccountWithoutTypeGetsAnErrorAndNoProjectNodes)
{
    build(sidebarClient(std::nullopt, std::make_shared<SidebarSiteSession>()));
    presenter->synchronize();
    answerSite();
    ASSERT_EQ(view->errors.size(), 1);
    EXPECT_EQ(view->errors.first().message(),
        u"Zuvo does not know whether the signed-in account is on a cloud site or a server."_s);
    EXPECT_EQ(delegate->count(u"didLoad"_s), 0);
    EXPECT_EQ(delegate->loaderCount, 0);
    ASSERT_TRUE(projects()) << "the root groups are made all the same";
    EXPECT_EQ(projects()->childrenCount(), 0);
    EXPECT_FALSE(context().hasChanges());
}

TEST_F(SidebarSynchronization, OnlyACompleteListRemovesNodesAndRemovedFavoritesAreTold)
{
    store->createRootGroupsIfNeeded();
    Board *kept = makeBoard(1, u"Kept"_s, u"PR"_s);
    Board *gone = makeBoard(2, u"Gone"_s, u"PR"_s);
    Project *project = makeProject(1, u"Project"_s, u"PR"_s);
    Project *other = makeProject(2, u"Other"_s, u"OT"_s);
    // Seeds the tree straight through the store, without a synchronisation. Both boards share the
    // key PR with the first project, so they become its children, while Other stays without
    // boards.
    ASSERT_TRUE(store->updateProjectNodes({ project, other }, true).ok());
    SidebarTreeNode *leaf = child(child(projects(), u"Project"_s), u"Gone"_s);
    interactor->addToFavorites(leaf);
    save();

    const struct
    {
        const char *name;
        SidebarFetchedObjects boards;
        SidebarFetchedObjects projects;
    } keeping[] = {
        { "empty lists", fetched({}), fetched({}) },
        { "lists read in part", fetched({ kept }, false), fetched({ project }, false) },
    };
    // The cases share one store, so a node wrongly removed by the first would also fail the
    // second; the printed name tells which one broke first.
    for (const auto &c : keeping) {
        presenter->synchronize();
        answer(Step::boards, c.boards);
        answer(Step::projects, c.projects);
        EXPECT_FALSE(gone->isDeleted()) << c.name;
        EXPECT_EQ(favorites()->childrenCount(), 1) << c.name;
        EXPECT_EQ(childNames(projects()), QStringList({ u"Other"_s, u"Project"_s })) << c.name;
        EXPECT_TRUE(view->alerts.isEmpty()) << c.name;
    }

    // The same two lists as in the partial case, now flagged complete by default, so the board and
    // the project they lack are removed.
    presenter->synchronize();
    answer(Step::boards, fetched({ kept }));
    answer(Step::projects, fetched({ project }));
    EXPECT_TRUE(gone->isDeleted());
    EXPECT_EQ(childNames(child(projects(), u"Project"_s)), QStringList({ u"Kept"_s }));
    EXPECT_EQ(childNames(projects()), QStringList({ u"Project"_s }));
    // Other is removed as well but was no favourite, so a single alert is expected, the one naming
    // Gone.
    ASSERT_EQ(view->alerts.size(), 1) << "a favourite never goes unnoticed";
    EXPECT_TRUE(view->alerts.first().contains(u"Gone"_s));
    EXPECT_EQ(delegate->loaderCount, 0);
}

// The real fetch operations against a site that answers the board list and the projects.
TEST_F(SidebarSynchronization, TheFetchOperationsReportCompleteListsOnlyWhenEveryElementWasRead)
{
    auto session = std::make_shared<SidebarSiteSession>();
    // One body per request, in order: the first run reads both boards, the second a list without
    // board 2 and with an entry that has no id. The projects have a single body, which the session
    // repeats for the second run.
    session->bodies[u"/rest/greenhopper/1.0/rapidviews/list"_s] = {
        R"({"views":[{"id":1,"name":"Web board","location":{"locationKey":"WEB"}},{"id":2,"name":"Ops","location":{"locationKey":"OPS"}}]})",
        R"({"views":[{"id":1,"name":"Web board","location":{"locationKey":"WEB"}},{"name":"no id"}]})"
    };
    session->bodies[u"/rest/api/2/project"_s]
        = { R"([{"id":"10","key":"WEB","name":"Web"},{"id":"11","key":"OPS","name":"Operations"}])" };
    remote = std::make_shared<SidebarRemoteDataManager>(sidebarClient(AccountType::cloud, session));
    interactor->setRemoteDataManager(remote);

    auto synchronizeAndWait = [&] {
        // Each run adds one didLoad and one hideLoading, but their order differs between a first
        // and a later start. Waiting for the sum to grow by two covers both; waiting for either
        // call alone could return too early.
        const int loads = delegate->count(u"didLoad"_s) + delegate->count(u"hideLoading"_s);
        presenter->synchronize();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The queue must be empty too, so that no operation of this run is left when the
                // next one starts.
                return delegate->count(u"didLoad"_s) + delegate->count(u"hideLoading"_s) >= loads + 2
                    && remote->operationQueue().operationCount() == 0;
            },
            5000));
        settle();
    };
    synchronizeAndWait();
    // The site sends Web first; the tree shows the projects by name.
    EXPECT_EQ(childNames(projects()), QStringList({ u"Operations"_s, u"Web"_s }));
    EXPECT_EQ(childNames(child(projects(), u"Web"_s)), QStringList({ u"Web board"_s }));
    EXPECT_EQ(session->paths.first(), u"/rest/greenhopper/1.0/rapidviews/list"_s) << "boards first";

    // The second board list leaves one view out and has one it cannot read: no board goes.
    synchronizeAndWait();
    // Ops is absent from the second list, but the unreadable entry makes that list incomplete, so
    // its node stays.
    EXPECT_EQ(childNames(child(projects(), u"Operations"_s)), QStringList({ u"Ops"_s }));
    EXPECT_EQ(delegate->loaderCount, 0);
}

} // namespace
