// The Smartbar's window: its height for the rows, the pause after typing, its keys (only in
// its own window: Return in another window stays that window's), a click on a row, and the
// states it shows.
#include "../Search/SearchTestSupport.h"

#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowView.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowWireframe.h"
#include "UI/ProgressIndicator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

namespace SearchTesting {
namespace {

using namespace Qt::StringLiterals;

// Stands in for whatever opens issues, and notes the key of each one in the order they were
// opened. It keeps strings, not Issue pointers, so tests can compare them later without touching
// the issue again.
class Opener final : public SmartbarWindowPresenterDelegate
{
public:
    void openIssue(Issue *issue) override { opened.append(issue->key()); }
    QStringList opened;
};

// Each test runs against a real, shown window made by the wireframe over the base fixture's
// client. Keys and clicks go in through the widgets, and results are read from the presenter, the
// controller and the Opener.
class SmartbarWindowControllerTest : public SearchStoreTest
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails in the base SetUp only returns from that function. The macro passes
        // the failure on, so no module is built over a half-made store.
        ASSERT_NO_FATAL_FAILURE(SearchStoreTest::SetUp());
        fillFixture();
        // Adds ABC-20 to ABC-27 with ids 120 to 127. Eight matches are more than the five rows the
        // window grows to, which the height and arrow key tests rely on.
        for (int i = 20; i < 28; ++i)
            issue(100 + i, u"ABC-%1"_s.arg(i), u"Issue %1"_s.arg(i));
        save();
        controller = SmartbarWindowWireframe::createModule(client);
        controller->presenter()->setDelegate(opener);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        field()->setFocus();
    }

    void TearDown() override
    {
        // The controller was made with the base fixture's client, so it goes first. In the test
        // that has already reset it, this does nothing.
        controller.reset();
        SearchStoreTest::TearDown();
    }

    QLineEdit *field() const { return controller->contentView()->searchTextField(); }

    // Types the text and waits for the pause to end.
    void type(const QString &text)
    {
        // Typing adds to what is there, so the old text goes first.
        field()->clear();
        QTest::keyClicks(field(), text);
        ASSERT_TRUE(waitFor(
                        [&] {
                            // Waiting for any row at all could be satisfied by rows left from an
                            // earlier search, so the first key has to match: "abc-2" accepts
                            // ABC-20. The text must therefore be the start of a key. With no rows,
                            // item(0) is empty and the wait goes on.
                            const auto first = controller->presenter()->item(0);
                            return first && first->key.startsWith(text, Qt::CaseInsensitive);
                        },
                        2000))
            << qPrintable(text);
    }

    std::shared_ptr<Opener> opener = std::make_shared<Opener>();
    std::unique_ptr<SmartbarWindowController> controller;
};

TEST_F(SmartbarWindowControllerTest, TheHeightFollowsTheRowsUpToFive)
{
    // The expected heights are 56 for the field plus 50 a row, up to five rows: 56 + 50 = 106 for
    // one, 56 + 250 = 306 for five, and still 306 for eight.
    const struct
    {
        SmartbarWindowViewState state;
        int height;
    } cases[] = {
        { SmartbarWindowViewState::noResults(), 56 },
        { SmartbarWindowViewState::results(1), 106 },
        { SmartbarWindowViewState::results(5), 306 },
        { SmartbarWindowViewState::results(8), 306 },
        { SmartbarWindowViewState::searching(), 56 },
        { SmartbarWindowViewState::cleared(), 56 },
        { SmartbarWindowViewState::failed(u"Down"_s), 56 },
    };
    // Each state is compared with this one starting rectangle, not with the state before it, so a
    // small shift at every step would still add up to a failure.
    const QRect before = controller->window()->geometry();
    for (const auto &c : cases) {
        controller->updateViewState(c.state);
        const QRect now = controller->window()->geometry();
        EXPECT_EQ(now.height(), c.height) << int(c.state.kind()) << " " << c.state.count();
        EXPECT_EQ(now.top(), before.top()) << "the top edge stays";
        EXPECT_EQ(now.width(), before.width());
    }
    SmartbarWindowView *view = controller->contentView();
    // Searching comes first so that the indicator is seen running before the next state has to
    // stop it.
    controller->updateViewState(SmartbarWindowViewState::searching());
    EXPECT_TRUE(view->progressIndicator()->isAnimating());
    controller->updateViewState(SmartbarWindowViewState::noResults());
    EXPECT_FALSE(view->progressIndicator()->isAnimating());
    EXPECT_TRUE(view->noResultsTextField()->isVisible());
    controller->updateViewState(SmartbarWindowViewState::failed(u"The site is down"_s));
    EXPECT_EQ(view->noResultsTextField()->text(), u"The site is down"_s) << "a failure is not told as no result";
    // A long message stays inside the window, shortened, beside the field.
    controller->updateViewState(SmartbarWindowViewState::failed(
        u"An issue with key 'ZV-999' does not exist for field 'issueKey'. Ask the site's administrator."_s));
    // Lets the event loop run, so that pending layout work is done before positions are read.
    QTest::qWait(20);
    // The label's position is relative to its parent, so it is mapped into the view before being
    // compared with the view's width.
    const QRect message(view->noResultsTextField()->mapTo(view, QPoint(0, 0)), view->noResultsTextField()->size());
    EXPECT_LE(message.right(), view->width());
    EXPECT_GT(view->searchTextField()->width(), 200);
    // The label may show only part of the message, so the tooltip is where its text is checked.
    EXPECT_TRUE(view->noResultsTextField()->toolTip().startsWith(u"An issue with key"_s));
}

TEST_F(SmartbarWindowControllerTest, ASearchStartsOnceTypingHasPaused)
{
    // Started before the first key, so the 300 ms asked for below cover the typing as well as the
    // pause.
    QElapsedTimer timer;
    timer.start();
    QTest::keyClicks(field(), u"abc"_s);
    EXPECT_EQ(controller->presenter()->numberOfRows(), 0) << "nothing while typing";
    ASSERT_TRUE(waitFor([&] { return controller->presenter()->numberOfRows() > 0; }, 2000));
    EXPECT_GE(timer.elapsed(), 300);
    // The eight are ABC-20 to ABC-27 from SetUp.
    EXPECT_EQ(controller->presenter()->numberOfRows(), 8);
    EXPECT_EQ(controller->window()->height(), 306) << "five rows show, the rest scroll";
    EXPECT_EQ(controller->selectedRow(), 0) << "the first row is chosen";
    EXPECT_TRUE(searched().isEmpty());
}

TEST_F(SmartbarWindowControllerTest, TheKeysOfItsOwnWindowMoveOpenAndHide)
{
    type(u"abc-2"_s);
    ASSERT_EQ(controller->selectedRow(), 0);
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(controller->selectedRow(), 0) << "Up on the first row stays";
    // Seven presses lead from row 0 to row 7, the last of eight; the other three must change
    // nothing.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_EQ(controller->selectedRow(), 7) << "Down stops at the last row";
    QTest::keyClick(field(), Qt::Key_Up);
    EXPECT_EQ(controller->selectedRow(), 6);
    EXPECT_EQ(field()->text(), u"abc-2"_s) << "the arrows do not move in the text";

    QTest::keyClick(field(), Qt::Key_Return);
    // Row 0 is ABC-20, so the chosen row 6 is ABC-26.
    EXPECT_EQ(opener->opened, QStringList { u"ABC-26"_s });
    EXPECT_TRUE(field()->text().isEmpty()) << "opening clears the window";
    EXPECT_EQ(controller->window()->height(), 56);

    type(u"ZV-12"_s);
    // Enter on the keypad has its own key code, apart from Return, so it is tried separately. No
    // arrow is pressed first: the row chosen by the search itself is opened.
    QTest::keyClick(field(), Qt::Key_Enter, Qt::KeypadModifier);
    // The list still holds ABC-26 from before, so only its newest entry is compared.
    EXPECT_EQ(opener->opened.last(), u"ZV-12"_s);

    type(u"ops"_s);
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(controller->window()->isVisible()) << "Escape hides";
    EXPECT_EQ(field()->text(), u"ops"_s) << "and keeps the text";
    controller->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    EXPECT_EQ(field()->text(), u"ops"_s);
}

TEST_F(SmartbarWindowControllerTest, AClickOnARowOpensIt)
{
    type(u"zv-1"_s);
    QListView *table = controller->tableView();
    ASSERT_EQ(table->model()->rowCount(), 2);
    // visualRect() answers in the coordinates of the viewport, which is why the click is sent
    // there and not to the table. Index 1 is the second row, ZV-12.
    const QRect second = table->visualRect(table->model()->index(1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(opener->opened, QStringList { u"ZV-12"_s });
    EXPECT_TRUE(field()->hasFocus()) << "the field keeps the keys";
}

TEST_F(SmartbarWindowControllerTest, ReturnInAnotherWindowStaysThatWindows)
{
    // Leaves the hidden Smartbar with rows and a chosen one, so a Return that strayed to it would
    // have something to open.
    type(u"zv-1"_s);
    controller->window()->hide();
    QWidget other;
    auto *edit = new QLineEdit(&other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    edit->setFocus();
    // Counts the field's own signal, which shows that Return got through to it and was not
    // swallowed on the way.
    QSignalSpy returned(edit, &QLineEdit::returnPressed);
    QTest::keyClicks(edit, u"typed"_s);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(returned.count(), 1) << "the other window's Return is its own";
    EXPECT_TRUE(opener->opened.isEmpty()) << "the Smartbar opened nothing";
    EXPECT_EQ(controller->selectedRow(), 0);
    EXPECT_EQ(edit->text(), u"typed"_s);
}

// The controller goes while its window is shown and active: the window it takes down sends
// no more of its events to the controller, which would close a window half gone (seen with
// the undefined-behaviour checker).
TEST_F(SmartbarWindowControllerTest, GoingWithItsWindowActiveLeavesTheWindowAlone)
{
    QWidget *window = controller->window();
    window->activateWindow();
    // The window has to be really active before the controller goes, since taking down an active
    // window is the case under test.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The spy must exist before the reset, as the window is gone afterwards and its pointer may no
    // longer be used. A count of 1 shows that the window went together with its controller.
    QSignalSpy gone(window, &QObject::destroyed);
    controller.reset();
    EXPECT_EQ(gone.count(), 1);
}

} // namespace
} // namespace SearchTesting
