/*
 * Drives the real bar, built by the wireframe over the test store, with mouse, keyboard, wheel and
 * menu signals. An action on a control goes through the controller to the presenter, which reports
 * to a counting delegate; the tests compare its counters, the widgets' state and the stored quick
 * filters. The window must be exposed before events are sent, and the event loop has to run after
 * steps whose effect comes on a later turn. The last test needs neither bar nor store and checks
 * the colours of a button cell.
 */
#include "../ModuleStoreTest.h"

#include "Conversion/Query.h"
#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButtonCell.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterMenuButton.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarViewController.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarWireframe.h"
#include "Modules/QuickFiltersTitlebar/Views/UUIDMenuItem.h"
#include "UI/DraggingStackView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Counts the reports and keeps the values of the last one. An absent value is stored as an empty
// one, so these tests cannot tell the two apart. The sprints are not kept; a test asks the
// presenter for them.
class CountingDelegate final : public QuickFiltersTitlebarPresenterDelegate
{
public:
    void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &,
        const std::optional<QStringList> &assignees, const std::optional<QString> &text) override
    {
        ++changes;
        lastCount = quickFilters.size();
        lastAssignees = assignees.value_or(QStringList());
        lastText = text.value_or(QString());
    }
    void quickFiltersDidRequestNewQuickFilter() override { ++requests; }

    int changes = 0;
    qsizetype lastCount = 0;
    QStringList lastAssignees;
    QString lastText;
    int requests = 0;
};

} // namespace

// Builds the whole module for each test and shows the bar. The store starts empty, so every test
// begins with the two default buttons, both off.
class QuickFiltersTitlebarViewTest : public ModuleStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModuleStoreTest::SetUp());
        presenter = QuickFiltersTitlebarWireframe::createModule();
        presenter->setDelegate(delegate);
        presenter->setEventTracker(nullptr);
        controller = qobject_cast<QuickFiltersTitlebarViewController *>(presenter->viewController());
        ASSERT_TRUE(controller);
        bar = controller->rootView(); // loads the view: the buttons come
        // Wide enough for the default buttons; the tests of a long row add thirty more to overflow
        // it.
        bar->resize(900, QuickFiltersTitlebarView::barHeight);
        bar->show();
        // Geometry, focus and mouse events need a window that is really on screen, so SetUp()
        // fails here if it is not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    }

    void TearDown() override
    {
        // The widgets go first, while the presenter behind them still exists, and the store goes
        // last. The pointer is null if SetUp() stopped early, and deleting null does nothing.
        delete bar;
        presenter.reset();
        ModuleStoreTest::TearDown();
    }

    std::shared_ptr<QuickFiltersTitlebarPresenter> presenter;
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
    QuickFiltersTitlebarViewController *controller = nullptr;
    QuickFiltersTitlebarView *bar = nullptr;
};

TEST_F(QuickFiltersTitlebarViewTest, TheBarShowsItsControlsAndTheDefaultButtons)
{
    EXPECT_EQ(bar->height(), 25);
    // No sprints have been handed in yet, so there is nothing to choose from; the assignee button
    // does not wait for that.
    EXPECT_FALSE(bar->sprintFilterButton()->isEnabled());
    EXPECT_TRUE(bar->assigneeFilterButton()->isEnabled());
    EXPECT_EQ(bar->searchField()->width(), 150);
    EXPECT_EQ(bar->searchField()->placeholderText(), u"Filter"_s);
    const auto buttons = controller->quickFilterButtons();
    ASSERT_EQ(buttons.size(), 2);
    // The object name is made from the title with its spaces turned into dots.
    EXPECT_EQ(buttons.at(0)->objectName(), u"QuickFiltersTitlebarView.button.Assigned.to.Me"_s);
    EXPECT_FALSE(buttons.at(0)->isChecked());
    // These names are spelt with "TitleBar", the quick filter buttons' with "Titlebar".
    // findChild() compares exactly, so the difference matters.
    for (const char *name : {"QuickFiltersTitleBarView.sprintsFilterButton", "QuickFiltersTitleBarView.assigneeFilterButton",
             "QuickFiltersTitleBarView.addQuickFilterButton", "QuickFiltersTitleBarView.filterSearchField"})
        EXPECT_TRUE(bar->findChild<QWidget *>(QString::fromLatin1(name))) << name;
}

TEST_F(QuickFiltersTitlebarViewTest, AClickSwitchesAButtonAndReportsADragOnlyReorders)
{
    QuickFilterButton *first = controller->quickFilterButtons().at(0);
    QuickFilterButton *second = controller->quickFilterButtons().at(1);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(delegate->changes, 1);
    EXPECT_EQ(delegate->lastCount, 1);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(delegate->lastCount, 0);

    // Dragged past the second button: the order changes and is stored; the state does not.
    const int changes = delegate->changes;
    const QPoint start = first->rect().center();
    QTest::mousePress(first, Qt::LeftButton, {}, start);
    // From the centre, half the button's own width reaches its right edge, and the second button's
    // width carries on past that one. With widths of 100 and 80 the pointer moves 50 + 80 = 130
    // pixels.
    QTest::mouseMove(first, start + QPoint(first->width() / 2 + second->width(), 0));
    QTest::mouseRelease(first, Qt::LeftButton, {}, start + QPoint(first->width() / 2 + second->width(), 0));
    // The release after a drag must not count as a click: neither the state nor the number of
    // reports may change.
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(delegate->changes, changes);
    EXPECT_EQ(controller->quickFilterButtons(), (QList<QuickFilterButton *>{second, first}));
    EXPECT_EQ(presenter->quickFilters()->size(), 2);
    // The second button now stands at position 0 and the first at 1, and the stored orders have to
    // agree with that.
    for (QuickFilter *filter : *presenter->quickFilters())
        EXPECT_EQ(filter->order(), filter->uuid() == first->uuid() ? 1 : 0);
}

TEST_F(QuickFiltersTitlebarViewTest, TheRightClickMenuDeletesItsButtonsQuickFilter)
{
    QuickFilterButton *first = controller->quickFilterButtons().at(0);
    // Switched on first, because deleting a filter that is off would send no report.
    QTest::mouseClick(first, Qt::LeftButton);
    QMenu *menu = first->prepareRightClickMenu();
    // The menu is prepared anew for every right click, so a second call must not add a second
    // entry.
    first->prepareRightClickMenu();
    ASSERT_EQ(menu->actions().size(), 1) << "one entry, however often";
    auto *item = qobject_cast<UUIDMenuItem *>(menu->actions().first());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), u"Delete Assigned to Me"_s);
    EXPECT_EQ(item->objectName(), u"QuickFilterButton.deleteMenuItem"_s);
    // Taken after the click that switched the button on, so the delete alone accounts for the one
    // further report.
    const int changes = delegate->changes;
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->quickFilterButtons().size(), 1);
    EXPECT_EQ(delegate->changes, changes + 1) << "what it filtered shows again";
    EXPECT_EQ(delegate->lastCount, 0);
    EXPECT_EQ(presenter->interactor()->fetchQuickFilters().size(), 1);
}

TEST_F(QuickFiltersTitlebarViewTest, TheMenusListSprintsByIdAndAssigneesByNameAndLightTheirButtons)
{
    // Created as 30, 12, 25 and listed as 12, 25, 30. By name Thirty would come first, so the
    // expected titles show that the id decides.
    for (const auto &[id, name] : {std::pair{30, u"Thirty"_s}, {12, u"Twelve"_s}, {25, u"Twenty-five"_s}}) {
        Sprint::create(id, main())->setName(name);
    }
    for (const QString &display : {u"bob"_s, u"Zoe"_s, u"alice"_s}) {
        User *user = User::insertNew(main());
        user->setName(display);
        user->setDisplayName(display);
    }
    auto sprints = Sprint::findAll(main());
    ASSERT_TRUE(sprints);
    presenter->update(sprints.value());
    QStringList titles;
    for (QAction *action : controller->sprintsFilterMenu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Twelve"_s, u"Twenty-five"_s, u"Thirty"_s}));
    EXPECT_TRUE(bar->sprintFilterButton()->isEnabled());
    EXPECT_EQ(bar->sprintFilterButton()->popupMenu(), controller->sprintsFilterMenu());

    // Choosing an entry switches it and reports; once the menu closes the button is lit.
    QMenu *menu = controller->sprintsFilterMenu();
    // The signals are emitted by hand, so no popup has to open. The button is lit while its menu
    // is open, even with nothing chosen.
    emit menu->aboutToShow();
    EXPECT_TRUE(bar->sprintFilterButton()->isChecked());
    // Index 1 in the order by id is sprint 25.
    menu->actions().at(1)->trigger();
    emit menu->aboutToHide();
    // Lets queued work run before the button is read. It stays lit now because a sprint is on, not
    // because the menu is open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->sprintFilterButton()->isChecked());
    ASSERT_TRUE(presenter->selectedSprints());
    EXPECT_EQ(presenter->selectedSprints()->size(), 1);
    EXPECT_EQ(presenter->selectedSprints()->first()->id(), 25);
    // The same sprints again: the menu is rebuilt, and the check mark of sprint 25 has to be
    // carried over to it.
    presenter->update(sprints.value());
    EXPECT_TRUE(controller->sprintsFilterMenu()->actions().at(1)->isChecked()) << "kept across a rebuild";

    // The users were added after the bar had loaded, and update() hands in just sprints, so the
    // assignee menu is reloaded explicitly.
    controller->reloadAssigneeMenu();
    titles.clear();
    for (QAction *action : controller->assigneeFilterMenu()->actions())
        titles.append(action->text());
    EXPECT_EQ(titles, (QStringList{u"Zoe"_s, u"alice"_s, u"bob"_s}));
    QMenu *assignees = controller->assigneeFilterMenu();
    emit assignees->aboutToShow();
    // Index 2 is bob, since capitals sort first: Zoe, alice, bob.
    assignees->actions().at(2)->trigger();
    emit assignees->aboutToHide();
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate->lastAssignees, QStringList{u"bob"_s});
    EXPECT_TRUE(bar->assigneeFilterButton()->isChecked());
    // Switched off again: the button goes dark once the menu closes.
    emit assignees->aboutToShow();
    // A second trigger switches bob off again, which leaves no assignee selected.
    assignees->actions().at(2)->trigger();
    emit assignees->aboutToHide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->assigneeFilterButton()->isChecked());
}

TEST_F(QuickFiltersTitlebarViewTest, TypingReportsEveryKeystrokeAndTheAddButtonAsksForTheBuilder)
{
    QTest::keyClicks(bar->searchField(), u"abc"_s);
    // One report for each of the three letters, with no waiting in between, so typing is not
    // gathered up into a single report.
    EXPECT_EQ(delegate->changes, 3);
    EXPECT_EQ(delegate->lastText, u"abc"_s);
    EXPECT_EQ(presenter->filterText(), u"abc"_s);
    QTest::mouseClick(bar->addQuickFilterButton(), Qt::LeftButton);
    EXPECT_EQ(delegate->requests, 1);
}

TEST_F(QuickFiltersTitlebarViewTest, ALongRowScrollsSidewaysWithoutAVisibleScrollBar)
{
    QList<QuickFilterButtonItem> items;
    // These uuids exist in the view alone and match no stored quick filter; layout and scrolling
    // do not need one. The selected state is passed on purpose, to show that it is not taken over.
    for (int i = 0; i < 30; ++i)
        items.append({u"uuid-%1"_s.arg(i), u"Quick filter %1"_s.arg(i), QuickFilterState::selected});
    controller->addQuickFilterButtons(items);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->draggingStackView()->width(), bar->scrollView()->viewport()->width());
    // The scroll bar has no height but keeps its range, which is what the wheel test below moves.
    EXPECT_EQ(bar->scrollView()->horizontalScrollBar()->height(), 0);
    EXPECT_FALSE(controller->quickFilterButtons().last()->isChecked()) << "new buttons start off";
    controller->removeQuickFilterButton(u"nope"_s);
    // Two defaults and thirty added make 32; removing an unknown uuid takes none away.
    EXPECT_EQ(controller->quickFilterButtons().size(), 32);
}

// With more buttons than room, the mouse wheel brings the others in: the row cannot scroll up
// and down, so the wheel moves it sideways (a wheel over a button comes up to the row's view).
TEST_F(QuickFiltersTitlebarViewTest, TheWheelScrollsALongRowSideways)
{
    QList<QuickFilterButtonItem> items;
    for (int i = 0; i < 30; ++i)
        items.append({u"uuid-%1"_s.arg(i), u"Quick filter %1"_s.arg(i), QuickFilterState::selected});
    controller->addQuickFilterButtons(items);
    QCoreApplication::processEvents();
    QScrollBar *sideways = bar->scrollView()->horizontalScrollBar();
    // Without a range to scroll, the checks below would say nothing about the wheel, so the test
    // stops here.
    ASSERT_GT(sideways->maximum(), 0);
    QWidget *row = bar->scrollView()->viewport();
    // Sends a vertical turn straight to the viewport. Qt counts the angle in eighths of a degree,
    // so 120 is one notch of a usual wheel, and a negative value turns it towards the user.
    // sendEvent() returns after delivery, so the scroll bar can be read at once.
    const auto wheel = [row](int delta) {
        const QPointF at(row->width() / 2.0, row->height() / 2.0);
        QWheelEvent event(at, row->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(row, &event);
    };
    wheel(-120);
    const int once = sideways->value();
    EXPECT_GT(once, 0) << "the wheel turned towards the user shows what lies to the right";
    wheel(-120);
    EXPECT_GT(sideways->value(), once);
    // Two notches back, 240, undo the two of 120 before and end at the left edge.
    wheel(240);
    EXPECT_EQ(sideways->value(), 0);
}

// The bar is worked from the keyboard too: Tab goes through its controls as they read, and
// the menu buttons open their menus with Space or Down.
TEST_F(QuickFiltersTitlebarViewTest, TabReachesEveryControlInReadingOrderAndKeysOpenTheMenus)
{
    // The sprint button is disabled until sprints are offered, and a disabled widget cannot take
    // the focus, so it is enabled here directly.
    controller->updateSprintFilterButton(true, false);
    controller->reloadSprintsMenu();
    const auto buttons = controller->quickFilterButtons();
    ASSERT_EQ(buttons.size(), 2);
    const QList<QWidget *> expected { bar->sprintFilterButton(), bar->assigneeFilterButton(), buttons.at(0),
        buttons.at(1), bar->addQuickFilterButton(), bar->searchField() };
    // QApplication::focusWidget() is null unless a window of the application is active, and every
    // key below is sent to that widget.
    bar->activateWindow();
    bar->sprintFilterButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> reached { QApplication::focusWidget() };
    // Starts at 1 because the first control already has the focus. Each Tab goes to whichever
    // control the one before it reached, so a wrong step shows up in the list.
    for (int step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached.append(QApplication::focusWidget());
    }
    EXPECT_EQ(reached, expected);

    // Space on a quick filter switches it, as a click does.
    buttons.at(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(buttons.at(0), Qt::Key_Space);
    EXPECT_TRUE(buttons.at(0)->isChecked());
    EXPECT_EQ(delegate->lastCount, 1);

    for (QuickFilterMenuButton *button : { bar->sprintFilterButton(), bar->assigneeFilterButton() }) {
        // Names the button in a failure, since both go through the same lines.
        SCOPED_TRACE(button->objectName().toStdString());
        QMenu *menu = button == bar->sprintFilterButton() ? controller->sprintsFilterMenu()
                                                          : controller->assigneeFilterMenu();
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        // The menu may open on a later turn, so the test waits for it, up to a second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
        // Closed before the next key; otherwise the second wait would pass on the menu that Space
        // had opened.
        menu->hide();
        QTest::keyClick(button, Qt::Key_Down);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
        menu->hide();
    }
}

// Goes through a table of states, each row with the title colour, image colour and bezel it
// expects.
TEST(QuickFilterButtonCellTest, TitleAndImageColoursFollowTheState)
{
    using State = QuickFilterButtonCell::State;
    const QColor label(20, 20, 20);
    struct Case
    {
        const char *name;
        bool dark;
        State state;
        bool highlighted, hover, enabled;
        QColor title, image;
        bool bezel;
    };
    // The label colour at 65 percent opacity, the title of a button that is neither on, pressed
    // nor hovered.
    QColor dimmed = label;
    dimmed.setAlphaF(0.65);
    const QColor light(0x9E, 0x9E, 0x9E), darkGray(0x64, 0x65, 0x66);
    // Some rows show which condition wins. Pressed looks like on in the light theme although its
    // state is off. Mixed ignores the hover and looks like off. Disabled keeps the title and bezel
    // of its state and swaps the grey of the image: light grey in the light theme, dark grey in
    // the dark one.
    const Case cases[] = {
        {"off, light", false, State::off, false, false, true, dimmed, darkGray, false},
        {"off, dark", true, State::off, false, false, true, dimmed, light, false},
        {"hovered, light", false, State::off, false, true, true, label, Qt::black, false},
        {"hovered, dark", true, State::off, false, true, true, label, Qt::white, false},
        {"on, dark", true, State::on, false, false, true, Qt::black, Qt::black, true},
        {"on, light", false, State::on, false, false, true, Qt::white, Qt::white, true},
        {"pressed", false, State::off, true, false, true, Qt::white, Qt::white, true},
        {"disabled, light", false, State::on, false, false, false, Qt::white, light, true},
        {"disabled, dark", true, State::off, false, false, false, dimmed, darkGray, false},
        {"mixed, hovered", false, State::mixed, false, true, true, dimmed, darkGray, false},
    };
    for (const Case &c : cases) {
        // A new cell for every row, so nothing carries over from the row before. The theme is
        // fixed in the constructor, the rest is set field by field.
        QuickFilterButtonCell cell(c.dark);
        cell.labelColor = label;
        cell.state = c.state;
        cell.isHighlighted = c.highlighted;
        cell.isMouseOver = c.hover;
        cell.isEnabled = c.enabled;
        EXPECT_EQ(cell.titleColor(), c.title) << c.name;
        EXPECT_EQ(cell.imageColor(), c.image) << c.name;
        EXPECT_EQ(cell.drawsBezel(), c.bezel) << c.name;
    }
}
