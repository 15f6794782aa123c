// The sidebar of the demo site's main window, as a person uses it: a list chosen, renamed in
// place and deleted, and what the window shows meanwhile.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Model/IssueList.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Modules/Sidebar/Views/SidebarOutlineView.h"
#include "Modules/Sidebar/Views/SidebarViewController.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A parameterised fixture that drives the real window with simulated mouse and keyboard input. A
// test calls open() first: it fills the plain pointers below, which row(), click() and rename()
// use without a check. Those pointers own nothing; only m_wireframe is released in TearDown.
class SidebarInMainWindowTest : public StoreScreenTest
{
protected:
    SidebarInMainWindowTest() : StoreScreenTest(u"SidebarInMainWindow"_s) { }

    void TearDown() override
    {
        // The event loop runs once with the window still there and again after the wireframe is
        // let go, so that work queued by the last action and postponed deletions are handled
        // before the base class takes down its part.
        QTest::qWait(200);
        m_wireframe.reset();
        QTest::qWait(100);
        StoreScreenTest::TearDown();
    }

    // A failed ASSERT leaves only this function, so a test wraps the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well; otherwise it would go on with null pointers.
    void open()
    {
        m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
        controller = m_wireframe->createMainWindow(nullptr);
        window = controller->window();
        window->resize(1240, 700);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The shared pointer made by the cast is gone at the end of the line, so mainView is good
        // only while something else keeps the presenter alive.
        mainView = std::dynamic_pointer_cast<MainViewPresenter>(controller->presenter()->mainViewPresenter()).get();
        ASSERT_TRUE(mainView);
        outline = window->findChild<SidebarOutlineView *>(u"SidebarView.outlineView"_s);
        ASSERT_TRUE(outline);
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(u"Watching"_s).isValid(); }, 10000));
    }

    // The sidebar's row that reads `name`.
    QModelIndex row(const QString &name) const
    {
        // A breadth-first walk from the invisible root: the rows of each level go to the end of
        // the queue, so of two rows with the same text the one nearer the top level is found. No
        // match gives an invalid index.
        QList<QModelIndex> open { QModelIndex() };
        while (!open.isEmpty()) {
            const QModelIndex parent = open.takeFirst();
            for (int r = 0; r < outline->model()->rowCount(parent); ++r) {
                const QModelIndex index = outline->model()->index(r, 0, parent);
                if (index.data(Qt::DisplayRole).toString() == name)
                    return index;
                open.append(index);
            }
        }
        return {};
    }

    void click(const QModelIndex &index)
    {
        // The click point comes from visualRect, which is in viewport coordinates, so the row has
        // to be scrolled into view first.
        outline->scrollTo(index);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
    }

    // The row's name edited in place, F2 and Return, as typed.
    void rename(const QModelIndex &index, const QString &name)
    {
        outline->setCurrentIndex(index);
        outline->setFocus();
        QTest::keyClick(outline, Qt::Key_F2);
        auto *editor = outline->findChild<QLineEdit *>(u"SidebarChildCellView.textField"_s);
        ASSERT_TRUE(editor);
        // Typing replaces the selected old name. An empty name has no keys to type, so Backspace
        // clears the selection instead.
        editor->selectAll();
        if (name.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(50);
    }

    IssueList *list(const QString &name) const
    {
        // Each call queries the store anew; a failed fetch counts as no lists and ends in nullptr.
        const auto all = m_stack->mainManagedObjectContext()->fetch<IssueList>(FetchRequest(IssueList::entityName()));
        for (IssueList *list : all ? all.value() : QList<IssueList *>())
            if (list->name() == name)
                return list;
        return nullptr;
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
    MainWindowController *controller = nullptr;
    QMainWindow *window = nullptr;
    MainViewPresenter *mainView = nullptr;
    SidebarOutlineView *outline = nullptr;
};

// A list renamed in place gives the window its new name at once and whenever it is chosen
// again; a name emptied or made of blanks keeps the old one; a deleted list leaves the window
// with nothing shown rather than with a list that no longer is.
TEST_P(SidebarInMainWindowTest, TheListShownFollowsItsRowThroughARenameAndADeletion)
{
    ASSERT_NO_FATAL_FAILURE(open());
    IssueList *watching = list(u"Watching"_s);
    ASSERT_TRUE(watching);
    click(row(u"Watching"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainView->viewMode() == MainViewViewMode::issueList(watching); }, 5000));
    EXPECT_EQ(window->windowTitle(), u"Watching"_s);

    ASSERT_NO_FATAL_FAILURE(rename(row(u"Watching"_s), u"Watched by me"_s));
    ASSERT_TRUE(row(u"Watched by me"_s).isValid());
    // Without being chosen again: the window hears of the rename from the store.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == u"Watched by me"_s; }, 5000))
        << qPrintable(window->windowTitle());
    // Another list is chosen in between, so that the next click is a real change of selection.
    click(row(u"Reported by me"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == u"Reported by me"_s; }, 5000));
    click(row(u"Watched by me"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainView->viewMode() == MainViewViewMode::issueList(watching); }, 5000));
    EXPECT_EQ(window->windowTitle(), u"Watched by me"_s) << "chosen again";

    // Nothing typed and three blanks are both refused, and the row, the stored list and the title
    // must agree on the old name.
    for (const QString &blank : { QString(), u"   "_s }) {
        ASSERT_NO_FATAL_FAILURE(rename(row(u"Watched by me"_s), blank));
        EXPECT_TRUE(row(u"Watched by me"_s).isValid()) << "renamed to '" << blank.toStdString() << "'";
        EXPECT_EQ(watching->name(), u"Watched by me"_s);
        EXPECT_EQ(window->windowTitle(), u"Watched by me"_s);
    }

    auto *sidebar = window->findChild<SidebarViewController *>(u"SidebarViewController"_s);
    ASSERT_TRUE(sidebar);
    const QModelIndex shown = row(u"Watched by me"_s);
    outline->scrollTo(shown);
    QMenu *menu = sidebar->outlineViewMenu(outline->visualRect(shown).center());
    ASSERT_TRUE(menu);
    menu->actions().first()->trigger();
    // The box is looked up as soon as trigger() returns, so the confirmation must open without
    // blocking in a loop of its own.
    auto *box = window->findChild<QMessageBox *>(u"SidebarViewController.deleteConfirmation"_s);
    ASSERT_TRUE(box);
    box->findChild<QPushButton *>(u"SidebarViewController.deleteButton"_s)->click();
    // From here on `watching` is not used again, because the list it points to has been deleted.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mainView->viewMode() == MainViewViewMode::none(MainViewViewState::noSelection()); }, 5000));
    EXPECT_EQ(window->windowTitle(), u"Zuvo"_s);
    EXPECT_FALSE(row(u"Watched by me"_s).isValid());
}

// The suite runs once, with the parameter false, and its test name ends in "/Light".
INSTANTIATE_TEST_SUITE_P(Light, SidebarInMainWindowTest, ::testing::Values(false),
    [](const ::testing::TestParamInfo<bool> &) { return "Light"; });

} // namespace
