/*
 * Drives a MainWindowPresenter with fake collaborators and checks what it tells them. The fakes
 * append their calls as text to one shared log, so a test can take the log's size as a mark, act,
 * and compare the slice since that mark with an exact ordered list. The base fixture builds the
 * fakes, joins them to the presenter and keeps settings, tracked events and profile values in
 * memory. Issue selection and one pane collapse happen later on the event loop, so those tests
 * wait before they compare. The last test needs no presenter and checks the toolbar item helpers.
 */
#include "MainWindowTestSupport.h"

#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Modules/MainWindow/MainWindowToolbarItem.h"
#include "Services/UserNotificationCenter.h"

#include <QTest>

namespace {

using Kind = MainViewViewMode::Kind;

// The interactor as the presenter drives it: requests are logged; the remote data manager
// has a monitor whose connection the test sets.
class FakeReachability final : public ReachabilityProvider
{
public:
    bool startMonitoring() override { return true; }
    void stopMonitoring() override { }
    NetworkConnection connection() const override { return state; }
    // A test changes this directly; doing so notifies nobody, so the test must also call
    // connectionDidChange on the presenter.
    NetworkConnection state = NetworkConnection::wifi;
};

// Its fetch methods log nothing. The entries for requests come from the interactor that owns this
// object, so a request is not logged twice.
class FakeRemote final : public MainWindowRemoteDataManagerInputProtocol
{
public:
    void setRemoteRequestHandler(const std::weak_ptr<MainWindowRemoteDataManagerOutputProtocol> &) override { }
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return nullptr; }
    // The method is const but has to return a mutable pointer, hence the cast. The pointer refers
    // to a member, so it is good only while this remote object lives.
    ReachabilityProvider *reachability() const override { return const_cast<FakeReachability *>(&monitor); }
    void fetchStatuses() override { }
    void fetchEpics() override { }
    void fetchServerInfo() override { }
    void fetchCurrentUser() override { }
    FakeReachability monitor;
};

// Takes the fixture's own stack, so the presenter reads the same main context into which the tests
// insert their accounts, boards and issues.
class FakeInteractor final : public MainWindowInteractorInputProtocol
{
public:
    FakeInteractor(CallLog log, std::shared_ptr<CoreDataStackService> stack)
        : m_log(std::move(log))
        , m_stack(std::move(stack))
    { }
    ManagedObjectContext *mainManagedObjectContext() const override { return m_stack->mainManagedObjectContext(); }
    std::shared_ptr<MainWindowRemoteDataManagerInputProtocol> remoteDataManager() const override { return remote; }
    std::shared_ptr<MainWindowLocalDataManagerInputProtocol> localDataManager() const override { return nullptr; }
    void fetchStatuses() override { m_log->append(QStringLiteral("fetchStatuses")); }
    void fetchEpics() override { m_log->append(QStringLiteral("fetchEpics")); }
    void fetchServerInfo() override { m_log->append(QStringLiteral("fetchServerInfo")); }
    void fetchCurrentUser() override { m_log->append(QStringLiteral("fetchCurrentUser")); }
    // Two null entries stand for two sprints: only the count is used here. It gives the
    // "quickFilters sprints 2" expected for an issue list, so code that looks into these sprints
    // would need real objects.
    std::optional<QList<Sprint *>> activeSprints(IssueList *) override { return QList<Sprint *> { nullptr, nullptr }; }

    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();

private:
    CallLog m_log;
    std::shared_ptr<CoreDataStackService> m_stack;
};

// Logs selection and column reassignment only. The show, reload and refresh calls stay silent and
// so never appear in an expected list.
class FakeKanbanModule final : public KanbanPresenterProtocol
{
public:
    explicit FakeKanbanModule(CallLog log) : m_log(std::move(log)) { }
    QObject *viewController() const override { return nullptr; }
    void show(Board *) override { }
    void reloadColumns() override { }
    void refreshColumns() override { }
    // Reads the key at once, so the issue must not be null.
    void select(Issue *issue) override { m_log->append(QStringLiteral("kanban select ") + issue->key()); }
    void deselectAllIssues() override { m_log->append(QStringLiteral("kanban deselectAll")); }
    void reassignColumns(Issue *) override { m_log->append(QStringLiteral("kanban reassignColumns")); }

private:
    CallLog m_log;
};

} // namespace

void MainWindowPresenterTestBase::SetUp()
{
    // A fatal failure in the base set-up only returns from that function; the macro makes this one
    // stop too, before it builds on a half-made fixture.
    ASSERT_NO_FATAL_FAILURE(MainViewStoreTest::SetUp());
    // A plain owning pointer: TearDown deletes it.
    window = new FakeWindowController(log);
    wireframe = std::make_shared<FakeWireframe>(log);
    sidebar = std::make_shared<FakeSidebar>(log);
    quickFilters = std::make_shared<FakeQuickFilters>(log);
    mainView = std::make_shared<FakeMainView>(log);
    eventsPresenter = std::make_shared<FakeEvents>(log);
    presenter = std::make_shared<MainWindowPresenter>();
    // One fake fills both parameters, so calls made through either end up in the same log.
    presenter->setWindowController(window, window);
    presenter->setWireframe(wireframe);
    presenter->setSidebarPresenter(sidebar);
    presenter->setQuickFilterPresenter(quickFilters);
    // Parented to the window and therefore deleted with it. Its object name is the one expected in
    // the log entry "addPane 1 mainView".
    QObject *mainViewController = new QObject(window);
    mainViewController->setObjectName(QStringLiteral("mainView"));
    presenter->setMainViewPresenter(mainView, mainViewController);
    presenter->setEventsPresenter(eventsPresenter);
    // This and the callbacks below capture the fixture and write into its members, so the
    // presenter must not outlive the fixture.
    presenter->setEventTracker([this](const QString &name) { events.append(name); });
    presenter->setProfileSetter([this](const QString &name, const QVariant &value) { profile.insert(name, value); });
    // Leads a sort or group choice in the window's menus back to the presenter. The search test
    // depends on this round trip to see the new sort order reach the main view.
    window->onSort = [this](const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) {
        presenter->sortDidChange(sortBy, groupBy);
    };
    // A key that was never stored reads as an invalid QVariant, which is how a test gets the
    // presenter's default values.
    presenter->setSettings([this](const QString &key) { return settings.value(key); },
        [this](const QString &key, const QVariant &value) { settings.insert(key, value); });
}

void MainWindowPresenterTestBase::TearDown()
{
    // The presenter was given the raw window pointer, so it is released before the window is
    // deleted. The base goes last, after the objects that were built on top of it.
    presenter.reset();
    delete window;
    MainViewStoreTest::TearDown();
}

namespace {

class MainWindowPresenterTest : public MainWindowPresenterTestBase
{
protected:
    // The issue is inserted but not saved, and has no id set. A test that matches issues by id
    // must set one itself.
    Issue *makeIssue(const QString &key)
    {
        Issue *issue = Issue::insertNew(mainContext());
        issue->setKey(key);
        return issue;
    }
    Sprint *makeSprint(qint64 id, const QString &state)
    {
        Sprint *sprint = Sprint::insertNew(mainContext());
        sprint->setId(id);
        sprint->setState(state);
        return sprint;
    }
    // Both the name and the enabled flag are set. The tests use "SPRINTS" for sprint grouping and
    // "BACKLOG" in the view-mode table.
    void enableCapability(Board *board, const QString &name)
    {
        Capability *capability = Capability::insertNew(mainContext());
        capability->setName(name);
        capability->setEnabled(true);
        board->addToCapabilities(capability);
    }
    // Selections reach the pane 0.2 seconds after the last one, or later on a loaded
    // machine: waits until the pane's module shows the issue.
    bool waitForSelection(Issue *issue) const
    {
        // The presenter is asked again on each poll because the current detail may be null or an
        // earlier one until the delayed selection runs. After five seconds the result is false, so
        // callers assert it before they use the detail.
        return QTest::qWaitFor([&] {
            const auto &detail = presenter->currentIssueDetailPresenter();
            return detail && detail->issue() == issue;
        }, 5000);
    }
};

TEST_F(MainWindowPresenterTest, SetUpFillsThePanesInOrderAndAppliesTheWindowSettings)
{
    // Both settings must be stored before viewDidLoad, which reads them. They cause the last two
    // entries of the expected log.
    settings.insert(MainWindowPresenter::toolbarIsMinimizedKey, true);
    settings.insert(MainWindowPresenter::quickFiltersIsHiddenKey, true);
    presenter->viewDidLoad();
    // The whole log is compared rather than a slice, which also proves that wiring the presenter
    // in SetUp makes no logged call.
    EXPECT_EQ(*log,
        (QStringList { QStringLiteral("title Zuvo"), QStringLiteral("addPane 0 sidebar"),
            QStringLiteral("addTitlebarAccessory quickFilters"), QStringLiteral("addPane 1 mainView"),
            QStringLiteral("addIssueDetailContainer"), QStringLiteral("addPane 2 events"),
            QStringLiteral("setToolbarMinimised 1"), QStringLiteral("collapseTitlebarAccessory") }))
        << "without an account in the store nothing is requested";
    // The delegate is held weakly, so a successful lock shows both that loading set it and that
    // its target is alive.
    EXPECT_TRUE(sidebar->delegate.lock());
}

TEST_F(MainWindowPresenterTest, ConfigureRequestsTheSiteAndSetsTheAccountType)
{
    auto interactor = std::make_shared<FakeInteractor>(log, stack);
    presenter->setInteractor(interactor);
    // The type is matched with its case: "CLOUD" is recognised, while "cloud" gives the account
    // type none. The requests that follow are the same for all three.
    const QList<std::pair<QString, QString>> cases = {
        { QStringLiteral("SERVER"), QStringLiteral("events accountType SERVER") },
        { QStringLiteral("CLOUD"), QStringLiteral("events accountType CLOUD") },
        { QStringLiteral("cloud"), QStringLiteral("events accountType none") },
    };
    for (const auto &[type, expected] : cases) {
        Account *account = Account::insertNew(mainContext());
        account->setType(type);
        // Each round adds another account to the same context and log, so the mark limits the
        // comparison to this round's configure call.
        const qsizetype mark = log->size();
        presenter->configure(account);
        // The order is part of the check: the account type is set before any request goes out, and
        // the view mode is cleared before the sidebar synchronises.
        EXPECT_EQ(callsSince(mark),
            (QStringList { expected, QStringLiteral("fetchStatuses"), QStringLiteral("fetchEpics"),
                QStringLiteral("fetchServerInfo"), QStringLiteral("fetchCurrentUser"),
                QStringLiteral("mainView setViewMode %1").arg(int(Kind::none)), QStringLiteral("sidebar synchronize"),
                QStringLiteral("events updateUnreadCount") }))
            << qPrintable(type);
    }
    EXPECT_TRUE(profile.contains(QStringLiteral("$last_login")));
}

// The sidebar selection table: what the title, toolbar and menus do for each kind.
TEST_F(MainWindowPresenterTest, ASidebarSelectionSetsTitleToolbarAndMenusByKind)
{
    Board *fresh = makeBoard(1);
    Board *synced = makeBoard(2, 1000);
    // Without this capability the selection would change a sprint grouping to status, as the test
    // for boards without sprints shows.
    enableCapability(synced, QStringLiteral("SPRINTS"));
    Project *project = makeProject(3);
    project->setName(QStringLiteral("Project 3"));
    IssueList *list = makeIssueList(QStringLiteral("u1"), QStringLiteral("·status· = \"Open\""));
    list->setName(QStringLiteral("Open issues"));
    // Makes the main view ask for boards as their backlog. Only the second board ends in the
    // backlog menu state; the first still gets the kanban one.
    mainView->showBacklogOfBoards = true;

    qsizetype mark = log->size();
    presenter->sidebarDidSelectBoard(fresh, true);
    // In "segments 1 0" the first digit is the board segment and the second the backlog segment.
    // This board gets them at once, with the backlog segment disabled.
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("title Board 1"), QStringLiteral("favouriteEnabled 1"),
            QStringLiteral("favouriteSelected 1"), QStringLiteral("viewTypeEnabled 1"), QStringLiteral("segments 1 0"),
            QStringLiteral("backlogSegmentEnabled 0"), QStringLiteral("sortEnabled 1"),
            QStringLiteral("mainView showBoard"), QStringLiteral("clearSearchField") }));
    EXPECT_EQ(window->menu.state(), SortByGroupByMenu::State::kanban);

    mark = log->size();
    presenter->sidebarDidSelectBoard(synced, false);
    // No segment entries are expected for this board at selection. For such a board they are set
    // by viewModeDidUpdate, which the view-mode table below covers.
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("title Board 2"), QStringLiteral("favouriteEnabled 1"),
            QStringLiteral("favouriteSelected 0"), QStringLiteral("viewTypeEnabled 1"), QStringLiteral("sortEnabled 1"),
            QStringLiteral("mainView showBoard"), QStringLiteral("clearSearchField") }));
    EXPECT_EQ(window->menu.state(), SortByGroupByMenu::State::backlog) << "the board was requested as its backlog";

    // The previous step left the menu in the backlog state. Setting it back to kanban makes the
    // check below prove that the project selection changed it.
    window->menu.setState(SortByGroupByMenu::State::kanban);
    mark = log->size();
    presenter->sidebarDidSelectProject(project, false);
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("title Project 3"), QStringLiteral("favouriteEnabled 1"),
            QStringLiteral("favouriteSelected 0"), QStringLiteral("viewTypeEnabled 0"), QStringLiteral("segments 0 1"),
            QStringLiteral("sortEnabled 1"), QStringLiteral("mainView showProject"), QStringLiteral("clearSearchField") }));
    EXPECT_EQ(window->menu.state(), SortByGroupByMenu::State::backlog);

    mark = log->size();
    presenter->sidebarDidSelectIssueList(list);
    // An issue list can be neither a favourite nor switched between views, so those controls are
    // disabled and both segments are off.
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("title Open issues"), QStringLiteral("favouriteEnabled 0"),
            QStringLiteral("favouriteSelected 0"), QStringLiteral("viewTypeEnabled 0"), QStringLiteral("segments 0 0"),
            QStringLiteral("sortEnabled 1"), QStringLiteral("mainView showIssueList"), QStringLiteral("clearSearchField") }));
    EXPECT_EQ(events,
        (QStringList { QStringLiteral("Select board"), QStringLiteral("Select board"), QStringLiteral("Select project"),
            QStringLiteral("Select issue list") }));
}

TEST_F(MainWindowPresenterTest, ABoardWithoutSprintsIsNotGroupedBySprint)
{
    Board *board = makeBoard(1, 1000);
    GroupByMenu &groupBy = window->menu.groupByMenu();
    // The test starts from the sprint grouping. Were the default something else, the change to
    // status below would prove nothing.
    ASSERT_EQ(groupBy.selectedItem(), GroupByMenuItem(GroupByMenuItem::Case::sprint, true));
    presenter->sidebarDidSelectBoard(board, false);
    EXPECT_EQ(groupBy.selectedItem()->value(), GroupByMenuItem::Case::status);

    // A board with sprints keeps the sprint grouping.
    groupBy.setSelectedItem(GroupByMenuItem(GroupByMenuItem::Case::sprint, true));
    // The grouping was set back to sprint just above because the first board had changed it to
    // status; only then can this board show that it leaves the grouping alone.
    Board *scrum = makeBoard(2, 1000);
    enableCapability(scrum, QStringLiteral("SPRINTS"));
    presenter->sidebarDidSelectBoard(scrum, false);
    EXPECT_EQ(groupBy.selectedItem()->value(), GroupByMenuItem::Case::sprint);
}

// The view-mode table: after a synchronisation, what the toolbar and the quick-filter bar
// get for each request.
TEST_F(MainWindowPresenterTest, TheRequestShownSetsTheBacklogSegmentSprintsAndSegments)
{
    // The interactor supplies the sprints of an issue list, so the list row of the table needs it.
    auto interactor = std::make_shared<FakeInteractor>(log, stack);
    presenter->setInteractor(interactor);
    Board *board = makeBoard(1, 1000);
    enableCapability(board, QStringLiteral("BACKLOG"));
    // Of these three sprints the active and the future one count and the closed one does not,
    // which gives "quickFilters sprints 2" for both views of the board.
    board->addToSprints(makeSprint(1, QStringLiteral("active")));
    board->addToSprints(makeSprint(2, QStringLiteral("future")));
    board->addToSprints(makeSprint(3, QStringLiteral("closed")));
    Project *project = makeProject(2);
    IssueList *list = makeIssueList(QStringLiteral("u1"), QStringLiteral("·status· = \"Open\""));

    // A project has no sprints to offer and a search clears them without touching the segments. An
    // explicit none mode and a missing request both change nothing.
    const QList<std::pair<std::optional<MainViewViewMode>, QStringList>> cases = {
        { MainViewViewMode::kanban(board),
            { QStringLiteral("backlogSegmentEnabled 1"), QStringLiteral("quickFilters sprints 2"), QStringLiteral("segments 1 0") } },
        { MainViewViewMode::backlogBoard(board),
            { QStringLiteral("backlogSegmentEnabled 1"), QStringLiteral("quickFilters sprints 2"), QStringLiteral("segments 0 1") } },
        { MainViewViewMode::backlogProject(project),
            { QStringLiteral("backlogSegmentEnabled 1"), QStringLiteral("quickFilters sprints 0"), QStringLiteral("segments 0 1") } },
        { MainViewViewMode::issueList(list),
            { QStringLiteral("backlogSegmentEnabled 1"), QStringLiteral("quickFilters sprints 2"), QStringLiteral("segments 0 0") } },
        { MainViewViewMode::search(), { QStringLiteral("quickFilters sprints 0") } },
        { MainViewViewMode::none(MainViewViewState::noSelection()), {} },
        { std::nullopt, {} },
    };
    for (const auto &[request, expected] : cases) {
        mainView->request = request;
        const qsizetype mark = log->size();
        // The request alone drives the result: the loop changes nothing else on the main view
        // between rounds.
        presenter->viewModeDidUpdate(true);
        // A failure prints the kind of the request, or -1 when there was none.
        EXPECT_EQ(callsSince(mark), expected) << (request ? int(request->kind()) : -1);
    }
    // The missing request is tried again with false. With true it logged nothing; with false the
    // sidebar reloads and keeps its selection.
    const qsizetype mark = log->size();
    mainView->request = std::nullopt;
    presenter->viewModeDidUpdate(false);
    EXPECT_EQ(callsSince(mark), QStringList { QStringLiteral("sidebar reloadKeepingSelection") });
}

TEST_F(MainWindowPresenterTest, OnlyTheLastOfQuickSelectionsIsShownAndTheShownOneOnlyExpands)
{
    Issue *first = makeIssue(QStringLiteral("DEMO-1"));
    Issue *second = makeIssue(QStringLiteral("DEMO-2"));
    Issue *third = makeIssue(QStringLiteral("DEMO-3"));
    // The pause of 100 ms is shorter than the 200 ms selection delay, so each selection replaces
    // the one before it while that is still waiting.
    for (Issue *issue : { first, second, third }) {
        presenter->selectIssue(issue);
        QTest::qWait(100);
    }
    // Taken about 100 ms into the third selection's delay, before its detail is built. The name
    // detail1 in the expected calls then shows that no detail was built for the first two issues.
    const qsizetype mark = log->size();
    ASSERT_TRUE(waitForSelection(third));
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("detail1 built"), QStringLiteral("detail1 setIssue"),
            QStringLiteral("showIssueDetail detail1"), QStringLiteral("expandIssueDetail"),
            QStringLiteral("events clearSelection") }));
    EXPECT_EQ(presenter->currentIssueDetailPresenter()->issue(), third);

    const qsizetype again = log->size();
    presenter->selectIssue(third);
    // Expanding for an issue already shown is delayed as well, so the test waits for the first new
    // entry and then requires it to be the only one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !callsSince(again).isEmpty(); }, 5000));
    EXPECT_EQ(callsSince(again), QStringList { QStringLiteral("expandIssueDetail") });
}

// A quick run of events (the arrow keys through the activity list): each issue's detail
// waits before it fetches, and one left before that drops its event and goes, so only the
// last event's issue is fetched; a detail that showed its issue stays.
TEST_F(MainWindowPresenterTest, OfAQuickRunOfEventsOnlyTheLastOnesIssueIsFetched)
{
    // This local list hides the fixture's list of tracked event names for the rest of the test.
    QList<Event *> events;
    for (const char *key : { "DEMO-1", "DEMO-2", "DEMO-3" }) {
        Event *event = Event::insertNew(mainContext());
        event->setIssueKey(QString::fromLatin1(key));
        events.append(event);
    }
    // There is no wait between the calls: unlike selectIssue, selecting an event builds its detail
    // at once.
    for (Event *event : events)
        presenter->eventsDidSelectIssue(event);
    // All three details were built, yet one is cached: the first two still had a pending event
    // when the selection moved on, so they were dropped.
    EXPECT_EQ(wireframe->built, 3);
    EXPECT_EQ(presenter->cachedIssueKeys(), QStringList { QStringLiteral("DEMO-3") });
    // The cast is valid because the details come from the fake wireframe, which builds
    // FakeIssueDetail objects.
    const auto last = std::static_pointer_cast<FakeIssueDetail>(presenter->currentIssueDetailPresenter());
    EXPECT_TRUE(last->pendingEvent);

    // The last one's event shows its issue; moving on leaves that detail in the cache.
    last->pendingEvent = false;
    last->shown = makeIssue(QStringLiteral("DEMO-3"));
    presenter->eventsDidSelectIssue(events.first());
    // The earlier DEMO-1 detail was dropped, so returning to its event builds a fourth one.
    EXPECT_EQ(wireframe->built, 4);
    // Cached keys run from the least to the most recently used, so the new DEMO-1 stands after
    // DEMO-3.
    EXPECT_EQ(presenter->cachedIssueKeys(), (QStringList { QStringLiteral("DEMO-3"), QStringLiteral("DEMO-1") }));
}

TEST_F(MainWindowPresenterTest, TheDetailCacheIsEmptiedBySidebarSelectionsAndKeepsAtMostItsLimit)
{
    Issue *issue = makeIssue(QStringLiteral("DEMO-1"));
    // The second request for the same issue must return the same object, and the build count stays
    // at one.
    const auto cached = presenter->issueDetailPresenter(issue, nullptr);
    EXPECT_EQ(presenter->issueDetailPresenter(issue, nullptr), cached);
    EXPECT_EQ(wireframe->built, 1);

    // An event of a cached issue gets the cached detail, without the event.
    Event *event = Event::insertNew(mainContext());
    event->setIssueKey(QStringLiteral("DEMO-1"));
    qsizetype mark = log->size();
    // The event is matched to the cache by its issue key, so the lookup works without an Issue
    // object.
    EXPECT_EQ(presenter->issueDetailPresenter(nullptr, event), cached);
    EXPECT_TRUE(callsSince(mark).isEmpty());
    // With neither an issue nor an event there is nothing to look up, and the result is null.
    EXPECT_FALSE(presenter->issueDetailPresenter(nullptr, nullptr));

    presenter->sidebarDidSelectBoard(makeBoard(1), false);
    EXPECT_TRUE(presenter->cachedIssueKeys().isEmpty());
    // The test still holds the old detail in cached, so the new one cannot reuse its address and
    // comparing pointers is reliable.
    EXPECT_NE(presenter->issueDetailPresenter(issue, nullptr), cached) << "built again after the selection";

    // Beyond the limit the least recently shown go; the one on screen stays.
    presenter->selectIssue(issue);
    ASSERT_TRUE(waitForSelection(issue));
    // This adds cacheLimit + 9 details to DEMO-1, so ten have to go. DEMO-1 is the oldest and
    // would be the first, but it is on screen.
    for (int i = 2; i <= MainWindowPresenter::cacheLimit + 10; ++i)
        presenter->issueDetailPresenter(makeIssue(QStringLiteral("DEMO-%1").arg(i)), nullptr);
    EXPECT_EQ(presenter->cachedIssueKeys().size(), MainWindowPresenter::cacheLimit);
    EXPECT_TRUE(presenter->cachedIssueKeys().contains(QStringLiteral("DEMO-1")));
    EXPECT_EQ(presenter->cachedIssueKeys().constLast(), QStringLiteral("DEMO-%1").arg(MainWindowPresenter::cacheLimit + 10));
}

// A detail holding edits not yet saved (a typed comment, say) is neither pushed out by
// the issues shown after it nor dropped by a sidebar selection: shown again it still has
// them, and the quit question finds it. Saved, it goes as any other; the window's close
// lets go of it.
TEST_F(MainWindowPresenterTest, ADetailWithUnsavedEditsStaysInTheCache)
{
    Issue *edited = makeIssue(QStringLiteral("DEMO-1"));
    const auto detail = std::static_pointer_cast<FakeIssueDetail>(presenter->issueDetailPresenter(edited, nullptr));
    detail->unsaved = true;
    // This adds cacheLimit + 2 details to the edited one, so three must go. The edited one is the
    // oldest, yet others go in its place and the size still meets the limit.
    for (int i = 2; i <= MainWindowPresenter::cacheLimit + 3; ++i)
        presenter->issueDetailPresenter(makeIssue(QStringLiteral("DEMO-%1").arg(i)), nullptr);
    EXPECT_EQ(presenter->cachedIssueKeys().size(), MainWindowPresenter::cacheLimit);
    EXPECT_EQ(presenter->issueDetailPresenter(edited, nullptr), detail) << "pushed out by the issues shown after it";

    presenter->sidebarDidSelectBoard(makeBoard(1), false);
    // A sidebar selection normally empties the cache; here just the detail with unsaved edits is
    // left.
    EXPECT_EQ(presenter->cachedIssueKeys(), QStringList { QStringLiteral("DEMO-1") });
    EXPECT_EQ(presenter->unsavedIssueDetails(),
        (QList<std::shared_ptr<IssueDetailPresenterProtocol>> { detail }));
    EXPECT_EQ(presenter->issueDetailPresenter(edited, nullptr), detail) << "dropped by the sidebar selection";

    detail->unsaved = false;
    // These are cacheLimit + 1 new details, enough to push out DEMO-1 now that its edits count as
    // saved. After the sidebar selection it was the only one cached, so none of these keys is
    // found there.
    for (int i = 10; i <= 10 + MainWindowPresenter::cacheLimit; ++i)
        presenter->issueDetailPresenter(makeIssue(QStringLiteral("DEMO-%1").arg(i)), nullptr);
    EXPECT_FALSE(presenter->cachedIssueKeys().contains(QStringLiteral("DEMO-1")));

    // Marked unsaved again, to show that closing the window empties the cache even of a detail
    // that a sidebar selection would have kept.
    const auto kept = presenter->issueDetailPresenter(edited, nullptr);
    std::static_pointer_cast<FakeIssueDetail>(kept)->unsaved = true;
    presenter->windowWillClose();
    EXPECT_TRUE(presenter->cachedIssueKeys().isEmpty());
}

TEST_F(MainWindowPresenterTest, ABurstOfChangedIssuesRefreshesOnlyTheDetailsAlreadyBuilt)
{
    QList<Issue *> changed;
    for (int i = 1; i <= 30; ++i)
        changed.append(makeIssue(QStringLiteral("DEMO-%1").arg(i)));
    // Index 4 is DEMO-5, the one issue among the thirty that has a detail.
    auto shown = std::static_pointer_cast<FakeIssueDetail>(presenter->issueDetailPresenter(changed.at(4), nullptr));
    shown->allFields = true;
    const qsizetype mark = log->size();
    presenter->refreshIssueDetails(changed);
    presenter->refreshListIssueDetails(changed);
    EXPECT_EQ(wireframe->built, 1);
    // There is one entry for each of the two calls, not one per changed issue, and the build count
    // above shows that the refresh creates no details.
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("detail1 showAllFields"), QStringLiteral("detail1 showAllFields") }));
}

// The detail pane's width is remembered per kind of view: the board's and the backlog's.
TEST_F(MainWindowPresenterTest, TheDetailWidthIsRememberedForTheBoardAndTheBacklogApart)
{
    Board *board = makeBoard(1, 1000);
    mainView->mode = MainViewViewMode::kanban(board);

    qsizetype mark = log->size();
    presenter->showBacklogView();
    // Nothing is stored yet, so 430 is the default width.
    EXPECT_TRUE(callsSince(mark).contains(QStringLiteral("issueDetailWidth 430")));
    // The main view was set to kanban above, but the width goes under the backlog key: storing
    // follows the view that was switched to last.
    presenter->storeIssueDetailWidth(512);
    EXPECT_EQ(settings.value(MainWindowPresenter::backlogIssueDetailWidthKey).toDouble(), 512);

    mark = log->size();
    presenter->showBoardView();
    EXPECT_TRUE(callsSince(mark).contains(QStringLiteral("issueDetailWidth 430"))) << "the board keeps its own";
    presenter->storeIssueDetailWidth(470);
    mark = log->size();
    presenter->showBacklogView();
    // The 470 stored for the board in between has not replaced the backlog's 512.
    EXPECT_TRUE(callsSince(mark).contains(QStringLiteral("issueDetailWidth 512")));

    // Issue lists and search results store nothing.
    settings.clear();
    for (const MainViewViewMode &mode : { MainViewViewMode::search(),
             MainViewViewMode::issueList(makeIssueList(QStringLiteral("u"), QStringLiteral("x"))) }) {
        mainView->mode = mode;
        presenter->storeIssueDetailWidth(300);
    }
    EXPECT_TRUE(settings.isEmpty());
    // A search has no remembered width, so the result is an empty optional rather than the default
    // of 430.
    EXPECT_EQ(presenter->issueDetailWidth(MainViewViewMode::search()), std::nullopt);
}

TEST_F(MainWindowPresenterTest, SwitchingToTheBoardCollapsesAnEmptyDetailPaneOnTheNextTurn)
{
    Board *board = makeBoard(1, 1000);
    mainView->mode = MainViewViewMode::backlogBoard(board);
    qsizetype mark = log->size();
    presenter->showBoardView();
    // This has to be checked before the wait, as the collapse is queued and runs only once the
    // event loop turns.
    EXPECT_FALSE(callsSince(mark).contains(QStringLiteral("hideIssueDetail")));
    QTest::qWait(10);
    EXPECT_TRUE(callsSince(mark).contains(QStringLiteral("hideIssueDetail")));

    Issue *shown = makeIssue(QStringLiteral("DEMO-1"));
    presenter->selectIssue(shown);
    ASSERT_TRUE(waitForSelection(shown));
    mark = log->size();
    presenter->showBoardView();
    // The same wait as above gives a collapse the chance to run, so its absence means something.
    QTest::qWait(10);
    EXPECT_FALSE(callsSince(mark).contains(QStringLiteral("hideIssueDetail"))) << "an issue is shown";
}

TEST_F(MainWindowPresenterTest, SearchAlwaysSortsBySearchOrderAndGroupsBySource)
{
    // Picks another sort choice first, so the search has to override it. The choice is itself
    // tracked, which is why the events are cleared before the search.
    window->menu.sortByMenu().didSelectAscendingItemAction();
    events.clear();
    const qsizetype mark = log->size();
    presenter->search(QStringLiteral("login"));
    // The title names the search, not the list or board shown before it.
    EXPECT_EQ(callsSince(mark).mid(0, 5),
        (QStringList { QStringLiteral("title Search: login"), QStringLiteral("sortEnabled 1"), QStringLiteral("deselectSegments"),
            QStringLiteral("viewTypeEnabled 0"), QStringLiteral("mainView search login") }));
    EXPECT_EQ(window->menu.state(), SortByGroupByMenu::State::search);
    EXPECT_TRUE(callsSince(mark).contains(
        QStringLiteral("mainView sortDidChange %1 %2").arg(int(SortByMenuItem::Case::searchOrder)).arg(int(GroupByMenuItem::Case::isLocalSearchResult))));
    // The search changes the menus itself, and that is tracked as two "Sort by" events after its
    // own.
    EXPECT_EQ(events, (QStringList { QStringLiteral("Search"), QStringLiteral("Sort by"), QStringLiteral("Sort by") }));
}

TEST_F(MainWindowPresenterTest, AFailedListSaveIsShownAndKeepsTheSheet)
{
    sidebar->failLists = true;
    qsizetype mark = log->size();
    presenter->saveIssueList(QStringLiteral("Mine"), Query(QStringLiteral("x")));
    // The missing "endContainerSheet" is the point: the sheet stays open and the name typed in it
    // is not lost.
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("sidebar createIssueList Mine"), QStringLiteral("error the list was not saved") }));

    sidebar->failLists = false;
    mark = log->size();
    presenter->saveIssueList(QStringLiteral("Mine"), Query(QStringLiteral("x")));
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("sidebar createIssueList Mine"), QStringLiteral("endContainerSheet") }));

    mark = log->size();
    // failLists is off by now, and a quick filter is created without the sidebar; its sheet ends
    // in the same way.
    presenter->saveQuickFilter(QStringLiteral("Fast"), Query(QStringLiteral("x")));
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("createQuickFilter Fast"), QStringLiteral("endContainerSheet") }));
}

TEST_F(MainWindowPresenterTest, AClickedLinkedIssueReplacesThePaneUnlessThePaneIssueHasItsOwnWindow)
{
    FakeKanbanModule kanban(log);
    mainView->kanban = &kanban;
    Issue *shown = makeIssue(QStringLiteral("DEMO-1"));
    Issue *linked = makeIssue(QStringLiteral("DEMO-2"));
    presenter->selectIssue(shown);
    ASSERT_TRUE(waitForSelection(shown));

    qsizetype mark = log->size();
    // Unlike selectIssue, openIssue acts at once, so the log is compared without waiting. The old
    // content is hidden before the second detail is built and shown.
    presenter->openIssue(linked);
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("kanban select DEMO-2"), QStringLiteral("hideIssueDetail"), QStringLiteral("detail2 built"),
            QStringLiteral("detail2 setIssue"), QStringLiteral("showIssueDetail detail2"), QStringLiteral("expandIssueDetail") }));

    // The pane now shows DEMO-2, and this marks that issue as having a window of its own. The next
    // issue therefore opens in a separate window and leaves the pane alone.
    wireframe->openKeys.append(QStringLiteral("DEMO-2"));
    mark = log->size();
    presenter->openIssue(shown);
    EXPECT_EQ(callsSince(mark), QStringList { QStringLiteral("openIssueWindow DEMO-1 0") });
}

namespace {

// The application, as far as deletions go: told of each, it tells every window.
class DeletionBroadcast final : public MainWindowPresenterDelegate
{
public:
    void fetchLatestEvents() override { }
    void checkForUpdatesInBackground() override { }
    void issueDidDelete(qint64 issueId, const QString &issueKey) override
    {
        told.append(QStringLiteral("%1 %2").arg(issueId).arg(issueKey));
        // Calls issueWasDeleted and not issueDidDelete: the latter reports to the delegate, which
        // would lead straight back here.
        for (MainWindowPresenter *window : windows)
            window->issueWasDeleted(issueId, issueKey);
    }
    // Pointers that are not owned; each presenter listed must outlive its use here.
    QList<MainWindowPresenter *> windows;
    QStringList told;
};

} // namespace

// A deletion names its issue by id and key, whichever window it came from and whether the
// store still holds the issue: its window closes, the pane that shows it empties, and the
// central view shows what is left.
TEST_F(MainWindowPresenterTest, DeletingTheShownIssueEmptiesThePane)
{
    Issue *shown = makeIssue(QStringLiteral("DEMO-1"));
    shown->setId(101);
    Issue *other = makeIssue(QStringLiteral("DEMO-2"));
    other->setId(102);
    presenter->selectIssue(shown);
    ASSERT_TRUE(waitForSelection(shown));
    qsizetype mark = log->size();
    // No delegate is set yet, so the presenter handles the deletion itself. The pane shows a
    // different issue, so its content stays.
    presenter->issueDidDelete(other);
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("closeIssueWindow DEMO-2"), QStringLiteral("mainView reloadData") }));

    // From the pane's detail, told to the application, which tells every window; the store
    // has let the issue go already.
    DeletionBroadcast application;
    application.windows = { presenter.get() };
    presenter->setDelegate(&application);
    // The issue is deleted and the deletion saved before the presenter hears of it, so the call
    // below passes only the id and key and must not use the shown pointer again.
    mainContext().deleteObject(shown);
    ASSERT_TRUE(mainContext().save().ok());
    mark = log->size();
    presenter->issueDidDelete(qint64(101), QStringLiteral("DEMO-1"));
    EXPECT_EQ(application.told, QStringList { QStringLiteral("101 DEMO-1") });
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("closeIssueWindow DEMO-1"), QStringLiteral("removeIssueDetailContent"),
            QStringLiteral("mainView reloadData") }));
    // The broadcast object is local and ends with this test, while the presenter lives until
    // TearDown, so the delegate is cleared first.
    presenter->setDelegate(nullptr);
}

TEST_F(MainWindowPresenterTest, LosingTheNetworkShowsTheBadgeAndHoldsTheLoaderBack)
{
    // The presenter reaches the connection monitor through the interactor's remote data manager,
    // so this test cannot do without one.
    auto interactor = std::make_shared<FakeInteractor>(log, stack);
    presenter->setInteractor(interactor);
    qsizetype mark = log->size();
    presenter->showLoader(false);
    // Both the monitor and the notification have to say that the network is gone, as changing the
    // state does not send one.
    interactor->remote->monitor.state = NetworkConnection::none;
    presenter->connectionDidChange(NetworkConnection::none);
    presenter->showLoader(true);
    presenter->connectionDidChange(NetworkConnection::wifi);
    // showLoader(true) while offline leaves no entry. The badge goes on the wifi notification
    // although the monitor still says none, so it follows the value passed in.
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("showLoader 0"), QStringLiteral("noConnectivity 1"), QStringLiteral("hideLoader"),
            QStringLiteral("noConnectivity 0") }));
}

TEST_F(MainWindowPresenterTest, FavouritesAndColumnsReachTheSidebarAndTheBoard)
{
    qsizetype mark = log->size();
    presenter->setFavourite(true);
    presenter->setFavourite(false);
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("sidebar addFavourite"), QStringLiteral("sidebar removeFavourite") }));
    // Adding a favourite is tracked and removing one is not.
    EXPECT_EQ(events, QStringList { QStringLiteral("Favourite a board") });

    // Hiding a column of a board shown as its backlog does nothing.
    Board *board = makeBoard(1, 1000);
    Column *column = Column::insertNew(mainContext());
    column->setName(QStringLiteral("In Progress"));
    board->addToColumns(column);
    mainView->mode = MainViewViewMode::backlogBoard(board);
    presenter->hideColumn(QStringLiteral("In Progress"));
    EXPECT_FALSE(column->isCollapsed());
    mainView->mode = MainViewViewMode::kanban(board);
    // A name that matches no column changes nothing and is not tracked, so the count below stays
    // at one for three calls.
    presenter->hideColumn(QStringLiteral("Nowhere"));
    presenter->hideColumn(QStringLiteral("In Progress"));
    EXPECT_TRUE(column->isCollapsed());
    EXPECT_EQ(events.count(QStringLiteral("Hide a column")), 1);
}

// Every window's presenter hears notification clicks while it lives; the one set up last
// hears them, and closing it leaves them to the others.
TEST_F(MainWindowPresenterTest, NotificationClicksGoToTheLatestWindowStillOpen)
{
    // This window is set up first and the other one second, which makes the other the latest and
    // the one to answer clicks.
    presenter->viewDidLoad();
    CallLog otherLog = std::make_shared<QStringList>();
    // Lives on the stack, so the other presenter, which holds pointers to it, is reset before the
    // test ends.
    FakeWindowController otherWindow(otherLog);
    auto other = std::make_shared<MainWindowPresenter>();
    other->setWindowController(&otherWindow, &otherWindow);
    other->setSettings([](const QString &) { return QVariant(); }, [](const QString &, const QVariant &) { });
    other->viewDidLoad();

    UserNotificationCenter &center = UserNotificationCenter::defaultCenter();
    // Delivered first so that there is something to remove: activating the notification must also
    // take it off the delivered list.
    center.deliver(QStringLiteral("n1"));
    center.activate(QStringLiteral("n1"), { { QStringLiteral("id"), QVariant::fromValue<qint64>(7) } });
    EXPECT_TRUE(otherLog->contains(QStringLiteral("showEventsPanel")));
    EXPECT_FALSE(log->contains(QStringLiteral("showEventsPanel")));
    EXPECT_FALSE(center.deliveredNotifications().contains(QStringLiteral("n1")));

    // Closing and releasing the later presenter hands the clicks back to the first, which then
    // answers n2.
    other->windowWillClose();
    other.reset();
    qsizetype mark = log->size();
    center.activate(QStringLiteral("n2"), { { QStringLiteral("id"), QVariant::fromValue<qint64>(8) } });
    EXPECT_EQ(callsSince(mark), (QStringList { QStringLiteral("showEventsPanel"), QStringLiteral("events selectEvent 8") }));

    mark = log->size();
    // The text "8" is not converted: the panel opens but no event is selected.
    center.activate(QStringLiteral("n3"), { { QStringLiteral("id"), QStringLiteral("8") } });
    EXPECT_EQ(callsSince(mark), QStringList { QStringLiteral("showEventsPanel") }) << "an id that is no integer";

    mark = log->size();
    center.activate(QStringLiteral("n4"), { { QStringLiteral("idURN"), QStringLiteral("urn:uuid:1") } });
    EXPECT_EQ(callsSince(mark),
        (QStringList { QStringLiteral("showEventsPanel"), QStringLiteral("events selectEvent urn:uuid:1") }))
        << "a server event by its feed id";
}

TEST_F(MainWindowPresenterTest, SignInAgainEndsTheSheetAndConfiguresTheWindow)
{
    presenter->presentSignInSheet();
    // The fake wireframe keeps the sign-in callback instead of showing a sheet. It is checked
    // first because calling an empty function would throw.
    ASSERT_TRUE(wireframe->signIn);
    Account *account = Account::insertNew(mainContext());
    account->setType(QStringLiteral("CLOUD"));
    const qsizetype mark = log->size();
    // Stands for a finished sign-in. The sheet must end before the window is configured for the
    // account.
    wireframe->signIn(account);
    EXPECT_EQ(callsSince(mark).mid(0, 2),
        (QStringList { QStringLiteral("endSignInSheet"), QStringLiteral("events accountType CLOUD") }));
    EXPECT_TRUE(callsSince(mark).contains(QStringLiteral("sidebar synchronize")));
}

TEST(MainWindowToolbarItemTest, TheBadgeTextAndTheItemLists)
{
    // Counts below one give no text, 9 is the last number shown as it is, and from 10 on the text
    // stays "9+".
    const QList<std::pair<qint64, QString>> cases = { { -3, QString() }, { 0, QString() }, { 1, QStringLiteral("1") },
        { 9, QStringLiteral("9") }, { 10, QStringLiteral("9+") }, { 250, QStringLiteral("9+") } };
    for (const auto &[count, text] : cases)
        EXPECT_EQ(MainWindowToolbarItems::badgeText(count), text) << count;

    EXPECT_EQ(MainWindowToolbarItems::defaultItemIdentifiers().size(), 12);
    EXPECT_EQ(MainWindowToolbarItems::allowedItemIdentifiers().size(), 11);
    EXPECT_FALSE(MainWindowToolbarItems::defaultItemIdentifiers().contains(QStringLiteral("noConnectivity")));
    // The loop expects the enumerators to run from 0 without gaps and to end with issueDetail; one
    // added after it would not be covered.
    for (int i = 0; i <= int(MainWindowToolbarItem::issueDetail); ++i) {
        const auto item = MainWindowToolbarItem(i);
        // The item must survive the way to its text form and back, so no two items in the loop can
        // share one text.
        EXPECT_EQ(MainWindowToolbarItems::fromRawValue(MainWindowToolbarItems::rawValue(item)), item);
    }
    // A spelling that matches no item gives an empty result.
    EXPECT_FALSE(MainWindowToolbarItems::fromRawValue(QStringLiteral("Sidebar")));
}

} // namespace
