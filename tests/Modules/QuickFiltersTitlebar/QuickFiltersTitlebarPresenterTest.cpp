/*
 * Runs the presenter on an interactor and local data manager over the test store, with a fake view
 * at one end and a recording delegate at the other. The presenter reads the controls' state back
 * from the fake, so a test first writes states or text into the fake and then calls the presenter.
 * Results are checked in the fake's buttons and menus, in the delegate's reports and in the names
 * of the tracked events. Tests that need the default buttons call viewDidLoad() first, because
 * that is what puts them into the store and the view.
 */
#include "../ModuleStoreTest.h"

#include "Conversion/Query.h"
#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarLocalDataManager.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"

#include <QCoreApplication>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

// The bar's controls as the presenter reads and changes them.
class FakeTitlebarView final : public QObject, public QuickFiltersTitlebarViewControllerProtocol
{
public:
    // The getters hand out the public lists as they stand, so a state that a test writes into a
    // list is what the presenter reads the next time it asks.
    QList<QuickFilterSprintItem> sprintMenuItems() const override { return sprints; }
    QList<QuickFilterAssigneeItem> assigneeMenuItems() const override { return assignees; }
    QList<QuickFilterButtonItem> quickFilterButtonItems() const override { return buttons; }
    QString searchText() const override { return text; }
    // The old list is replaced only after sprintItems() returns. During that call
    // sprintMenuItems() still gives the old states, which is how a selection can survive a
    // rebuild.
    void reloadSprintsMenu() override { sprints = presenter->sprintItems(); }
    void addQuickFilterButtons(const QList<QuickFilterButtonItem> &items) override
    {
        // Each item is taken by value, since its state is changed while the list handed in is
        // const.
        for (QuickFilterButtonItem item : items) {
            // A new button starts off whatever state the item carries; the view test expects the
            // same of the real bar.
            item.state = QuickFilterState::unselected;
            buttons.append(item);
        }
    }
    void removeQuickFilterButton(const QString &uuid) override
    {
        // An unknown uuid matches nothing and leaves the buttons as they are.
        buttons.removeIf([&](const QuickFilterButtonItem &b) { return b.uuid == uuid; });
    }
    void updateSprintFilterButton(bool isEnabled, bool isOn) override { sprintButton = {isEnabled, isOn}; }

    // Changes the fake alone and tells the presenter nothing. A test that wants a report must call
    // filtersDidChange() itself.
    void setButton(const QString &title, QuickFilterState state)
    {
        for (QuickFilterButtonItem &b : buttons) {
            if (b.title == title)
                b.state = state;
        }
    }
    QStringList titles() const
    {
        QStringList list;
        for (const auto &b : buttons)
            list.append(b.title);
        return list;
    }

    // Not owned. It has to be set before the presenter asks for a reload of the sprint menu, which
    // calls back through it.
    QuickFiltersTitlebarPresenter *presenter = nullptr;
    QList<QuickFilterSprintItem> sprints;
    QList<QuickFilterAssigneeItem> assignees;
    QList<QuickFilterButtonItem> buttons;
    QString text;
    // First isEnabled, then isOn. It stays empty until the presenter first updates the button, so
    // "never told" differs from "told to be off".
    std::optional<std::pair<bool, bool>> sprintButton;
};

// One call of quickFiltersDidChange() in plain values. Names and ids are copied out, so a report
// can still be read after a quick filter it mentions has been deleted.
struct Report
{
    QStringList quickFilters;
    std::optional<QList<qint64>> sprints;
    std::optional<QStringList> assignees;
    std::optional<QString> text;
};

class RecordingTitlebarDelegate final : public QuickFiltersTitlebarPresenterDelegate
{
public:
    void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &filterText) override
    {
        Report report;
        for (const QuickFilter *filter : quickFilters)
            report.quickFilters.append(filter->name());
        // An absent list and an empty one are kept apart: absent means no sprints were offered,
        // empty means some were offered and none is on.
        if (sprints) {
            report.sprints = QList<qint64>();
            for (const Sprint *sprint : *sprints)
                report.sprints->append(sprint->id());
        }
        report.assignees = assignees;
        report.text = filterText;
        reports.append(report);
    }
    void quickFiltersDidRequestNewQuickFilter() override { ++requests; }

    QList<Report> reports;
    int requests = 0;
};

} // namespace

// Wires presenter, interactor, store access, fake view and delegate together for each test,
// without loading the view, so a test can fill the store before viewDidLoad().
class QuickFiltersTitlebarPresenterTest : public ModuleStoreTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp() would end just that function; the macro ends this
        // one too, before anything is built on a store that did not open.
        ASSERT_NO_FATAL_FAILURE(ModuleStoreTest::SetUp());
        presenter = std::make_shared<QuickFiltersTitlebarPresenter>();
        interactor = std::make_shared<QuickFiltersTitlebarInteractor>();
        interactor->setLocalDataManager(std::make_shared<QuickFiltersTitlebarLocalDataManager>());
        presenter->setInteractor(interactor);
        view = new FakeTitlebarView;
        view->presenter = presenter.get();
        // The fake is passed twice because it is both the QObject and the protocol the presenter
        // talks to.
        presenter->setViewController(view, view);
        presenter->setDelegate(delegate);
        presenter->setEventTracker([this](AnalyticsEvent event) { tracked.append(analyticsEventName(event)); });
    }

    void TearDown() override
    {
        // The presenter is dropped before the view it was given, and the store is torn down last.
        // A test that deletes the view itself must null the pointer, as it is deleted here again.
        presenter.reset();
        delete view;
        ModuleStoreTest::TearDown();
    }

    Sprint *sprint(qint64 id, const QString &name)
    {
        Sprint *s = Sprint::create(id, main());
        s->setName(name);
        return s;
    }

    User *user(const QString &name, const QString &display)
    {
        User *u = User::insertNew(main());
        u->setName(name);
        // A null display name is never set, while an empty one is. The assignee test needs both
        // kinds of user.
        if (!display.isNull())
            u->setDisplayName(display);
        return u;
    }

    std::shared_ptr<QuickFiltersTitlebarPresenter> presenter;
    std::shared_ptr<QuickFiltersTitlebarInteractor> interactor;
    std::shared_ptr<RecordingTitlebarDelegate> delegate = std::make_shared<RecordingTitlebarDelegate>();
    FakeTitlebarView *view = nullptr;
    QStringList tracked;
};

TEST_F(QuickFiltersTitlebarPresenterTest, ANewBarOnAnEmptyStoreShowsTheTwoDefaultsOffAndSaysNothing)
{
    presenter->viewDidLoad();
    EXPECT_EQ(view->titles(), (QStringList{u"Assigned to Me"_s, u"Incomplete"_s}));
    EXPECT_TRUE(std::all_of(view->buttons.cbegin(), view->buttons.cend(),
        [](const auto &b) { return b.state == QuickFilterState::unselected; }));
    // Empty here means that loading did not touch the sprint button at all.
    EXPECT_FALSE(view->sprintButton);
    EXPECT_TRUE(delegate->reports.isEmpty());
    EXPECT_TRUE(presenter->selectedQuickFilters().isEmpty());
}

TEST_F(QuickFiltersTitlebarPresenterTest, TheButtonsFollowTheStoredOrder)
{
    interactor->createQuickFilter(u"A"_s, Query(u"\"·votes·\" > 1"_s));
    interactor->createQuickFilter(u"B"_s, Query(u"\"·votes·\" > 2"_s));
    // The uuids are handed over in reverse, so B gets position 0 and A position 1. This counts on
    // the fetch giving A before B.
    interactor->reorderQuickFilters({{interactor->fetchQuickFilters().at(1)->uuid(), u"B"_s, {}},
        {interactor->fetchQuickFilters().at(0)->uuid(), u"A"_s, {}}});
    presenter->viewDidLoad();
    EXPECT_EQ(view->titles(), (QStringList{u"B"_s, u"A"_s}));
}

TEST_F(QuickFiltersTitlebarPresenterTest, SprintsHandedInBuildTheMenuKeepingWhatWasOn)
{
    Sprint *five = sprint(5, u"Sprint 5"_s);
    Sprint *three = sprint(3, u"Sprint 3"_s);
    Sprint *unnamed = sprint(4, QString());
    Sprint *other = sprint(7, u"Sprint 7"_s);
    presenter->viewDidLoad();

    // With no list at all the button is disabled and off, yet a report still goes out, with its
    // sprints absent.
    presenter->update(std::nullopt);
    EXPECT_TRUE(view->sprints.isEmpty());
    EXPECT_EQ(view->sprintButton, (std::pair{false, false}));
    ASSERT_EQ(delegate->reports.size(), 1);
    EXPECT_FALSE(delegate->reports.last().sprints);

    // Sprint 4 has no name and is left out. The menu is sorted by id, so it holds 3 and 5, and
    // index 1 is sprint 5.
    presenter->update(QList<Sprint *>{five, unnamed, three});
    view->sprints[1].state = QuickFilterState::selected; // sprint 5, listed after 3
    presenter->update(QList<Sprint *>{five, three});
    ASSERT_EQ(view->sprints.size(), 2);
    EXPECT_EQ(view->sprints.at(0), (QuickFilterSprintItem{3, u"Sprint 3"_s, QuickFilterState::unselected}));
    EXPECT_EQ(view->sprints.at(1), (QuickFilterSprintItem{5, u"Sprint 5"_s, QuickFilterState::selected}));
    EXPECT_EQ(view->sprintButton, (std::pair{true, true}));
    EXPECT_EQ(delegate->reports.last().sprints, QList<qint64>{5});

    // Sprint 5 is no longer offered, so its selection is gone. The button stays enabled but goes
    // off, and the report carries an empty list instead of none.
    presenter->update(QList<Sprint *>{other});
    EXPECT_EQ(view->sprints.first().state, QuickFilterState::unselected);
    EXPECT_EQ(view->sprintButton, (std::pair{true, false}));
    EXPECT_EQ(delegate->reports.last().sprints, QList<qint64>());
    // Every report is matched by one tracked "Filter" event.
    EXPECT_EQ(tracked.count(u"Filter"_s), delegate->reports.size());
}

TEST_F(QuickFiltersTitlebarPresenterTest, AssigneesAreListedByNameCapitalsFirstAndSelectedByName)
{
    user(u"b"_s, u"bob"_s);
    user(u"z"_s, u"Zoe"_s);
    user(u"a"_s, u"alice"_s);
    // This user has no display name and the next has an empty one; neither gets an entry, so six
    // users give four items.
    user(u"n"_s, QString());
    user(u"e"_s, u""_s);
    user(u"z2"_s, u"Zoe"_s);
    QStringList names;
    for (const auto &item : presenter->assigneeItems())
        names.append(item.displayName);
    // The order follows character codes: "Z" (0x5A) comes before "a" (0x61), which puts Zoe ahead
    // of alice.
    EXPECT_EQ(names, (QStringList{u"Zoe"_s, u"Zoe"_s, u"alice"_s, u"bob"_s}));

    // The fake has no reload for assignees, so the test stores the items itself. The next
    // assigneeItems() can then pick up the selected state from the view.
    view->assignees = presenter->assigneeItems();
    view->assignees[0].state = QuickFilterState::selected;
    const auto again = presenter->assigneeItems();
    EXPECT_EQ(again.at(0).state, QuickFilterState::selected);
    EXPECT_EQ(again.at(1).state, QuickFilterState::selected); // the same name
    // No user in the store is called Gone, so this entry is ignored although it is on. The first
    // Zoe is the one other selected item, hence a single name.
    view->assignees.append({u"Gone"_s, u"Gone"_s, QuickFilterState::selected});
    EXPECT_EQ(presenter->selectedAssignees(), (QStringList{u"Zoe"_s}));
}

TEST_F(QuickFiltersTitlebarPresenterTest, EveryChangeIsReportedAtOnceWithTheSelection)
{
    presenter->viewDidLoad();
    view->setButton(u"Incomplete"_s, QuickFilterState::selected);
    view->text = u"lo"_s;
    presenter->filtersDidChange();
    view->text = u""_s;
    presenter->filtersDidChange();
    ASSERT_EQ(delegate->reports.size(), 2);
    EXPECT_EQ(delegate->reports.at(0).quickFilters, QStringList{u"Incomplete"_s});
    EXPECT_EQ(delegate->reports.at(0).text, u"lo"_s);
    EXPECT_FALSE(delegate->reports.at(0).sprints); // no sprints offered yet
    // An empty optional would not equal a string, so this also shows that a cleared field is
    // reported as empty text and not as absent.
    EXPECT_EQ(delegate->reports.at(1).text, u""_s);
    EXPECT_EQ(tracked, (QStringList{u"Filter"_s, u"Filter"_s}));

    // Without a delegate nothing is told, nor counted.
    presenter->setDelegate({});
    presenter->filtersDidChange();
    EXPECT_EQ(tracked.size(), 2);
}

TEST_F(QuickFiltersTitlebarPresenterTest, ADeletedSelectedQuickFilterStopsFilteringAtOnce)
{
    presenter->viewDidLoad();
    view->setButton(u"Assigned to Me"_s, QuickFilterState::selected);
    view->setButton(u"Incomplete"_s, QuickFilterState::selected);
    // Copied beforehand, because the button it comes from is removed by the delete.
    const QString uuid = view->buttons.first().uuid;

    presenter->deleteQuickFilter(uuid);
    EXPECT_EQ(view->titles(), QStringList{u"Incomplete"_s});
    ASSERT_EQ(delegate->reports.size(), 1);
    EXPECT_EQ(delegate->reports.last().quickFilters, QStringList{u"Incomplete"_s});
    // The report comes at once, but the save after a delete waits for a later turn of the event
    // loop. Without this call the store could still have unsaved changes.
    QCoreApplication::processEvents();
    EXPECT_EQ(interactor->fetchQuickFilters().size(), 1);
    EXPECT_FALSE(main().hasChanges());

    // An unselected one goes without a report; an unknown uuid changes nothing.
    view->setButton(u"Incomplete"_s, QuickFilterState::unselected);
    presenter->deleteQuickFilter(u"nope"_s);
    presenter->deleteQuickFilter(view->buttons.first().uuid);
    EXPECT_TRUE(view->buttons.isEmpty());
    EXPECT_EQ(delegate->reports.size(), 1);
}

TEST_F(QuickFiltersTitlebarPresenterTest, ACreatedQuickFilterComesLastOffWithoutAReport)
{
    presenter->viewDidLoad();
    presenter->createQuickFilter(u"Bugs & tasks"_s, Query(u"\"·type·\" == \"Bug\""_s));
    EXPECT_EQ(view->titles(), (QStringList{u"Assigned to Me"_s, u"Incomplete"_s, u"Bugs & tasks"_s}));
    EXPECT_EQ(view->buttons.last().state, QuickFilterState::unselected);
    EXPECT_EQ(tracked, QStringList{u"Create Quick Filter"_s});
    EXPECT_TRUE(delegate->reports.isEmpty());
    // Creating saves before it returns, so no turn of the event loop is needed, unlike after a
    // delete.
    EXPECT_FALSE(main().hasChanges());

    // Switched on, it is among the selection.
    view->setButton(u"Bugs & tasks"_s, QuickFilterState::selected);
    ASSERT_EQ(presenter->selectedQuickFilters().size(), 1);
    EXPECT_EQ(presenter->selectedQuickFilters().first()->query(), u"\"·type·\" == \"Bug\""_s);
}

TEST_F(QuickFiltersTitlebarPresenterTest, DraggedButtonsStoreTheirNewOrderForTheNextBar)
{
    presenter->viewDidLoad();
    // Swapping the fake's items does what a drag does in the bar. reorderQuickFilters() takes no
    // list and reads the order from the view.
    std::swap(view->buttons[0], view->buttons[1]);
    presenter->reorderQuickFilters();

    // The second presenter shares the interactor but has a view of its own, so the order it shows
    // must come from the store.
    auto next = std::make_shared<QuickFiltersTitlebarPresenter>();
    next->setInteractor(interactor);
    FakeTitlebarView nextView;
    nextView.presenter = next.get();
    next->setViewController(&nextView, &nextView);
    next->viewDidLoad();
    EXPECT_EQ(nextView.titles(), (QStringList{u"Incomplete"_s, u"Assigned to Me"_s}));
}

TEST_F(QuickFiltersTitlebarPresenterTest, TheAddButtonAsksTheWindowForTheBuilder)
{
    presenter->addQuickFilter();
    EXPECT_EQ(delegate->requests, 1);
}

// Once the view is gone the quick filters come back as an empty list, while sprints, assignees and
// text come back absent.
TEST_F(QuickFiltersTitlebarPresenterTest, WithoutAViewNothingIsSelected)
{
    presenter->viewDidLoad();
    delete view;
    // TearDown() deletes this pointer as well, so it must not be left dangling.
    view = nullptr;
    EXPECT_TRUE(presenter->selectedQuickFilters().isEmpty());
    EXPECT_FALSE(presenter->selectedSprints());
    EXPECT_FALSE(presenter->selectedAssignees());
    EXPECT_FALSE(presenter->searchText());
}
