// The create-sprint dialog, offscreen: the form's checks, the one request a save sends and
// what it carries, the new sprint in the store on its board, and the failures it shows.
#include "BacklogTestSupport.h"
#include "LogLines.h"
#include "ScreenshotGallery.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Modules/CreateSprint/CreateSprintInteractor.h"
#include "Modules/CreateSprint/CreateSprintPresenter.h"
#include "Modules/CreateSprint/CreateSprintPresenterDelegate.h"
#include "Modules/CreateSprint/Views/CreateSprintView.h"
#include "Modules/CreateSprint/Views/CreateSprintViewController.h"
#include "Modules/CreateSprint/Views/CreateSprintWireframe.h"
#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"
#include "Persistence/ManagedObjectContext.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QMainWindow>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace BacklogTesting;

namespace {

using Answer = FakeJiraClient::Answer;

// Only counts how the sheet ended and closes nothing, so the form is still there to be looked at
// after a save or a cancel. The counts also show an end told twice.
class FakeSheetOwner final : public CreateSprintPresenterDelegate
{
public:
    void createSprintDidCreate() override { ++finished; }
    void createSprintDidCancel() override { ++cancelled; }
    int finished = 0;
    int cancelled = 0;
};

// Runs the real dialog module over the fixture's store and the fake client. The test owns the view
// controller apart from the presenter, so TearDown can let go of both and watch the interactor
// expire.
class CreateSprintDialogTest : public BacklogTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from there; this stops here too, before a
        // module is made from a board or stack that is not set.
        ASSERT_NO_FATAL_FAILURE(BacklogTest::SetUp());
        presenter = CreateSprintWireframe::createModule(board, client, stack);
        presenter->setDelegate(&owner);
        presenter->setEventTracker([this] { ++tracked; });
        controller.reset(qobject_cast<CreateSprintViewController *>(presenter->viewControllerObject()));
        controller->resize(560, 250);
        // A widget's isVisible() is true only while its window is shown, so the checks on the
        // progress bar need the window up.
        controller->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.get()));
    }

    void TearDown() override
    {
        // A created sprint keeps its module until the board's sprints it fetches again are
        // in; that fetch works in this test's store, so the store waits for it.
        const std::weak_ptr<CreateSprintInteractorInputProtocol> interactor
            = presenter ? presenter->interactor() : nullptr;
        // The weak pointer is taken before this, as the presenter is the way to the interactor. If
        // SetUp failed before it made the presenter, the pointer is empty, counts as expired and
        // the wait ends at once.
        controller.reset();
        presenter.reset();
        // EXPECT rather than ASSERT, so that the base class is torn down even when the module is
        // still there after five seconds.
        EXPECT_TRUE(waitFor([&] { return interactor.expired(); })) << "the module goes before its store";
        BacklogTest::TearDown();
    }

    CreateSprintView *form() const { return controller->rootView(); }

    FakeSheetOwner owner;
    std::shared_ptr<CreateSprintPresenter> presenter;
    std::unique_ptr<CreateSprintViewController> controller;
    int tracked = 0;
};

TEST_F(CreateSprintDialogTest, OneSaveSendsOneRequestAndTheSprintJoinsTheBoard)
{
    EXPECT_FALSE(form()->saveButton()->isEnabled()) << "no name yet";
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    EXPECT_TRUE(form()->saveButton()->isEnabled());
    form()->sprintNameTextField()->clear();
    EXPECT_FALSE(form()->saveButton()->isEnabled());
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    const QDateTime start = form()->startDateDatePicker()->dateTime();
    EXPECT_EQ(start.daysTo(form()->endDateDatePicker()->dateTime()), 15);

    // The answer is held back until releaseHeld, which leaves time to look at the form while its
    // request is under way.
    client->setHolding(true);
    client->answerJson(QStringLiteral("createSprint"),
        QByteArrayLiteral(R"({"id":14,"state":"future","name":"Sprint 10","originBoardId":1,"goal":""})"), 201);
    form()->saveButton()->click();
    // The first click disables the button, and Qt ignores click() on a disabled button, so just
    // one request may be counted.
    form()->saveButton()->click();
    EXPECT_FALSE(form()->saveButton()->isEnabled()) << "while the request runs";
    EXPECT_TRUE(form()->progressIndicator()->isVisible());
    ASSERT_EQ(client->calls(QStringLiteral("createSprint")).size(), 1);
    const QStringList sent = client->calls(QStringLiteral("createSprint")).first().arguments;
    EXPECT_EQ(sent.at(0), QStringLiteral("Sprint 10"));
    EXPECT_EQ(sent.at(1), QString()) << "no goal goes as the empty text";
    // Read back as a time and compared as an instant, so the check does not depend on the UTC
    // offset the text is written with.
    EXPECT_EQ(QDateTime::fromString(sent.at(2), Qt::ISODateWithMs), start);
    EXPECT_EQ(sent.at(4), QStringLiteral("1"));

    client->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return owner.finished == 1; }));
    EXPECT_EQ(tracked, 1);
    EXPECT_TRUE(form()->errorTextField()->text().isEmpty());
    // The sprint is kept by the worker; the board holds it once the main context merged.
    const auto stored = [&] {
        const auto found = Sprint::find(14, mainContext());
        return found && found.value() && board->sprints().contains(found.value());
    };
    ASSERT_TRUE(waitFor(stored));
    const auto sprint = Sprint::find(14, mainContext());
    EXPECT_TRUE(board->sprints().contains(sprint.value()));
    EXPECT_EQ(sprint.value()->state(), QStringLiteral("future"));
}

// Both rows go through the same form, so the second is also a retry after the first: it needs the
// button enabled again and the typed name still in place.
TEST_F(CreateSprintDialogTest, FailuresShowInTheFormWhichKeepsWhatWasTyped)
{
    struct Row
    {
        const char *name;
        Answer answer;
        QString shown;
    };
    // With neither a body nor an error in the answer, the form is expected to show this general
    // error: its title, a space, its description.
    const ZuvoDataKitError empty = ZuvoDataKitError::empty();
    const QList<Row> rows {
        { "a refusal", Answer { std::nullopt, 400, ZuvoDataKitError::custom(QStringLiteral("Sprint"), QStringLiteral("The name is taken.")) },
            QStringLiteral("Sprint The name is taken.") },
        { "no answer at all", Answer { std::nullopt, 0, std::nullopt }, empty.title() + u' ' + empty.description() },
    };
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    QTest::keyClicks(form()->sprintGoalTextField(), QStringLiteral("Ship it"));
    for (const Row &row : rows) {
        // Otherwise the text of the row before would end the wait below at once, before this row's
        // answer was shown.
        form()->errorTextField()->clear();
        client->answer(QStringLiteral("createSprint"), row.answer);
        form()->saveButton()->click();
        ASSERT_TRUE(waitFor([&] { return !form()->errorTextField()->text().isEmpty(); })) << row.name;
        EXPECT_EQ(form()->errorTextField()->text(), row.shown) << row.name;
        EXPECT_EQ(owner.finished, 0) << row.name << ": the sheet stays";
        EXPECT_TRUE(form()->saveButton()->isEnabled()) << row.name << ": another try can go";
        EXPECT_FALSE(form()->progressIndicator()->isVisible()) << row.name;
        EXPECT_EQ(form()->sprintGoalTextField()->text(), QStringLiteral("Ship it")) << row.name;
    }
    EXPECT_EQ(client->calls(QStringLiteral("createSprint")).size(), rows.size());
    EXPECT_TRUE(client->calls(QStringLiteral("boardSprints")).isEmpty()) << "no sprint was made";
}

// A 2xx answer means the site made the sprint, whatever its body holds: the sheet closes
// (another save would make a second sprint), the board's sprints are fetched again, which
// brings the sprint when its answer could not be kept, and that is only noted in the log.
TEST_F(CreateSprintDialogTest, ATwoHundredAnswerClosesTheSheetAndTheBoardsSprintsBringTheSprint)
{
    struct Row
    {
        const char *name;
        Answer answer;
        // Whether the log must tell that the sprint was created but its answer could not be kept;
        // only the first row's answer holds a usable sprint.
        bool noted;
    };
    const QList<Row> rows {
        { "a sprint", Answer { QByteArrayLiteral(R"({"id":20,"state":"future","name":"Sprint 10","originBoardId":1})"), 201, std::nullopt },
            false },
        { "no body", Answer { std::nullopt, 201, std::nullopt }, true },
        { "an answer that is no JSON", Answer { QByteArrayLiteral("<html>Gateway</html>"), 200, std::nullopt }, true },
        { "a JSON answer without a sprint id", Answer { QByteArrayLiteral(R"({"name":"Sprint 10"})"), 201, std::nullopt },
            true },
    };
    // Begins at the id in the first row's answer and goes up by one per row, 20 to 23, so that a
    // row cannot pass on a sprint the row before left in the store.
    qint64 sprintId = 20;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeSheetOwner sheet;
        auto module = CreateSprintWireframe::createModule(board, client, stack);
        module->setDelegate(&sheet);
        module->setEventTracker([] { });
        std::unique_ptr<CreateSprintViewController> shown(
            qobject_cast<CreateSprintViewController *>(module->viewControllerObject()));
        const qsizetype fetchesBefore = client->calls(QStringLiteral("boardSprints")).size();
        client->answer(QStringLiteral("createSprint"), row.answer);
        // The list holds the sprint under this row's id: in the first row the one the creation's
        // answer also gave, in the others the only place it can come from.
        client->answerJson(QStringLiteral("boardSprints"),
            QStringLiteral(R"({"isLast":true,"maxResults":50,"startAt":0,"values":[{"id":%1,"state":"future","name":"Sprint 10","originBoardId":1}]})")
                .arg(sprintId)
                .toUtf8());
        // Held in an optional, so that it can be read and let go before the checks below report
        // anything.
        std::optional<LogLines> log(std::in_place);
        QTest::keyClicks(shown->rootView()->sprintNameTextField(), QStringLiteral("Sprint 10"));
        shown->rootView()->saveButton()->click();
        ASSERT_TRUE(waitFor([&] { return sheet.finished == 1; }));
        // The sheet goes before the sprints are in; the module waits for them.
        const std::weak_ptr<CreateSprintInteractorInputProtocol> interactor = module->interactor();
        // With the view and the module let go, the test itself no longer keeps the interactor
        // alive; only work still running can.
        shown.reset();
        module.reset();
        const bool fetched = waitFor([&] {
            // In the first row the sprint may be in the store from the creation's own answer, so
            // its presence alone would not prove a fetch.
            if (client->calls(QStringLiteral("boardSprints")).size() == fetchesBefore)
                return false;
            const auto sprint = Sprint::find(sprintId, mainContext());
            return sprint && sprint.value() && board->sprints().contains(sprint.value());
        });
        const bool gone = waitFor([&] { return interactor.expired(); });
        const QStringList notes = log->texts();
        log.reset();
        EXPECT_TRUE(fetched) << "the sprint joins the board";
        EXPECT_TRUE(gone) << "the module goes once the sprints are in";
        ASSERT_EQ(client->calls(QStringLiteral("boardSprints")).size(), fetchesBefore + 1);
        EXPECT_EQ(client->calls(QStringLiteral("boardSprints")).last().arguments.value(0), QStringLiteral("1"));
        const bool noted = std::any_of(notes.cbegin(), notes.cend(),
            [](const QString &line) { return line.contains(QStringLiteral("The sprint was created")); });
        EXPECT_EQ(noted, row.noted);
        ++sprintId;
    }
}

TEST_F(CreateSprintDialogTest, AnEndBeforeTheStartIsRefusedWithoutARequest)
{
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    // One hour before the start. The name is already typed, so only the dates can keep the button
    // disabled.
    form()->endDateDatePicker()->setDateTime(form()->startDateDatePicker()->dateTime().addSecs(-3600));
    EXPECT_FALSE(form()->saveButton()->isEnabled());
    EXPECT_EQ(form()->errorTextField()->text(), QStringLiteral("The sprint must end after it starts."));
    form()->endDateDatePicker()->setDateTime(form()->startDateDatePicker()->dateTime().addDays(1));
    EXPECT_TRUE(form()->errorTextField()->text().isEmpty());
    EXPECT_TRUE(form()->saveButton()->isEnabled());
    form()->errorTextField()->clear();
    const QDateTime start = QDateTime::currentDateTime();
    // Calls the presenter directly, past the form's button, to show that it checks the dates
    // itself and does not lean on the form.
    presenter->createSprint(QStringLiteral("Sprint 10"), start, start.addDays(-1), QString());
    EXPECT_EQ(form()->errorTextField()->text(), QStringLiteral("The sprint must end after it starts."));
    EXPECT_TRUE(client->calls().isEmpty());
}

// Return pressed in any of the sheet's fields presses Create, once, as the name field does.
class CreateSprintReturnTest : public CreateSprintDialogTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(CreateSprintReturnTest, ReturnInAnyFieldPressesCreate)
{
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    QTest::keyClicks(form()->sprintGoalTextField(), QStringLiteral("Ship it"));
    // The parameter picks from this list; fieldName and the values 0 to 3 follow the same order,
    // so a new field has to go into all of them.
    QWidget *const fields[] = { form()->sprintNameTextField(), form()->sprintGoalTextField(),
        form()->startDateDatePicker(), form()->endDateDatePicker() };
    QWidget *field = fields[GetParam()];
    field->setFocus();
    client->setHolding(true);
    client->answerJson(QStringLiteral("createSprint"),
        QByteArrayLiteral(R"({"id":14,"state":"future","name":"Sprint 10","originBoardId":1,"goal":"Ship it"})"), 201);
    QTest::keyClick(field, Qt::Key_Return);
    // Comes while the first request is still held, so it must not send another.
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(client->calls(QStringLiteral("createSprint")).size(), 1);
    EXPECT_EQ(client->calls(QStringLiteral("createSprint")).first().arguments.at(1), QStringLiteral("Ship it"));
    client->releaseHeld();
    EXPECT_TRUE(waitFor([&] { return owner.finished == 1; }));
}

// Escape in any of the sheet's fields cancels, as the Cancel button does, and sends nothing.
TEST_P(CreateSprintReturnTest, EscapeInAnyFieldCancels)
{
    // With a name typed the form could be saved, so an Escape taken for Create would send a
    // request and fail the last check.
    QTest::keyClicks(form()->sprintNameTextField(), QStringLiteral("Sprint 10"));
    QWidget *const fields[] = { form()->sprintNameTextField(), form()->sprintGoalTextField(),
        form()->startDateDatePicker(), form()->endDateDatePicker() };
    QWidget *field = fields[GetParam()];
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(owner.cancelled, 1);
    EXPECT_TRUE(client->calls().isEmpty());
}

// Gives the test a readable ending: parameter 1 makes ReturnInAnyFieldPressesCreate/goal.
// GoogleTest allows only letters, digits and underscores here and wants the names unique; a
// parameter above 3 would read past the array.
std::string fieldName(const ::testing::TestParamInfo<int> &info)
{
    static const char *const names[] = { "name", "goal", "start", "end" };
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Fields, CreateSprintReturnTest, ::testing::Values(0, 1, 2, 3), fieldName);

// Cancelling only tells the owner, whose part it is to close the sheet; no request goes out.
TEST_F(CreateSprintDialogTest, CancelAsksTheOwnerToEndTheSheet)
{
    form()->cancelButton()->click();
    EXPECT_EQ(owner.cancelled, 1);
    EXPECT_TRUE(client->calls().isEmpty());
}

// With a desktop's larger default font the sheet, as the main window opens it, is as high as
// its form needs, a failure's message shown included.
TEST_F(CreateSprintDialogTest, TheSheetFitsItsFormAtALargerFont)
{
    // Made before the module, so that the sheet's widgets are built under the larger font, and
    // kept to the end of the test.
    const ScreenshotGallery::LargerFont larger;
    class Owner final : public ContainerWindowPresenterDelegate
    {
    public:
        void containerWindowWillClose(QObject *) override { }
    } sheetOwner;
    // A module of its own, since the fixture's is shown as a bare view controller and not inside
    // the container window.
    const auto module = CreateSprintWireframe::createModule(board, client, stack);
    module->setDelegate(&owner);
    std::unique_ptr<ContainerWindowController> sheet(
        ContainerWindowWireframe::createModule(ContainerWindowMode::createSprint, nullptr, &sheetOwner));
    sheet->presenter()->embed({ module, module->viewControllerObject(), true });
    QMainWindow *window = sheet->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *shown = qobject_cast<CreateSprintViewController *>(module->viewControllerObject());
    ASSERT_TRUE(shown);
    // A long message needs more room than an empty error line, and the sheet's height has to allow
    // for it.
    shown->showError(QStringLiteral("Sprint name must not be longer than thirty characters. Choose a shorter one."));
    // A change of text only posts the layout's work; it must run before the window is measured.
    QCoreApplication::processEvents();
    const QStringList misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u'\n'));
    // A picture is saved only when the variable names a folder, which is made if missing; the
    // test's result does not depend on it.
    if (const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(QStringLiteral("create-sprint-larger-font.png")));
    }
    // The window goes while the module, its owners and the larger font still stand.
    sheet.reset();
}

} // namespace
