// A field editor on screen: its keys, its identifiers, its value in the token field or the
// date picker, and its three layouts.
#include "ContrastRatio.h"
#include "CustomFieldInputTestSupport.h"
#include "ScreenshotGallery.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputView.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"
#include "Modules/List/ListArrayController.h"
#include "UI/Appearance.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/DeletableDatePicker.h"
#include "UI/DeletableDatePickerView.h"
#include "UI/NoBezelButton.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionTokenFieldView.h"
#include "UI/SuggestionWindow.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <ctime>

using namespace Qt::StringLiterals;

namespace {

using namespace CustomFieldInputTesting;

// Real editor modules in one window, over the fixture's store and fake client. All of them report
// to the same delegate, so its values are those of whichever field acted last.
class CustomFieldInputViewTest : public FieldStoreTest
{
protected:
    void SetUp() override
    {
        // The rest of the set-up uses the client of the base fixture, so a fatal failure there has
        // to stop this function as well.
        ASSERT_NO_FATAL_FAILURE(FieldStoreTest::SetUp());
        m_layout = new QVBoxLayout(&window);
        window.resize(360, 400);
        // Whatever is typed, the answer holds the same two rows, ux and desktop, and tests can
        // count on row 1 being desktop.
        client->handle(u"autocomplete"_s, [](const FakeJiraClient::Call &) {
            return FakeJiraClient::Answer {
                QByteArrayLiteral(R"({"suggestions": [{"label": "ux"}, {"label": "desktop"}]})"), 200, std::nullopt
            };
        });
    }
    // The suggestion window is shared by the whole process, so it is closed and detached before
    // the editors whose list it may show are let go. Objects waiting for deleteLater are then
    // deleted by hand, as no event loop runs between tests to do it.
    void TearDown() override
    {
        SuggestionWindow::shared()->dismiss();
        SuggestionWindow::shared()->detach();
        editors.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Adds the editor of a field to the window. Its presenter goes to the end of the list, so
    // editors.constLast() means the field placed last, which the tests use to reach its list or
    // set its style.
    CustomFieldInputViewController *place(const QString &key)
    {
        auto made = CustomFieldInputWireframe::createModule(field(key), issue, client);
        EXPECT_TRUE(made.ok());
        editors.append(made.value());
        made.value()->setDelegate(delegate);
        delegate->issue = issue;
        auto *controller = qobject_cast<CustomFieldInputViewController *>(made.value()->viewControllerObject());
        m_layout->addWidget(controller);
        return controller;
    }
    void showWindow()
    {
        window.show();
        // The keyboard focus follows the active window, so tests that type have to wait until this
        // one is active.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    AutoDismissableWindow *suggestions() const { return SuggestionWindow::shared(); }

    QWidget window;
    // Keeps the presenters alive for the length of a test, while place() hands out just a plain
    // pointer to the controller.
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;

private:
    QVBoxLayout *m_layout = nullptr;
};

TEST_F(CustomFieldInputViewTest, downOpensTheListAndMovesInItReturnPicksOrReports)
{
    CustomFieldInputViewController *notes = place(u"customfield_10013"_s);
    CustomFieldInputViewController *labels = place(u"labels"_s);
    showWindow();

    // One typed value: no list, Return reports the text, commas and all.
    QLineEdit *text = notes->tokenField()->editor();
    text->setFocus();
    QTest::keyClicks(text, u"Fix a, b"_s);
    // This field has no suggestions, so Down has nothing to open.
    QTest::keyClick(text, Qt::Key_Down);
    EXPECT_FALSE(suggestions()->isVisible());
    QTest::keyClick(text, Qt::Key_Return);
    // Exactly one report: the typing itself sent none, Return did.
    ASSERT_EQ(delegate->values.size(), 1);
    EXPECT_EQ(delegate->values.constLast(), QVariant(u"Fix a, b"_s));
    EXPECT_EQ(notes->tokenField()->editText(), u"Fix a, b"_s);

    // Free values with suggestions: the list opens under the field as it takes the keyboard.
    QLineEdit *tokens = labels->tokenField()->editor();
    tokens->setFocus();
    ASSERT_TRUE(suggestions()->isVisible());
    // The labels were placed last, so this is their list and not that of the notes.
    ListPresenterProtocol *list = editors.constLast()->listPresenter();
    EXPECT_EQ(suggestions()->contentWidget(), list->viewControllerObject());
    // The rows come with the answer to the request, so the count is polled instead of read once.
    QTRY_COMPARE(list->arrayController()->rowCount(), 2);
    QTest::keyClick(tokens, Qt::Key_Down);
    // One press of Down leads to row 1, so row 0 was already selected when the list filled.
    EXPECT_EQ(list->arrayController()->selectionIndex(), 1);
    QTest::keyClick(tokens, Qt::Key_Up);
    // Up went back to row 0 and this goes to row 1 again, so Return picks "desktop".
    QTest::keyClick(tokens, Qt::Key_Down);
    QTest::keyClick(tokens, Qt::Key_Return);
    EXPECT_FALSE(suggestions()->isVisible()) << "a pick closes the list";
    EXPECT_EQ(labels->tokenField()->tokens(), QStringList { u"desktop"_s });
    EXPECT_EQ(delegate->values.constLast(), QVariant(QStringList { u"desktop"_s }));
    // The next report has the same value as the last one, so only the count can show that it was
    // sent.
    const qsizetype reported = delegate->values.size();

    // Without the list, Return reports the value and Down opens the list again.
    QTest::keyClick(tokens, Qt::Key_Return);
    EXPECT_EQ(delegate->values.size(), reported + 1);
    EXPECT_EQ(delegate->values.constLast(), QVariant(QStringList { u"desktop"_s }));
    QTest::keyClick(tokens, Qt::Key_Down);
    EXPECT_TRUE(suggestions()->isVisible());
    EXPECT_GT(delegate->beganEditing, 0) << "typing told the owner";
}

TEST_F(CustomFieldInputViewTest, identifiersNameTheFieldByItsTitle)
{
    CustomFieldInputViewController *due = place(u"duedate"_s);
    showWindow();
    // The name is the title with its space turned into a dot and its colon kept: "Due date:" gives
    // "Due.date:". A changed title therefore changes every identifier checked here.
    EXPECT_EQ(due->tokenField()->objectName(), u"CustomFieldInputView.tokenField.Due.date:"_s);
    EXPECT_EQ(due->rootView()->valueTokenField()->suggestionsButton()->objectName(),
        u"CustomFieldInputView.suggestionsButton.Due.date:"_s);
    ASSERT_NE(due->datePicker(), nullptr);
    EXPECT_EQ(due->datePicker()->objectName(), u"CustomFieldInputView.datePicker.Due.date:"_s);
    EXPECT_EQ(due->rootView()->datePickerView()->clearButton()->objectName(),
        u"CustomFieldInputView.datePicker.clearButton.Due.date:"_s);
    EXPECT_EQ(due->rootView()->titleTextField()->text(), u"Due date:"_s);
}

TEST_F(CustomFieldInputViewTest, theFieldThatTakesTheFocusIsNamedByItsLabelAndTellsItsChipsAndWhetherItIsRequired)
{
    CustomFieldInputViewController *severity = place(u"customfield_10023"_s);
    CustomFieldInputViewController *labels = place(u"labels"_s);
    showWindow();
    // The chips are set directly, without typing, and the description still has to follow them.
    labels->tokenField()->setTokens({ u"ux"_s, u"desktop"_s });

    const struct
    {
        CustomFieldInputViewController *field;
        const char *label, *name, *description;
    } cases[] = {
        { severity, "Severity*:", "Severity", "required" },
        { labels, "Labels:", "Labels", "ux, desktop" },
    };
    // The star and the colon of "Severity*:" are for the eye. The spoken name is "Severity", and
    // the star comes back as the description "required".
    for (const auto &c : cases) {
        QLabel *title = c.field->rootView()->titleTextField();
        ASSERT_EQ(title->text(), QString::fromUtf8(c.label));
        // Asked of the inner line edit, since that is the widget which takes the keyboard.
        QAccessibleInterface *editor = QAccessible::queryAccessibleInterface(c.field->tokenField()->editor());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->role(), QAccessible::EditableText) << c.label;
        EXPECT_EQ(editor->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.label;
        EXPECT_EQ(editor->text(QAccessible::Description), QString::fromUtf8(c.description)) << c.label;
        // The label is the label of the field that takes the focus.
        const auto related = QAccessible::queryAccessibleInterface(title)->relations(QAccessible::Labelled);
        ASSERT_EQ(related.size(), 1) << c.label;
        // Qt keeps one accessible interface per object, so comparing the pointers tells whether
        // both are the same editor.
        EXPECT_EQ(related.first().first, editor) << c.label;
    }
    // A chip taken away is no longer told.
    labels->tokenField()->setTokens({ u"ux"_s });
    EXPECT_EQ(QAccessible::queryAccessibleInterface(labels->tokenField()->editor())->text(QAccessible::Description),
        u"ux"_s);
}

TEST_F(CustomFieldInputViewTest, aDateFieldEditsItsDayInADatePicker)
{
    // Without a date the picker opens empty and reads as emptied.
    CustomFieldInputViewController *due = place(u"duedate"_s);
    // The picker is looked at before the window is shown, so the view has to be loaded by hand.
    due->loadViewIfNeeded();
    EXPECT_TRUE(due->datePicker()->isEmpty());
    EXPECT_TRUE(CustomFieldInputValue::isEmptyDate(due->currentValue()));
    showWindow();
    EXPECT_TRUE(due->datePicker()->isVisible());
    EXPECT_FALSE(due->tokenField()->isVisible());
    DeletableDatePickerView *pickerView = due->rootView()->datePickerView();
    // Entering the mode it is already in must keep the picker, or a date chosen in it would go
    // with the old one.
    due->setInputMode(CustomFieldInputInputMode::dateField(CustomFieldInputInputMode::yearMonthDay));
    EXPECT_EQ(due->rootView()->datePickerView(), pickerView) << "made once";

    // The stored day shows as that day wherever the user is, and is sent as that day.
    const QByteArray zone = qgetenv("TZ");
    // TZ belongs to the whole process and is put back at the end. The C library takes up the new
    // value with tzset, so both changes are followed by that call.
    qputenv("TZ", "Pacific/Honolulu");
    tzset();
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc());
    // Honolulu is ten hours behind UTC, so midnight on 5 March is 14:00 on 4 March there. This
    // also proves that the new zone took effect, without which the next checks would show nothing.
    ASSERT_EQ(day.toLocalTime().date(), QDate(2024, 3, 4)) << "in Honolulu that moment is the day before";
    issue->setDueDate(day);
    // A second editor, because the first was loaded while the issue had no due date.
    CustomFieldInputViewController *set = place(u"duedate"_s);
    set->loadViewIfNeeded();
    EXPECT_EQ(set->datePicker()->date(), QDate(2024, 3, 5));
    set->datePicker()->setDate(QDate(2024, 3, 9));
    // Emitted by hand, in place of a user picking the day in the calendar.
    emit set->datePicker()->datePickerValueDidChange(set->datePicker());
    EXPECT_EQ(delegate->values.constLast(), QVariant(u"2024-03-09"_s));
    set->datePicker()->clear();
    EXPECT_TRUE(CustomFieldInputValue::isCleared(delegate->values.constLast()));
    // qgetenv gives a null array for a variable that was not set, which has to be removed again
    // and not left behind as an empty one.
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST_F(CustomFieldInputViewTest, tokensAreKeptOnceAndCheckedByTheEditor)
{
    CustomFieldInputViewController *labels = place(u"labels"_s);
    CustomFieldInputViewController *platforms = place(u"customfield_10019"_s);
    showWindow();
    // The second "a" stays in the field until the value is checked; the check then keeps the first
    // of the two and still succeeds.
    labels->tokenField()->setTokens({ u"a"_s, u"b"_s, u"a"_s });
    EXPECT_TRUE(labels->revalidateTokenFieldValue());
    EXPECT_EQ(labels->tokenField()->tokens(), (QStringList { u"a"_s, u"b"_s }));
    labels->addToken(u"b"_s);
    EXPECT_EQ(labels->tokenField()->tokens(), (QStringList { u"a"_s, u"b"_s }));

    // A token that names no option makes the check fail and is also taken out of the field.
    platforms->tokenField()->setTokens({ u"Solaris"_s });
    EXPECT_FALSE(platforms->revalidateTokenFieldValue()) << "no such option";
    EXPECT_TRUE(platforms->tokenField()->tokens().isEmpty());
    // Typed tokens that name no option are not taken.
    QLineEdit *editor = platforms->tokenField()->editor();
    editor->setFocus();
    // Each comma ends a token, so "linux" and "beos" are judged one by one and the second is
    // dropped without harm to the first.
    QTest::keyClicks(editor, u"linux,beos,"_s);
    EXPECT_EQ(platforms->tokenField()->tokens(), QStringList { u"linux"_s });
}

TEST_F(CustomFieldInputViewTest, theThreeLayouts)
{
    CustomFieldInputViewController *severity = place(u"customfield_10023"_s);
    // The style goes to the presenter of the field just placed, so it has to be set before the
    // next call of place().
    editors.constLast()->setStyle(CustomFieldInputStyle::placeholder(true));
    CustomFieldInputViewController *area = place(u"customfield_10003"_s);
    editors.constLast()->setStyle(
        CustomFieldInputStyle::leftLabel(CustomFieldInputStyle::LabelColor::textPrimary, 13, false));
    CustomFieldInputViewController *notes = place(u"customfield_10013"_s);
    showWindow();

    CustomFieldInputView *placeholder = severity->rootView();
    EXPECT_FALSE(placeholder->titleTextField()->isVisible());
    // With the title hidden, the placeholder is what names the field, and it keeps the star of a
    // required one.
    EXPECT_EQ(severity->tokenField()->placeholderText(), u"Severity*"_s);
    EXPECT_FALSE(placeholder->underlineView()->isVisible());
    EXPECT_EQ(placeholder->valueTokenField()->y(), 0) << "the value at the top";

    CustomFieldInputView *left = area->rootView();
    EXPECT_EQ(left->underlineView()->x(), left->valueTokenField()->x()) << "the line under the value only";
    EXPECT_GT(left->valueTokenField()->x(), left->titleTextField()->geometry().right());
    // The title stands level with the text typed beside it.
    const QLabel *title = left->titleTextField();
    // The middle of the title's first line of text, not of the label, which may be taller than its
    // text.
    const int titleMiddle = title->y() + title->contentsRect().top() + title->fontMetrics().height() / 2;
    const QLineEdit *typed = area->tokenField()->editor();
    // The line edit sits deeper in the view, so its middle is mapped to the coordinates the title
    // uses. Two pixels of difference are allowed for rounding and font metrics.
    const int typedMiddle = typed->mapTo(left, QPoint(0, typed->height() / 2)).y();
    EXPECT_LE(std::abs(titleMiddle - typedMiddle), 2) << titleMiddle << " beside " << typedMiddle;

    CustomFieldInputView *top = notes->rootView();
    EXPECT_GT(top->valueTokenField()->y(), top->titleTextField()->geometry().bottom());
    EXPECT_EQ(top->underlineView()->x(), 0);
    EXPECT_EQ(notes->tokenField()->tokenStyle(), TokenField::TokenStyle::plainText) << "one value reads as text";
    // Unlike the notes, the area holds a chosen option, which is drawn as a chip.
    EXPECT_EQ(area->tokenField()->tokenStyle(), TokenField::TokenStyle::rounded);
}

// A value that cannot be edited (the created date of the detail) is greyed, and stays
// readable: the palette's disabled text was under 2 to 1 on the white.
TEST_F(CustomFieldInputViewTest, aValueThatCannotBeEditedIsGreyButReadable)
{
    QPalette palette = ScreenshotGallery::lightPalette();
    // By the WCAG formula this grey reaches about 1.9 to 1 on white, so a field that took the
    // palette's disabled colour would fail the contrast check below.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(190, 190, 190));
    // A host of its own passes the changed palette down to the editor and leaves the shared window
    // alone.
    QWidget host;
    host.setPalette(palette);
    editors.append(CustomFieldInputWireframe::createPlainModule(u"Created"_s, u"1 Dec 2026, 09:30:00"_s, client));
    auto *created = qobject_cast<CustomFieldInputViewController *>(editors.constLast()->viewControllerObject());
    ASSERT_NE(created, nullptr);
    (new QVBoxLayout(&host))->addWidget(created);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ASSERT_EQ(created->tokenField()->stringValue(), u"1 Dec 2026, 09:30:00"_s);
    const QColor text = created->tokenField()->textColor();
    EXPECT_EQ(text, Appearance::color(Appearance::Color::textSecondary, created->palette()));
    EXPECT_GE(contrastOn(text, Qt::white), 3.5);
}

} // namespace
