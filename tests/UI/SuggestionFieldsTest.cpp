/*
 * Checks the fields that offer suggestions, from the arithmetic of the list's frame up to real key
 * presses and focus changes. A field asks its delegate for a widget, puts it into the one shared
 * SuggestionWindow and passes the arrow and Return keys on to the list. Because that window is
 * shared, a test has to take its content out again before the widget dies. The plain token field
 * is tested separately for its chips, and the underlined one for clicks and Escape. Tests that
 * depend on keyboard focus in a shared layout first wait for their window to become active.
 */
#include "Support/NotificationCenter.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/NoBezelButton.h"
#include "UI/SearchTableHeaderViewDelegate.h"
#include "UI/SuggestionTextField.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionTokenFieldView.h"
#include "UI/SuggestionWindow.h"
#include "UI/SuggestionWindowGeometry.h"
#include "UI/TokenField.h"
#include "UI/UnderlinedTokenField.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace Geometry = SuggestionWindowGeometry;

namespace {

// A list is as high as its rows plus 16, and a row without a height of its own counts 54: five
// rows make 5 * 54 + 16 = 286. Six would make 340 and are cut to 315, while exactly 300 is kept.
TEST(SuggestionGeometryTest, listHeights)
{
    struct Case
    {
        const char *name;
        std::optional<Geometry::ListMetrics> list;
        int tokenField;
        int textField;
    };
    const Case cases[] = {
        {"oneRow", Geometry::ListMetrics{1, {}}, 70, 70},
        {"noRowsRaisedToTheMinimum", Geometry::ListMetrics{0, {}}, 66, 16},
        {"fiveRows", Geometry::ListMetrics{5, {}}, 286, 286},
        {"sixRowsCapped", Geometry::ListMetrics{6, {}}, 315, 315},
        {"exactly300Stays", Geometry::ListMetrics{1, 284}, 300, 300},
        {"rowsSayTheirHeight", Geometry::ListMetrics{3, 30}, 106, 106},
        {"notAList", std::nullopt, 100, 100},
    };
    for (const Case &c : cases) {
        // The 66 is the minimum height, which the token field's list takes and the text field's
        // list does not: with no rows they come to 66 and 16.
        EXPECT_EQ(Geometry::tokenFieldListHeight(c.list, 66), c.tokenField) << c.name;
        EXPECT_EQ(Geometry::textFieldListHeight(c.list), c.textField) << c.name;
    }
}

// The screen ends at 800. A field at 756 puts the list at 756 + 24 + 3 = 783 with 17 left, less
// than the minimum, so it moves up to 800 - 66 = 734 and covers the field. A field at 600 puts it
// at 627 and leaves 173, which becomes the height.
TEST(SuggestionGeometryTest, windowFramesSitUnderTheField)
{
    const QRect screen(0, 0, 1000, 800);
    // 3 below the field, 15 wider.
    EXPECT_EQ(Geometry::tokenFieldWindowFrame(QRect(100, 200, 300, 24), 70, screen, 3, 66), QRect(100, 227, 315, 70));
    // 20 above the bottom of the screen: the list ends at the bottom, at least 66 high.
    EXPECT_EQ(Geometry::tokenFieldWindowFrame(QRect(100, 756, 300, 24), 286, screen, 3, 66), QRect(100, 734, 315, 66));
    // Room for part of the list: it fills the space down to the bottom.
    EXPECT_EQ(Geometry::tokenFieldWindowFrame(QRect(100, 600, 300, 24), 286, screen, 3, 66), QRect(100, 627, 315, 173));
    // The text field's list: right under it, as wide, not held to the screen.
    EXPECT_EQ(Geometry::textFieldWindowFrame(QRect(100, 756, 300, 24), 286), QRect(100, 780, 300, 286));
}

TEST(TokenFieldTest, commasAndReturnMakeTokensAndTheKeyboardReachesTheChips)
{
    TokenField field;
    field.resize(300, 30);
    field.show();
    QLineEdit *editor = field.editor();
    editor->setFocus();

    // Two commas close two tokens; the blank after the second comma does not become part of the
    // text being typed.
    QTest::keyClicks(editor, u"alpha,beta, gamma"_s);
    EXPECT_EQ(field.tokens(), (QStringList{u"alpha"_s, u"beta"_s}));
    EXPECT_EQ(field.editText(), u"gamma"_s);
    // The value includes text that is not a token yet, so a caller reading it in the middle of an
    // edit loses nothing.
    EXPECT_EQ(field.objectValue(), (QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s}));
    EXPECT_EQ(field.stringValue(), u"alpha, beta, gamma"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(field.tokens(), (QStringList{u"alpha"_s, u"beta"_s, u"gamma"_s}));
    EXPECT_TRUE(field.editText().isEmpty());

    // From the start of the editor the chips take the arrows and the deleting keys.
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(field.selectedToken(), 2);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Left);
    // One press more than there are chips to the left: the selection goes from 2 to 1 to 0 and
    // stays there.
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(field.selectedToken(), 0) << "stops at the first chip";
    QTest::keyClick(editor, Qt::Key_Right);
    // Right moved the selection from 0 to 1, so this removes beta and leaves no chip selected.
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(field.tokens(), (QStringList{u"alpha"_s, u"gamma"_s}));
    EXPECT_EQ(field.selectedToken(), -1);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field.selectedToken(), 1) << "the first Backspace selects the last chip";
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field.tokens(), QStringList{u"alpha"_s});
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(field.selectedToken(), -1) << "Right past the last chip is back in the editor";

    // Typing while a chip is selected lets it go; Backspace in typed text deletes text.
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClicks(editor, u"de"_s);
    EXPECT_EQ(field.selectedToken(), -1);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(field.editText(), u"d"_s);
    EXPECT_EQ(field.tokens(), QStringList{u"alpha"_s});
}

TEST(TokenFieldTest, chipsWrapAndTheFieldGrows)
{
    TokenField field;
    field.setTokens({u"a rather long first token that does not fit"_s, u"b"_s, u"c"_s});
    // An empty field at the same width gives the height of a single line to compare with.
    const int oneLine = TokenField().heightForWidth(120);
    EXPECT_GT(field.heightForWidth(120), oneLine);
    // The field gets the height it asked for before the chip positions are read, as these depend
    // on its size.
    field.resize(120, field.heightForWidth(120));
    field.show();
    EXPECT_EQ(field.tokenRect(0).top(), 3) << "the wide first chip stays on the first line";
    EXPECT_GT(field.tokenRect(1).top(), field.tokenRect(0).top());
}

// A pick list with a search header's delegate, as the field editors hand one over.
class PickList final : public QWidget, public SearchRecorder, public SuggestionTokenFieldDelegate,
                       public SuggestionTextFieldDelegate
{
public:
    explicit PickList(int rows)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        list = new QListView(this);
        for (int i = 0; i < rows; ++i) {
            auto *item = new QStandardItem(u"Person %1"_s.arg(i));
            // The same 54 that the geometry assumes for a row, so a list of one row comes to 54 +
            // 16 = 70.
            item->setSizeHint(QSize(200, 54));
            model.appendRow(item);
        }
        list->setModel(&model);
        layout->addWidget(list);
    }

    // Returning null stands for a delegate with nothing to offer; the field must then leave the
    // window hidden.
    QWidget *suggestionsViewController() override { return offered ? this : nullptr; }
    void tokenFieldWillShowSuggestions(SuggestionTokenField *field) override
    {
        // Values are joined with a bar, so one event tells separate tokens from a single text that
        // contains blanks.
        events << u"tokens "_s + field->objectValue().join(u'|');
    }
    void textFieldWillShowSuggestions(SuggestionTextField *) override { events << u"text"_s; }
    QWidget *suggestionsViewController(SuggestionTextField *) override { return offered ? this : nullptr; }

    QListView *list = nullptr;
    QStandardItemModel model;
    bool offered = true;
};

// Two token fields in one active window, of which the first has a pick list and the second none.
// Moving the focus between them begins and ends an edit on the first.
class SuggestionTokenFieldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        first = new SuggestionTokenField(&window);
        second = new SuggestionTokenField(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addStretch();
        first->suggestionsDelegate = pickList.get();
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        // Without an active window setFocus gives no field the keyboard focus, and the edits in
        // these tests would not begin.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        second->editor()->setFocus(); // a field without suggestions
        ASSERT_FALSE(shared()->isVisible());
    }
    // The shared window lives on after the test. Its content is taken out here, while the pick
    // list still exists, so that the next test starts with an empty, hidden window.
    void TearDown() override
    {
        first->hideSuggestions();
        SuggestionWindow::shared()->setContentWidget(nullptr);
    }

    AutoDismissableWindow *shared() const { return SuggestionWindow::shared(); }

    // Owned by the fixture, although showing it gives it another parent for a while. Declared
    // before the window, it is destroyed after the fields that were given its address.
    std::unique_ptr<PickList> pickList = std::make_unique<PickList>(1);
    QWidget window;
    SuggestionTokenField *first = nullptr;
    SuggestionTokenField *second = nullptr;
};

// Follows one whole edit: focus and typing show the list, and moving the focus away hides it,
// empties the shared window and detaches it from the field's window.
TEST_F(SuggestionTokenFieldTest, editingShowsTheListUnderTheFieldAndEndingHidesIt)
{
    first->editor()->setFocus();
    QTest::keyClicks(first->editor(), u"jo"_s);
    ASSERT_TRUE(shared()->isVisible());
    EXPECT_EQ(shared()->contentWidget(), pickList.get());
    EXPECT_EQ(shared()->parentWindow(), &window) << "attached above the field's window";
    EXPECT_EQ(pickList->events.constLast(), u"tokens jo"_s);
    const QRect field(first->mapToGlobal(QPoint(0, 0)), first->size());
    // QRect's bottom() is the last row inside the rectangle, so the 1 steps just below the field
    // and the 3 is the gap. The height of 70 is one row.
    EXPECT_EQ(shared()->geometry(), QRect(field.left(), field.bottom() + 1 + 3, field.width() + 15, 70));
    EXPECT_EQ(first->lastStringValue, u"jo"_s);

    second->editor()->setFocus();
    EXPECT_FALSE(shared()->isVisible()) << "the edit ended";
    EXPECT_EQ(shared()->contentWidget(), nullptr);
    EXPECT_EQ(shared()->parentWindow(), nullptr);
}

TEST_F(SuggestionTokenFieldTest, keysDriveAPickListAndReturnClosesIt)
{
    second->editor()->setFocus();
    first->editor()->setFocus();
    ASSERT_TRUE(shared()->isVisible());
    // Drops what was recorded when the list was shown, so that the comparison below sees the keys
    // alone.
    pickList->events.clear();
    QTest::keyClick(first->editor(), Qt::Key_Down);
    // Shift is held here and for Return to show that the modifier does not keep these keys from
    // the list.
    QTest::keyClick(first->editor(), Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(first->editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(pickList->events, (QStringList{u"down"_s, u"up"_s, u"return"_s}));
    EXPECT_FALSE(shared()->isVisible());

    // Escape closes the list and leaves the text; the field keeps the focus.
    QTest::keyClicks(first->editor(), u"jo"_s);
    // Return closed the list above without ending the edit, so typing on brings it back.
    ASSERT_TRUE(shared()->isVisible());
    QTest::keyClick(first->editor(), Qt::Key_Escape);
    EXPECT_FALSE(shared()->isVisible());
    EXPECT_EQ(first->editor()->text(), u"jo"_s);
    EXPECT_TRUE(first->editor()->hasFocus());
}

TEST_F(SuggestionTokenFieldTest, toggleNotificationsAndAnotherFieldTakeTheWindow)
{
    first->toggleSuggestionAction();
    EXPECT_TRUE(shared()->isVisible());
    first->toggleSuggestionAction();
    EXPECT_FALSE(shared()->isVisible()) << "toggling twice shows and hides";

    first->showSuggestions();
    // The list has to be gone as soon as post returns, since nothing runs the event loop before
    // the check.
    NotificationCenter::defaultCenter().post(Notification::windowDidScroll);
    EXPECT_FALSE(shared()->isVisible());
    first->showSuggestions();
    NotificationCenter::defaultCenter().post(Notification::windowDidBecomeKey);
    EXPECT_FALSE(shared()->isVisible());

    // Another field showing its list takes the window over.
    first->showSuggestions();
    auto other = std::make_unique<PickList>(6);
    second->suggestionsDelegate = other.get();
    second->showSuggestions();
    EXPECT_EQ(shared()->contentWidget(), other.get());
    EXPECT_EQ(SuggestionWindow::listMetrics()->rowCount, 6);
    // Six rows would need 6 * 54 + 16 = 340, which is over the limit.
    EXPECT_EQ(shared()->height(), 315);
    EXPECT_EQ(pickList->parent(), nullptr) << "the first list was handed back";
    // Hidden while the other list is still alive, and so that the checks below are about the first
    // field alone.
    second->hideSuggestions();

    // The flag has to stop both ways of showing the list, the direct call and the toggle.
    first->isSuggestionsEnabled = false;
    first->showSuggestions();
    first->toggleSuggestionAction();
    EXPECT_FALSE(shared()->isVisible()) << "disabled suggestions never show";
    first->isSuggestionsEnabled = true;

    pickList->offered = false;
    first->showSuggestions();
    EXPECT_FALSE(shared()->isVisible()) << "no content, no window";
}

// The frame is worked out from the field's place on screen; a field that was not shown has none
// and answers with a null rectangle.
TEST_F(SuggestionTokenFieldTest, aFieldInNoShownWindowHasNoFrame)
{
    SuggestionTokenField loose;
    EXPECT_EQ(loose.suggestionWindowFrame(), QRect());
}

// While shown, the pick list is a child in the shared window, which is itself attached to the
// field's window. Destroying that window must not destroy the list, or the fixture's unique_ptr
// would delete it a second time.
TEST_F(SuggestionTokenFieldTest, theListOutlivesTheWindowItWasAttachedTo)
{
    auto *transient = new QWidget;
    auto *field = new SuggestionTokenField(transient);
    field->suggestionsDelegate = pickList.get();
    transient->show();
    field->showSuggestions();
    ASSERT_EQ(shared()->contentWidget(), pickList.get());
    delete transient;
    EXPECT_EQ(pickList->parent(), nullptr) << "the content is its delegate's, not the window's";
    EXPECT_NE(SuggestionWindow::shared(), nullptr);
}

TEST(SuggestionTokenFieldViewTest, theButtonFollowsHoverAndFocusAndGoesWithSuggestions)
{
    SuggestionTokenFieldView view;
    view.resize(300, 30);
    view.show();
    EXPECT_EQ(view.buttonOpacity(), 0.0);
    // The view learns of the focus from this notification, which carries the editor that received
    // it; no real focus change is needed here.
    NotificationCenter::defaultCenter().post(Notification::windowMakeFirstResponder, view.tokenField()->editor());
    // The button fades in, so its opacity is read after a wait.
    QTest::qWait(250);
    EXPECT_TRUE(view.tokenField()->isFirstResponder);
    EXPECT_DOUBLE_EQ(view.buttonOpacity(), 1.0);

    const int narrow = view.tokenField()->width();
    view.setSuggestionsEnabled(false);
    // Qt puts off a new layout until the event loop runs; activating it now makes the width below
    // current.
    view.layout()->activate();
    EXPECT_FALSE(view.suggestionsButton()->isVisible());
    EXPECT_FALSE(view.tokenField()->isSuggestionsEnabled);
    EXPECT_GT(view.tokenField()->width(), narrow) << "the field takes the full width";
}

TEST(SuggestionTextFieldTest, showsItsListRightUnderItself)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new SuggestionTextField(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addWidget(other);
    // With no rows the list is just the 16 around them, the height expected below.
    PickList list(0);
    field->suggestionsDelegate = &list;
    // The focus starts elsewhere, so that focusing the field later is a real change and shows the
    // list.
    other->setFocus();
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    field->setFocus();
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    ASSERT_TRUE(shared->isVisible());
    const QRect frame(field->mapToGlobal(QPoint(0, 0)), field->size());
    EXPECT_EQ(shared->geometry(), QRect(frame.left(), frame.bottom() + 1, frame.width(), 16)) << "no minimum height";
    EXPECT_EQ(shared->parentWindow(), nullptr) << "not attached";
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    // The first event is the "text" one recorded when the list was shown; the keys follow it.
    EXPECT_EQ(list.events.mid(1), (QStringList{u"down"_s, u"return"_s}));
    EXPECT_FALSE(shared->isVisible());
    EXPECT_TRUE(field->hasFocus());
}

TEST(UnderlinedTokenFieldTest, clickToEditAndEscape)
{
    UnderlinedTokenField field;
    field.resize(200, 30);
    field.show();
    field.setEditable(false);
    field.numberOfClicksToEdit = 2;
    QTest::mouseClick(field.editor(), Qt::LeftButton);
    EXPECT_FALSE(field.isEditable()) << "one click is not two";
    // The double click reaches the count of two set above, which the single click did not.
    QTest::mouseDClick(field.editor(), Qt::LeftButton);
    EXPECT_TRUE(field.isEditable());

    UnderlinedTokenField anyClick;
    anyClick.show();
    anyClick.setEditable(false);
    QTest::mouseClick(anyClick.editor(), Qt::LeftButton);
    EXPECT_TRUE(anyClick.isEditable()) << "0 means any click";

    int cancels = 0;
    QObject::connect(&field, &UnderlinedTokenField::underlinedTokenFieldDidCancel, [&] { ++cancels; });
    field.setTokens({u"a"_s});
    // A selected chip gives the field's own Escape handling something to clear, so that it can be
    // seen to run besides the signal.
    field.setSelectedToken(0);
    QTest::keyClick(field.editor(), Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(field.selectedToken(), -1) << "the field's own Escape handling ran too";
}

} // namespace
