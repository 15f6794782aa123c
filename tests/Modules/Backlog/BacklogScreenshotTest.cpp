// The demo site's Scrum board as its backlog, light and dark: its sprints and the issues
// outside them, then a folded section and a selected issue, and the create-sprint sheet.
// With ZUVO_SCREENSHOTS_DIR set the pictures are saved there to be looked at.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"
#include "AnswerMutations.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/Views/BacklogViewController.h"
#include "Modules/CreateSprint/CreateSprintPresenter.h"
#include "Modules/CreateSprint/Views/CreateSprintView.h"
#include "Modules/CreateSprint/Views/CreateSprintViewController.h"
#include "Modules/CreateSprint/Views/CreateSprintWireframe.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the whole main window over the demo site's data and grabs pictures at fixed points, so a
// run checks the wiring from presenter to widgets as well as the look. Each test saves a board
// first, opens it, then switches to the backlog and waits for three sections before reading rows.
// The window, the sheet and the presenter are members, so TearDown releases them even when an
// ASSERT leaves a test early. Every test runs twice, once for each value of the bool parameter.
class BacklogScreenshotTest : public StoreScreenTest
{
protected:
    BacklogScreenshotTest() : StoreScreenTest(QStringLiteral("Backlog")) { }

    // The widgets go first, while the presenter behind them still exists, and the store of the
    // base class goes last. The central widget is a child of the window and is destroyed with it.
    // A QPointer turns null once its widget is gone, so deleting through it does nothing for a
    // test that made no sheet or whose widget was already destroyed.
    void TearDown() override
    {
        delete m_window.data();
        delete m_sheet.data();
        m_presenter.reset();
        StoreScreenTest::TearDown();
    }

    std::shared_ptr<MainViewPresenter> m_presenter;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_sheet;
};

TEST_P(BacklogScreenshotTest, TwoSprintsAFoldedSectionASelectionAndTheCreateSprintSheet)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    Board *board = Board::create(QStringLiteral("Zuvo Desktop Scrum"), 1, context);
    // The board is saved before the module is created, and a failed save ends the test here.
    ASSERT_TRUE(context.save().ok());
    auto client = demoSiteClient();
    m_presenter = MainViewWireframe::createModule(client, nullptr);
    auto *central = dynamic_cast<QWidget *>(m_presenter->viewController());
    m_window = new QWidget;
    m_window->setWindowTitle(QStringLiteral("Zuvo"));
    m_window->resize(900, 760);
    central->setParent(m_window);
    central->setGeometry(m_window->rect());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    m_presenter->showBoard(board);
    // Opening the board takes effect later, so the mode is polled for up to 20 seconds. The
    // backlog is requested only once the board is the current mode.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter->viewMode() == MainViewViewMode::kanban(board); }, 20000));
    m_presenter->showBacklog();
    // Unlike opening the board, this switch has to be visible as soon as showBacklog returns,
    // hence no waiting.
    ASSERT_EQ(m_presenter->viewMode(), MainViewViewMode::backlogBoard(board));

    auto backlog = std::dynamic_pointer_cast<BacklogPresenter>(m_presenter->backlogPresenter());
    ASSERT_TRUE(backlog);
    auto *controller = qobject_cast<BacklogViewController *>(backlog->viewController());
    ASSERT_TRUE(controller);
    IssueOutlineModel *rows = backlog->results();
    // The third section holds the issues outside the two sprints. Waiting for the count keeps
    // groupTitle and the picture from reading a half-filled model.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->sectionCount() == 3; }, 5000));
    EXPECT_EQ(backlog->groupTitle(0), std::optional<QString>(QStringLiteral("Sprint 9")));
    EXPECT_EQ(backlog->groupTitle(1), std::optional<QString>(QStringLiteral("Sprint 8")));
    QTest::qWait(300);
    save(m_window->grab().toImage(), "sprints");

    IssueOutlineView *outline = controller->outlineView();
    // Folds Sprint 8, at row 1, and selects the second issue of Sprint 9, at row 0. The selection
    // is in another section than the fold, so both stay visible in one picture.
    outline->collapse(rows->index(1, 0));
    outline->selectIssue(rows->issuesInSection(0).at(1));
    outline->setFocus();
    QTest::qWait(50);
    EXPECT_FALSE(outline->isExpanded(rows->index(1, 0)));
    EXPECT_EQ(outline->selectedIssue(), rows->issuesInSection(0).at(1));
    save(m_window->grab().toImage(), "foldedAndSelected");

    // The sheet for a new sprint, filled in.
    std::shared_ptr<CreateSprintPresenter> sheet = CreateSprintWireframe::createModule(board, client);
    auto *form = qobject_cast<CreateSprintViewController *>(sheet->viewControllerObject());
    // Handed to the fixture before the first ASSERT on the form, so TearDown finds it on every way
    // out.
    m_sheet = form;
    form->resize(560, 250);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    const QDateTime start(QDate(2026, 12, 14), QTime(9, 0));
    form->rootView()->startDateDatePicker()->setDateTime(start);
    // Eleven days and eight hours after 14 December 09:00 is 25 December 17:00, a valid range for
    // the first picture of the sheet.
    form->rootView()->endDateDatePicker()->setDateTime(start.addDays(11).addSecs(8 * 3600));
    QTest::keyClicks(form->rootView()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    QTest::keyClicks(form->rootView()->sprintGoalTextField(), QStringLiteral("The backlog plans sprints"));
    QTest::qWait(20);
    save(form->grab().toImage(), "createSprint");
    // An end before the start: the form says so, and Create waits.
    form->rootView()->endDateDatePicker()->setDateTime(start.addDays(-1));
    QTest::qWait(20);
    // The end is now 13 December 09:00, a day before the start. Name and goal are still filled in,
    // so the dates are what keeps the button disabled.
    EXPECT_FALSE(form->rootView()->saveButton()->isEnabled());
    save(form->grab().toImage(), "createSprintRefused");
}

// A board's backlog on screen while its synchronisations meet broken answers of the demo
// site (see synchroniseThroughBrokenAnswers): the sprints and their issues come back as they
// were after each healthy synchronisation.
TEST_P(BacklogScreenshotTest, BrokenAnswersOfTheBoardsSynchronisationAreDrawn)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    Board *board = Board::create(QStringLiteral("Zuvo Desktop Scrum"), 1, context);
    ASSERT_TRUE(context.save().ok());
    std::shared_ptr<BreakingSession> session;
    // The helper fills the presenter, session and window passed to it. The macro stops the test on
    // a fatal failure inside the helper, and the HasFailure check below also stops it on a
    // non-fatal one.
    ASSERT_NO_FATAL_FAILURE(showDemoBoardOverBreakingSession(board, QSize(900, 760), m_presenter, session, m_window));
    ASSERT_FALSE(HasFailure());
    m_presenter->showBacklog();
    auto backlog = std::dynamic_pointer_cast<BacklogPresenter>(m_presenter->backlogPresenter());
    ASSERT_TRUE(backlog);
    IssueOutlineModel *rows = backlog->results();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->sectionCount() == 3; }, 5000));
    // Describes the backlog as one string for each section, the title followed by its issue keys,
    // so a lost, added or reordered issue changes the list. A section without a title contributes
    // an empty first entry. The model is read anew on each call.
    const auto sections = [&] {
        QStringList shown;
        for (int section = 0; section < rows->sectionCount(); ++section) {
            QStringList keys { backlog->groupTitle(section).value_or(QString()) };
            for (const Issue *issue : rows->issuesInSection(section))
                keys.append(issue->key());
            shown.append(keys.join(u' '));
        }
        return shown;
    };
    synchroniseThroughBrokenAnswers(*m_presenter, *session, *m_window, sections);
}

// The suffix names the variant in the test's name: false gives Light and true gives Dark.
INSTANTIATE_TEST_SUITE_P(LightAndDark, BacklogScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
