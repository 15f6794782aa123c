/*
 * Drives the real create-issue form and the inline new-issue row with typed keys and picked
 * values, checks their layout and contrast, and saves pictures of them. SetUp loads the create
 * metadata into the store first, because the rows of both views come from it. The two form tests
 * share a path: openForm builds the presenter and its view controller, keyClicks and pick fill the
 * rows, and closeForm takes both down. The inline test builds its own row and host window on each
 * pass. The fake client stands in for the server and records calls, so a test can tell that
 * nothing was sent.
 */
#include "../StoreScreenTest.h"
#include "ContrastRatio.h"
#include "SilentTabStops.h"
#include "FakeJiraClient.h"

#include "Model/CustomField.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/CreateIssue/Views/CreateIssueFormCells.h"
#include "Modules/CreateIssue/Views/CreateIssueViewController.h"
#include "Modules/CreateIssue/Views/CreateIssueWireframe.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputView.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellViewController.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellWireframe.h"
#include "Persistence/ManagedObjectContext.h"
#include "UI/Appearance.h"
#include "UI/RoundedView.h"
#include "UI/TextView.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The create-issue window and the inline new-issue row against a store with the fixture's
// create metadata, in the light and the dark palette.
class CreateIssueScreenshotTest : public StoreScreenTest
{
protected:
    CreateIssueScreenshotTest()
        : StoreScreenTest(u"CreateIssue"_s)
    { }

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro stops this
        // one too, before it uses the store the base prepares.
        ASSERT_NO_FATAL_FAILURE(StoreScreenTest::SetUp());
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/modules/createissue_createmeta.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray projects = QJsonDocument::fromJson(file.readAll()).object().value(u"projects").toArray();
        ManagedObjectContext &main = *m_stack->mainManagedObjectContext();
        ASSERT_TRUE(Project::parseCreateProjectsMetaArray(projects, main).ok());
        // Looked up only after the metadata is parsed, as the project with id 10001 comes into the
        // store from the fixture.
        zuvo = Project::find(qint64(10001), main).value();
        zuvo->setKey(u"ZV"_s);
        // The form tests pick the project by this exact name, so the two must change together.
        zuvo->setName(u"Zuvo Desktop"_s);
        ASSERT_TRUE(main.save().ok());
        client->setAccountType(AccountType::cloud);
        client->setSite(u"https://"_s, u"jira.example.com"_s);
    }

    // The editor's view takes the names as the user picks them.
    static void pick(const std::shared_ptr<CustomFieldInputPresenterProtocol> &editor, const QString &name)
    {
        // A failure here ends only this helper, not the test that called it, so the caller goes on
        // with its next step.
        ASSERT_NE(editor, nullptr);
        // The view gets the text so that the picture shows it, while the presenter gets the value
        // as a list of one name. An editor whose view is of another type skips the first step.
        if (auto *view = qobject_cast<CustomFieldInputViewController *>(editor->viewControllerObject()))
            view->setTokenFieldText(name);
        editor->valueDidChange(QStringList { name });
    }

    // The window with what floats over it (the hint) painted where it stands.
    static QImage grabWithPopover(QWidget *window, QWidget *popover)
    {
        // Grabbing a widget paints it and its children only; the hint is a window of its own, so
        // it has to be painted on afterwards.
        QImage image = window->grab().toImage();
        if (popover && popover->isVisible()) {
            // The painter ends with this block, so it no longer holds the image when that is
            // returned. The hint's position is on the screen and is mapped into the window first.
            QPainter painter(&image);
            painter.drawPixmap(window->mapFromGlobal(popover->pos()), popover->grab());
        }
        return image;
    }

    // The form alone in a window, as its container shows it.
    CreateIssueViewController *openForm(QWidget &window)
    {
        // No draft is passed, so this is a new form. The member keeps the presenter alive until
        // closeForm.
        presenter = CreateIssueWireframe::createModule(nullptr, client);
        auto *controller = qobject_cast<CreateIssueViewController *>(CreateIssueWireframe::viewControllerOf(*presenter));
        // ASSERT macros need a function that returns void, so a failure is recorded here and null
        // returned; callers check for it before using the form.
        EXPECT_NE(controller, nullptr);
        if (!controller)
            return nullptr;
        // The layout makes the controller a child of the window, which closeForm has to undo.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(controller);
        // The height of 300 is less than a filled form needs; the first test relies on it to see
        // the window grow.
        window.resize(560, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return controller;
    }

    // The form closed as its container closes it.
    void closeForm(QWidget &window, CreateIssueViewController *controller)
    {
        // The controller leaves the layout and its parent first, so that from then on the window
        // does not own it. The presenter hears of the closing while its view still exists, and is
        // released last.
        window.hide();
        window.layout()->removeWidget(controller);
        controller->setParent(nullptr);
        presenter->containerWillClose();
        delete controller;
        presenter.reset();
    }

    // Set by SetUp and belonging to the store's main context; the inline row's pending issue is
    // created in it.
    Project *zuvo = nullptr;
    // Shared with the modules under test, so the test can read the calls they made.
    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    // Holds a form's presenter between openForm and closeForm; the inline test leaves it null.
    std::shared_ptr<CreateIssuePresenter> presenter;
};

} // namespace

// Leaves a required field empty on purpose, presses the create button and follows the hint to its
// row.
TEST_P(CreateIssueScreenshotTest, TheWindowPointsAtAMissingRequiredField)
{
    QWidget window;
    CreateIssueViewController *controller = openForm(window);
    ASSERT_NE(controller, nullptr);
    // Runs the event loop briefly so that pending layout and paint events are handled before the
    // rows are looked at.
    QTest::qWait(20);
    EXPECT_EQ(controller->rowViews().size(), 3);

    // Tab stops only at the form's named controls, not at the views that scroll them.
    EXPECT_EQ(silentTabStops(&window), QString());
    // The empty fields' hints (summary, description, project) read as the other texts do.
    const QStringList faint = ScreenshotGallery::faintTexts(&window, window.grab().toImage());
    EXPECT_TRUE(faint.isEmpty()) << qPrintable(faint.join(u"\n"));

    QTest::keyClicks(controller->keyView(0), u"Cards jump back after a drop"_s);
    QTest::keyClicks(controller->keyView(1), u"Drag a card to Done: it comes back to To Do."_s);
    // The project goes first, since the issue type row appears only with a project, and the type
    // then brings the other fields: 3 rows, then 4, then 12.
    pick(presenter->projectCustomFieldInputPresenter(), u"Zuvo Desktop"_s);
    pick(presenter->issueTypeCustomFieldInputPresenter(), u"Task"_s);
    QTest::qWait(20);
    ASSERT_EQ(controller->rowViews().size(), 12);
    // Only row 5 gets a value. Rows 4 and 6 are required too and stay empty, so the hint has two
    // candidates and must take the first.
    for (const auto &editor : presenter->customFieldInputPresenters()) {
        if (editor->customField()->key() == u"customfield_10101"_s)
            pick(editor, u"Major"_s);
    }
    QTest::qWait(20);
    EXPECT_GT(window.height(), 300) << "the window grows to its rows";

    // The fields' titles read as labels on the form's white, not as faint placeholders.
    const QColor form = Appearance::color(Appearance::Color::appWhite, controller->palette());
    // Counted because the loop skips rows without a visible title; if it skipped them all, the
    // contrast check would pass without having looked at anything.
    int titles = 0;
    for (QWidget *row : controller->rowViews()) {
        auto *cell = qobject_cast<CustomFieldTableCellView *>(row);
        auto *editor = cell ? qobject_cast<CustomFieldInputViewController *>(cell->editorView()) : nullptr;
        QLabel *title = editor ? editor->rootView()->titleTextField() : nullptr;
        if (!title || !title->isVisible())
            continue;
        ++titles;
        EXPECT_GE(contrastOn(title->palette().color(QPalette::WindowText), form), 4.5) << title->text().toStdString();
    }
    // Of 12 rows, the four fixed ones and the separator drop out, which leaves three required and
    // four optional fields.
    EXPECT_EQ(titles, 7) << "the titles of the required and the optional fields";

    // Team (row 4) is required and empty: the hint points at it, and nothing is sent.
    controller->rootView()->createIssueButton()->click();
    QTest::qWait(20);
    ASSERT_TRUE(controller->isPopoverShown());
    EXPECT_TRUE(client->calls(u"createIssue"_s).isEmpty());
    const QWidget *teamRow = controller->rowViews().at(4);
    // Measured in screen coordinates, as the row and the hint sit in different windows. Middles up
    // to 5 pixels apart pass and 6 fail.
    const auto middleOf = [](const QWidget *widget) { return widget->mapToGlobal(widget->rect().center()).y(); };
    EXPECT_LT(std::abs(controller->popover()->geometry().center().y() - middleOf(teamRow)), 6);
    save(grabWithPopover(&window, controller->popover()), "missing-field");
    // The hint's edge stands out from its inside in either palette.
    const QImage hint = controller->popover()->grab().toImage();
    // The edge is sampled in the leftmost column halfway down, the inside two pixels in from the
    // top left corner.
    const QColor edge = hint.pixelColor(0, hint.height() / 2);
    const QColor inside = hint.pixelColor(2, 2);
    EXPECT_GE(contrastOn(edge, inside), 1.5) << edge.name().toStdString() << " on " << inside.name().toStdString();

    // A hint for a row past the table shows nothing; the first listed row gets it.
    controller->closeMentionList();
    // The rows run from 0 to 11, so 20 has none. Row 2 exists, yet it is not used instead: only
    // the first entry counts.
    controller->showMissingFields({ 20, 2 });
    EXPECT_FALSE(controller->isPopoverShown());
    // Row 5 wins over row 2, so the order of the list decides and not the position in the form.
    controller->showMissingFields({ 5, 2 });
    ASSERT_TRUE(controller->isPopoverShown());
    const QWidget *fifth = controller->rowViews().at(5);
    EXPECT_LT(std::abs(controller->popover()->geometry().center().y() - middleOf(fifth)), 6);
    controller->closeMentionList();
    closeForm(window, controller);
}

// With a desktop's larger default font the form's rows, once a project and a type show
// every field, keep their texts whole and inside the window.
TEST_P(CreateIssueScreenshotTest, TheFormAtALargerFont)
{
    // Declared before the window and so destroyed after it: the form is built, laid out and
    // grabbed while this object exists.
    const ScreenshotGallery::LargerFont larger(2.0);
    QWidget window;
    CreateIssueViewController *controller = openForm(window);
    ASSERT_NE(controller, nullptr);
    QTest::keyClicks(controller->keyView(0), u"Cards jump back after a drop"_s);
    pick(presenter->projectCustomFieldInputPresenter(), u"Zuvo Desktop"_s);
    pick(presenter->issueTypeCustomFieldInputPresenter(), u"Task"_s);
    QTest::qWait(20);
    ASSERT_EQ(controller->rowViews().size(), 12);
    save(window.grab().toImage(), "larger-font");
    const QStringList misfits = ScreenshotGallery::misfits(&window);
    EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u"\n"));
    closeForm(window, controller);
}

// The row on a board and in the backlog, at the usual font and at twice it, where nothing of
// it may be cut.
TEST_P(CreateIssueScreenshotTest, TheInlineRowOnABoardAndInTheBacklog)
{
    // Four passes: a card and a backlog row at the usual font, then both again at the larger one.
    for (const auto &[isCard, larger] : { std::pair { true, false }, std::pair { false, false },
             std::pair { true, true }, std::pair { false, true } }) {
        SCOPED_TRACE(isCard ? "card" : "inline");
        SCOPED_TRACE(larger ? "larger font" : "usual font");
        // Stays empty at the usual font. It is local to the pass and declared ahead of the board,
        // so it outlasts the widgets and ends before the next pass.
        std::optional<ScreenshotGallery::LargerFont> font;
        if (larger)
            font.emplace(2.0);
        ManagedObjectContext &main = *m_stack->mainManagedObjectContext();
        Issue *pending = Issue::insertNew(main);
        pending->setIsBeingCreated(true);
        pending->setProject(zuvo);
        pending->setIssueType(IssueType::find(3, main).value());
        std::shared_ptr<NewIssueTableCellPresenter> row = NewIssueTableCellWireframe::createModule(client, isCard);
        auto *controller = qobject_cast<NewIssueTableCellViewController *>(row->viewController());
        ASSERT_NE(controller, nullptr);
        QWidget board;
        board.setAutoFillBackground(true);
        QPalette palette = board.palette();
        palette.setColor(QPalette::Window, dark() ? QColor(36, 36, 38) : QColor(244, 245, 247));
        board.setPalette(palette);
        auto *layout = new QVBoxLayout(&board);
        layout->setContentsMargins(15, 15, 15, 15);
        layout->addWidget(controller);
        // Takes up spare height below the row, so the row is not stretched to fill the board.
        layout->addStretch(1);
        row->configure(pending, QList<Project *> { zuvo });
        QTest::keyClicks(controller->rootView()->summaryTextView(), u"Show the sync state in the sidebar"_s);
        const int width = isCard ? 270 : 620;
        // The 30 covers the margin of 15 on both sides: a card of 270 needs a board 300 wide, a
        // backlog row of 620 one of 650.
        board.resize(width + 30, controller->heightForWidth(width) + 30);
        board.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
        QTest::qWait(30);
        // The first height was worked out before the board was shown; it is asked for again once
        // events have run, so the picture fits the row as it now stands.
        board.resize(width + 30, controller->heightForWidth(width) + 30);
        QTest::qWait(30);
        // Project, issue type and the three required fields of a task.
        EXPECT_EQ(controller->rootView()->customFieldsViews().size(), 5);
        EXPECT_EQ(controller->rootView()->colorView()->isVisible(), isCard);
        EXPECT_GE(controller->height(), NewIssueTableCellView::minimumHeight);
        if (larger) {
            save(board.grab().toImage(), isCard ? "inline-row-card-larger-font" : "inline-row-backlog-larger-font");
            const QStringList misfits = ScreenshotGallery::misfits(&board);
            EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u"\n"));
        } else {
            save(board.grab().toImage(), isCard ? "inline-row-card" : "inline-row-backlog");
        }
        // The controller is taken from the board before the presenter is released, so the board's
        // destructor does not delete it as a child.
        board.hide();
        layout->removeWidget(controller);
        controller->setParent(nullptr);
        row.reset();
    }
}

// Runs each test twice and ends its name in the palette, as in TheFormAtALargerFont/dark for true.
INSTANTIATE_TEST_SUITE_P(Palettes, CreateIssueScreenshotTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool> &info) { return info.param ? std::string("dark") : std::string("light"); });
