/*
 * Exercises the query sheet through its real widgets, with the test acting as the user: it types,
 * clicks, turns the wheel, and then reads the controls and what the delegate was given. open()
 * shows the sheet's view alone, while openSheet() puts it in a container window over a parent,
 * which focus, Return, sizing and the help alert are tested in. Either one must run before row()
 * or chooseField(), since both work on the editor it sets. Rows are addressed by their position
 * from the top, with the outermost group at 0. The row view also has a test of its own, which
 * needs no sheet.
 */
#include "../ModuleStoreTest.h"
#include "ScreenshotGallery.h"

#include "Conversion/Query.h"
#include "Modules/CreateQuery/CreateQueryPresenterDelegate.h"
#include "Modules/CreateQuery/QueryPredicateText.h"
#include "Modules/CreateQuery/Views/CreateQueryViewController.h"
#include "Modules/CreateQuery/Views/CreateQueryWireframe.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditorRowView.h"
#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "UI/ExternalLink.h"
#include "UI/WheelNeedsFocus.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Saves of both kinds land in one list as the name, a space and the stored text, so this recorder
// does not tell a list from a quick filter. Closing is only counted.
class SavingDelegate final : public CreateQueryPresenterDelegate
{
public:
    void saveIssueList(const QString &name, const Query &query) override { saved.append(name + u' ' + query.query); }
    void saveQuickFilter(const QString &name, const Query &query) override { saved.append(name + u' ' + query.query); }
    void createQueryDidClose() override { ++closed; }
    QStringList saved;
    int closed = 0;
};

} // namespace

class CreateQueryViewTest : public ModuleStoreTest
{
protected:
    void open(CreateQueryPresenter::Mode mode)
    {
        // As the program does before its first widget.
        WheelNeedsFocus::install();
        presenter = CreateQueryWireframe::createModule(mode);
        presenter->setDelegate(&delegate);
        // The presenter hands out its view controller as a plain QObject. The cast gives null for
        // any other class, and the assertion then stops before the pointer is used.
        controller = qobject_cast<CreateQueryViewController *>(presenter->viewControllerObject());
        ASSERT_TRUE(controller);
        view = controller->rootView();
        view->resize(640, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        editor = view->predicateEditor();
    }

    // The sheet as the main window opens it: in a container over a window.
    void openSheet(QMainWindow &parent, std::unique_ptr<ContainerWindowController> &sheet)
    {
        parent.resize(900, 700);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        WheelNeedsFocus::install();
        presenter = CreateQueryWireframe::createModule(CreateQueryPresenter::Mode::issueList);
        presenter->setDelegate(&delegate);
        sheet.reset(ContainerWindowWireframe::createModule(ContainerWindowMode::jqlBuilder, nullptr, &owner));
        sheet->presenter()->embed({ presenter, presenter->viewControllerObject(), true });
        controller = qobject_cast<CreateQueryViewController *>(presenter->viewControllerObject());
        ASSERT_TRUE(controller);
        QMainWindow *window = sheet->window();
        // Setting a parent together with window flags hides the window, and a change of modality
        // takes effect only on a hidden one, so show() comes after both.
        window->setParent(&parent, Qt::Sheet | Qt::Dialog);
        window->setWindowModality(Qt::WindowModal);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Key presses follow the focus, and a focus widget exists only in the active window, so
        // the sheet is activated explicitly.
        QApplication::setActiveWindow(window);
        editor = controller->rootView()->predicateEditor();
    }

    void TearDown() override
    {
        // Only open() sets view. After openSheet() it is null, and deleting null does nothing.
        delete view;
        // Members are destroyed in reverse order, so the delegate, declared after the presenter,
        // would go first. Dropping the fixture's hold here keeps the presenter from being left
        // with a pointer to a dead delegate.
        presenter.reset();
        ModuleStoreTest::TearDown();
    }

    // The container needs a delegate, but these tests expect nothing of it. As a fixture member it
    // outlives the sheets, which are locals of the tests.
    class Owner final : public ContainerWindowPresenterDelegate
    {
    public:
        void containerWindowWillClose(QObject *) override { }
    } owner;

    // Looks the row up afresh on each call, since adding or removing a row shifts the positions
    // after it. The index must be below numberOfRows().
    QueryPredicateEditorRowView *row(int index) { return editor->rowViews().at(index); }
    void chooseField(QueryPredicateEditorRowView *row, const QString &key)
    {
        // findData() gives -1 for a key that is not offered, and setting that index leaves the
        // pop-up with no choice. Picking the field that is already current sends no change signal.
        row->fieldPopUp()->setCurrentIndex(row->fieldPopUp()->findData(key));
    }

    std::shared_ptr<CreateQueryPresenter> presenter;
    SavingDelegate delegate;
    CreateQueryViewController *controller = nullptr;
    CreateQueryView *view = nullptr;
    QueryPredicateEditor *editor = nullptr;
};

TEST_F(CreateQueryViewTest, TheSheetOpensWithAGroupAndOneConditionAndItsModesTexts)
{
    open(CreateQueryPresenter::Mode::issueList);
    EXPECT_EQ(view->titleTextField()->text(), u"New List"_s);
    EXPECT_EQ(view->saveButton()->text(), u"Create List"_s);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // The group and one condition beneath it, each a row of its own.
    ASSERT_EQ(editor->numberOfRows(), 2);
    EXPECT_TRUE(row(0)->isCompound());
    QStringList compound;
    for (int i = 0; i < row(0)->compoundPopUp()->count(); ++i)
        compound.append(row(0)->compoundPopUp()->itemText(i));
    EXPECT_EQ(compound, (QStringList{u"All"_s, u"Any"_s, u"None"_s}));
    // Every field but the link directions, each once, by its title.
    QComboBox *fields = row(1)->fieldPopUp();
    // The four cases left out are the inward and outward directions of links and of link types.
    EXPECT_EQ(fields->count(), QueryProperty::caseCount - 4);
    EXPECT_EQ(fields->findData(u"·issueLinkInward·"_s), -1);
    EXPECT_NE(fields->findText(QueryProperty(QueryProperty::Case::status).title()), -1);
    // An item's data is the stored key. A text equal to it would mean that a field shows its raw
    // key instead of a title.
    for (int i = 0; i < fields->count(); ++i)
        EXPECT_NE(fields->itemText(i), fields->itemData(i).toString());

    // A name alone does not save: the conditions must have been touched.
    QTest::keyClicks(view->filterNameTextField(), u"Mine"_s);
    EXPECT_FALSE(view->saveButton()->isEnabled());
    // Choosing a field already counts as a touch, so Create comes on although no value was typed.
    chooseField(row(1), u"·summary·"_s);
    EXPECT_TRUE(view->saveButton()->isEnabled());
}

// The sheet as the main window opens it, in a container over the window: typing goes to the
// name at once, and Return presses Create (once the conditions allow it), from the name or
// from a condition.
TEST_F(CreateQueryViewTest, TheSheetOpensTypingIntoTheNameAndReturnCreates)
{
    QMainWindow parent;
    std::unique_ptr<ContainerWindowController> sheet;
    // An assertion that fails inside a helper returns only from the helper. This wrapper ends the
    // test as well, before it uses a controller that was not set.
    ASSERT_NO_FATAL_FAILURE(openSheet(parent, sheet));
    CreateQueryView *shown = controller->rootView();
    // The focus arrives through window events some time after show(), so it is polled for up to a
    // second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == shown->filterNameTextField(); }, 1000));
    // Typed into whichever widget has the focus, as a user's keys would be, so the check on the
    // name field proves where they went.
    QTest::keyClicks(QApplication::focusWidget(), u"Mine"_s);
    EXPECT_EQ(shown->filterNameTextField()->text(), u"Mine"_s);

    // Not yet: the conditions were not touched, so Create is off and Return does nothing.
    QTest::keyClick(shown->filterNameTextField(), Qt::Key_Return);
    EXPECT_TRUE(delegate.saved.isEmpty());
    chooseField(row(1), u"·summary·"_s);
    ASSERT_TRUE(shown->saveButton()->isEnabled());
    QTest::keyClick(shown->filterNameTextField(), Qt::Key_Return);
    ASSERT_EQ(delegate.saved.size(), 1);
    EXPECT_TRUE(delegate.saved.first().startsWith(u"Mine "_s));
    // The sheet goes while its parent window still exists and before TearDown drops the presenter.
    sheet.reset();
    view = nullptr;
}

TEST_F(CreateQueryViewTest, NestedRowsSaveAsTheirStoredTextWithEscapedValues)
{
    open(CreateQueryPresenter::Mode::quickFilter);
    EXPECT_EQ(view->saveButton()->text(), u"Create Quick Filter"_s);
    // The pop-up lists All, Any, None, so index 1 joins the outer conditions with OR.
    row(0)->compoundPopUp()->setCurrentIndex(1); // any
    chooseField(row(1), u"·summary·"_s);
    ASSERT_TRUE(row(1)->textField()->isVisibleTo(view));
    // The quotes inside the value must come out escaped, or they would end it early and the field
    // key after them would read as query text. The "%@" must pass through unchanged.
    row(1)->textField()->setText(u"50%@ \"·status·\""_s);
    QTest::mouseClick(view->addCompoundButton(), Qt::LeftButton);
    // The button adds a group together with a first condition inside it, so 2 rows become 4. The
    // new group is at depth 1 beside the summary condition, its own condition at depth 2.
    ASSERT_EQ(editor->numberOfRows(), 4);
    EXPECT_EQ(row(2)->depth(), 1);
    EXPECT_EQ(row(3)->depth(), 2);
    chooseField(row(3), u"·votes·"_s);
    // The operator is found by its stored value rather than its position.
    row(3)->operatorPopUp()->setCurrentIndex(row(3)->operatorPopUp()->findData(int(QueryProperty::Operator::greaterThan)));
    ASSERT_TRUE(row(3)->numberField()->isVisibleTo(view));
    row(3)->numberField()->setValue(3);
    // A row's add button puts the new condition right below it in the same group, so the assignee
    // becomes row 4 and is joined to the votes by AND.
    QTest::mouseClick(row(3)->addButton(), Qt::LeftButton);
    chooseField(row(4), u"·assignee·"_s);
    ASSERT_TRUE(row(4)->valuePopUp()->isVisibleTo(view));
    EXPECT_EQ(row(4)->valuePopUp()->currentData().toString(), u"Me"_s);

    QTest::keyClicks(view->filterNameTextField(), u"Odd"_s);
    ASSERT_TRUE(view->saveButton()->isEnabled());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    // The outer Any gives OR without parentheses, and the inner All gives AND within them. The
    // number 3 stands bare, while texts are quoted.
    const QString text = u"\"·summary·\" CONTAINS \"50%@ \\\"·status·\\\"\" OR (\"·votes·\" > 3 AND \"·assignee·\" == \"Me\")"_s;
    EXPECT_EQ(delegate.saved, QStringList{u"Odd "_s + text});

    // The saved text reads back into the same rows.
    const auto parsed = QueryPredicateText::parse(text);
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.value(), editor->predicate());
    // Loading the parsed rows and writing them out again checks the other direction: the controls
    // must be able to show each value, not just compare equal to it.
    ASSERT_TRUE(editor->setPredicate(parsed.value()));
    EXPECT_EQ(QueryPredicateText::serialize(editor->predicate()), text);
}

TEST_F(CreateQueryViewTest, RemovingEveryRowPutsBackAGroupAndEscapeCancels)
{
    open(CreateQueryPresenter::Mode::issueList);
    chooseField(row(1), u"·createdDate·"_s);
    ASSERT_TRUE(row(1)->dateField()->isVisibleTo(view));
    EXPECT_FALSE(row(0)->removeButton()->isEnabled()) << "the first row goes only with every other";
    QTest::mouseClick(row(1)->removeButton(), Qt::LeftButton);
    // Lets work queued by the click run before the rows are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->numberOfRows(), 1);
    // With no other row left, the group can be removed. The count stays 1 because a fresh group
    // takes its place.
    EXPECT_TRUE(row(0)->removeButton()->isEnabled());
    QTest::mouseClick(row(0)->removeButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(editor->numberOfRows(), 1);
    EXPECT_TRUE(row(0)->isCompound());
    QTest::keyClicks(view->filterNameTextField(), u"Mine"_s);
    EXPECT_FALSE(view->saveButton()->isEnabled()) << "no condition";

    QTest::keyClick(view->filterNameTextField(), Qt::Key_Escape);
    // Escape must close exactly once and save nothing, even though a name was typed.
    EXPECT_EQ(delegate.closed, 1);
    EXPECT_TRUE(delegate.saved.isEmpty());
}

TEST_F(CreateQueryViewTest, ATextWithAFieldOrValueNotOfferedLeavesTheRowsAsTheyWere)
{
    open(CreateQueryPresenter::Mode::issueList);
    const QueryPredicateRow before = editor->predicate();
    // No sprint is stored: the sprint field offers only its placeholder.
    const auto parsed = QueryPredicateText::parse(u"\"·sprint·\" == \"Sprint 9\""_s);
    // Parsing succeeds because the text is well formed. Whether the sprint is on offer is for
    // setPredicate() to decide, which answers false.
    ASSERT_TRUE(parsed.ok());
    EXPECT_FALSE(editor->setPredicate(parsed.value()));
    // Also well formed, but votes take a number and "many" is a text, so the editor has no control
    // to show it in.
    const auto wrongKind = QueryPredicateText::parse(u"\"·votes·\" > \"many\""_s);
    ASSERT_TRUE(wrongKind.ok());
    EXPECT_FALSE(editor->setPredicate(wrongKind.value()));
    // Comparing the whole tree catches a load that gave up halfway, which a row count alone could
    // miss.
    EXPECT_EQ(editor->predicate(), before);
    EXPECT_EQ(editor->numberOfRows(), 2);
}

// With a desktop's larger default font the sheet opens as wide as its rows need, a group's
// and a condition's with the widest field, each row as high as its controls; it cannot be
// made narrower than that.
TEST_F(CreateQueryViewTest, TheSheetFitsItsRowsAtALargerFont)
{
    // Declared first, so it is in place when the windows are built and is destroyed after them.
    const ScreenshotGallery::LargerFont larger;
    QMainWindow parent;
    std::unique_ptr<ContainerWindowController> sheet;
    ASSERT_NO_FATAL_FAILURE(openSheet(parent, sheet));
    QMainWindow *window = sheet->window();
    QTest::mouseClick(controller->rootView()->addCompoundButton(), Qt::LeftButton);
    // Done after the group is added, so the measured sheet holds nested rows and a condition with
    // a value pop-up.
    chooseField(row(1), u"·assignee·"_s);
    QCoreApplication::processEvents();
    // Each entry describes something that does not fit, so the joined list serves as the failure
    // message.
    QStringList misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << qPrintable(misfits.join(u"\n"));
    // A picture is written only when the environment variable names a folder. An ordinary run
    // leaves no files.
    if (const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        window->grab().save(QDir(folder).filePath(u"query-sheet-larger-font.png"_s));
    }

    // Shrinks the window to the least size it allows itself. If that were smaller than the rows
    // need, the second measurement would report it.
    window->resize(window->minimumSize());
    QCoreApplication::processEvents();
    misfits = ScreenshotGallery::misfits(window);
    EXPECT_TRUE(misfits.isEmpty()) << "at its least size:\n" << qPrintable(misfits.join(u"\n"));
    sheet.reset();
    view = nullptr;
}

// Scrolling the rows with the wheel passes over their pop-ups and number fields: none of them
// changes or takes the focus, and the rows scroll on; a control with the focus takes the wheel.
TEST_F(CreateQueryViewTest, TheWheelScrollsTheRowsAndChangesOnlyTheFocusedControl)
{
    open(CreateQueryPresenter::Mode::issueList);
    // Twelve more conditions make 14 rows with the group and the first condition, more than the
    // 300 pixel high view can show.
    for (int i = 0; i < 12; ++i)
        QTest::mouseClick(row(1)->addButton(), Qt::LeftButton);
    chooseField(row(1), u"·votes·"_s);
    ASSERT_TRUE(row(1)->numberField()->isVisibleTo(view));
    QCoreApplication::processEvents();
    QScrollBar *scroll = view->predicateScrollView()->verticalScrollBar();
    // Without room to scroll, the checks below could not tell a wheel that was passed on from one
    // that was swallowed.
    ASSERT_GT(scroll->maximum(), 0) << "the rows do not fit";
    // Parks the focus outside the rows, so that none of the controls under the wheel has it at the
    // start.
    view->filterNameTextField()->setFocus();
    // What the window system delivers: the application hands it to the control under the
    // pointer and on to those around it while it is not taken.
    const auto turn = [](QWidget *under, int notches) {
        // One notch is 120 units and a negative amount turns towards the user, so 2 notches send
        // -240 and scroll down, while -1 sends +120.
        const QPointF at = QRectF(under->rect()).center();
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        // Handed to notify() itself: sendEvent() would take it for one of the program's own.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(under, &wheel);
    };

    QComboBox *operators = row(1)->operatorPopUp();
    QComboBox *fields = row(2)->fieldPopUp();
    QSpinBox *number = row(1)->numberField();
    const int operatorBefore = operators->currentIndex();
    const int fieldBefore = fields->currentIndex();
    const int numberBefore = number->value();
    for (QWidget *under : std::initializer_list<QWidget *>{ operators, fields, number }) {
        SCOPED_TRACE(under->metaObject()->className());
        const int scrolled = scroll->value();
        turn(under, 2);
        EXPECT_GT(scroll->value(), scrolled) << "the rows scroll on";
        EXPECT_FALSE(under->hasFocus());
        // Back to the top, so the next control starts with the full range below it and its scroll
        // can be seen again.
        scroll->setValue(0);
    }
    // Checked after all three turns, so a change that one turn causes in another control is caught
    // too.
    EXPECT_EQ(operators->currentIndex(), operatorBefore);
    EXPECT_EQ(fields->currentIndex(), fieldBefore);
    EXPECT_EQ(number->value(), numberBefore);
    EXPECT_TRUE(view->filterNameTextField()->hasFocus());

    operators->setFocus();
    turn(operators, 1);
    EXPECT_NE(operators->currentIndex(), operatorBefore) << "the focused pop-up takes the wheel";
    number->setFocus();
    turn(number, -1);
    // An upward notch raises a spin box by one step, so the value goes up by exactly 1.
    EXPECT_EQ(number->value(), numberBefore + 1);
}

// A row that changes field keeps what was typed when the new field takes the same kind of
// value (the search window's rows go from the summary to the description with their text),
// and otherwise shows the new field's preset, a number's and a date's too, or nothing.
TEST(QueryPredicateEditorRowViewTest, ChangingFieldKeepsAValueOfTheSameKindElseTakesThePreset)
{
    using Case = QueryProperty::Case;
    // The row view gets the address of this list, so the list is declared first and outlives it.
    // Watchers, updated date, environment and the sprint flag have no preset, which makes a kept
    // value distinguishable from a preset one.
    const QList<QueryPredicateEditorRowTemplate> templates {
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::summary), u"crash"_s),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::description), u"crash"_s),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::votes), u"7"_s),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::watchers)),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::createdDate), u"2026-03-01"_s),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::updatedDate)),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::environment)),
        QueryPredicateEditorRowTemplate::make(QueryProperty(Case::sprintIsSet)),
    };
    QueryPredicateEditorRowView row(&templates);
    EXPECT_EQ(row.textField()->text(), u"crash"_s) << "the first field's preset";
    row.textField()->setText(u"login"_s);
    // The number and date controls are filled although the row shows a text. If a preset were not
    // applied later, the 3 or the day in May would surface instead of 7 or 2026-03-01.
    row.numberField()->setValue(3);
    const QDate typedDay(2026, 5, 4);
    row.dateField()->setDate(typedDay);

    // Reads the value from the row's result, not from a chosen control, so it also shows which
    // kind the row now yields. Anything but a text or a whole number is taken for a date.
    const auto shown = [&row]() -> QString {
        const QueryPredicateRow::Value value = row.row().value;
        if (const auto *text = std::get_if<QString>(&value))
            return *text;
        if (const auto *number = std::get_if<qint64>(&value))
            return QString::number(*number);
        return row.dateField()->date().toString(Qt::ISODate);
    };
    struct Step
    {
        const char *name;
        Case field;
        QString shown;
    };
    // Each step starts from the field the previous one left, so the order matters: the watchers
    // show 7 only because the votes did before them.
    const QList<Step> steps {
        { "text to text: kept", Case::description, u"login"_s },
        { "text to number: the number's preset", Case::votes, u"7"_s },
        { "number to number: kept", Case::watchers, u"7"_s },
        { "number to date: the date's preset", Case::createdDate, u"2026-03-01"_s },
        { "date to date: kept", Case::updatedDate, u"2026-03-01"_s },
        { "date to text without a preset: empty", Case::environment, QString() },
        { "text to a list and back: the preset", Case::summary, u"crash"_s },
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Going straight from the environment to the summary would be text to text and keep the
        // empty value. The detour through a field of another kind is what brings back "crash".
        if (step.field == Case::summary)
            row.fieldPopUp()->setCurrentIndex(row.fieldPopUp()->findData(QueryProperty(Case::sprintIsSet).key()));
        row.fieldPopUp()->setCurrentIndex(row.fieldPopUp()->findData(QueryProperty(step.field).key()));
        EXPECT_EQ(row.row().key, QueryProperty(step.field).key());
        EXPECT_EQ(shown(), step.shown);
    }
}

// The help button hands the guide's address to the desktop; when nothing there opens it, the
// sheet says so and names the address, rather than doing nothing.
TEST_F(CreateQueryViewTest, TheHelpButtonSaysSoWhenNothingOpensTheGuide)
{
    Settings::standard().setValue(UserDefaultKeys::queryBuilderGuideAddress, u"https://guide.test/query-builder"_s);
    QList<QUrl> handed;
    // Captured by reference along with the list of addresses, so flipping it later changes the
    // opener's answer without installing a new one.
    bool opens = false;
    ExternalLink::setOpener([&](const QUrl &url) {
        handed.append(url);
        return opens;
    });
    QMainWindow parent;
    std::unique_ptr<ContainerWindowController> sheet;
    ASSERT_NO_FATAL_FAILURE(openSheet(parent, sheet));
    QWidget *window = controller->rootView()->window();
    // Searches by object name on each call and gives null when there is no such box, so it can be
    // polled both for the alert appearing and for it going away.
    const auto alert = [&] { return window->findChild<QMessageBox *>(u"ExternalLink.notOpenedAlert"_s); };

    controller->rootView()->helpButton()->click();
    ASSERT_EQ(handed.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alert() && alert()->isVisible(); }, 2000));
    EXPECT_TRUE(alert()->informativeText().contains(handed.first().toDisplayString()))
        << alert()->informativeText().toStdString();
    alert()->done(QDialog::Accepted);
    // Waits until the box is gone from the window's children, not merely hidden. Otherwise the
    // last check could find this old alert.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alert(); }, 2000));

    opens = true;
    controller->rootView()->helpButton()->click();
    // An absence cannot be waited for, so a short pause gives an unwanted alert time to appear.
    QTest::qWait(50);
    EXPECT_EQ(handed.size(), 2);
    EXPECT_FALSE(alert()) << "an address that opened needs no word";
    // The opener and the setting are shared beyond this test. The lambda also refers to locals
    // that end with it, so it must not stay installed.
    ExternalLink::setOpener({});
    Settings::standard().remove(UserDefaultKeys::queryBuilderGuideAddress);
    sheet.reset();
    view = nullptr;
}
