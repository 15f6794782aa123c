/*
 * Checks a date field that can be empty, together with its clear button and its reports of change.
 * The fixture puts the field and a plain line edit in one active window, so that a test can move
 * the focus in and out. Focus drives most of the behaviour: it fills an empty field with a date
 * and brings up the clear button, and leaving it sends a report. The wheel test stands apart, as
 * it needs a scrolling form around the field.
 */
#include "UI/DeletableDatePicker.h"
#include "UI/DeletableDatePickerView.h"
#include "UI/NoBezelButton.h"
#include "UI/WheelNeedsFocus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

class DeletableDatePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        view = new DeletableDatePickerView(&window);
        other = new QLineEdit(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        picker = view->datePicker();
        // The picker starts hidden, and a hidden widget cannot take the focus.
        picker->show();
        window.show();
        window.activateWindow();
        // hasFocus() is true only in the active window, so the tests cannot run without it. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Gives the focus a known start outside the picker, so that a test's setFocus() on the
        // picker is a real change.
        other->setFocus();
    }

    // The colour of the inner line edit's text. An empty field hides its date by making this
    // colour fully transparent, so the alpha tells the two states apart.
    QColor textColour() const { return picker->findChild<QLineEdit *>()->palette().color(QPalette::Text); }

    QWidget window;
    DeletableDatePickerView *view = nullptr;
    DeletableDatePicker *picker = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(DeletableDatePickerTest, startsHiddenWithADate)
{
    DeletableDatePickerView fresh;
    EXPECT_TRUE(fresh.datePicker()->isHidden());
    EXPECT_TRUE(fresh.clearButton()->isHidden());
    EXPECT_FALSE(fresh.datePicker()->isEmpty());
}

TEST_F(DeletableDatePickerTest, clearingEmptiesTheFieldAndReports)
{
    QSignalSpy changed(picker, &DeletableDatePicker::datePickerValueDidChange);
    picker->setFocus();
    ASSERT_TRUE(picker->hasFocus());
    EXPECT_FALSE(view->clearButton()->isHidden());
    EXPECT_NE(textColour().alpha(), 0);

    QTest::mouseClick(view->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(picker->isEmpty());
    EXPECT_EQ(textColour().alpha(), 0) << "an empty field shows no text";
    EXPECT_TRUE(view->clearButton()->isHidden());
    EXPECT_FALSE(picker->hasFocus());
    EXPECT_EQ(changed.count(), 2) << "once giving up the focus, once for the clearing";

    // Clearing a field without the focus reports once.
    picker->setEmpty(false);
    // setEmpty(false) sends no report, so the step from 2 to 3 comes from clear() alone.
    picker->clear();
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(DeletableDatePickerTest, focusMakesAnEmptyFieldHoldADateAgain)
{
    picker->setEmpty(true);
    QSignalSpy changed(picker, &DeletableDatePicker::datePickerValueDidChange);
    picker->setFocus();
    EXPECT_FALSE(picker->isEmpty());
    EXPECT_FALSE(view->clearButton()->isHidden());
    EXPECT_NE(textColour().alpha(), 0);
    // Getting a date by focus alone is no choice of the user's, so it is not reported.
    EXPECT_EQ(changed.count(), 0);

    other->setFocus();
    EXPECT_EQ(changed.count(), 1) << "leaving reports once";
}

TEST_F(DeletableDatePickerTest, returnReportsAndGoesNoFurther)
{
    picker->setFocus();
    const QDateTime before = picker->dateTime();
    QSignalSpy changed(picker, &DeletableDatePicker::datePickerValueDidChange);
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(changed.count(), 1);
    // Stepping the date with a key sends no report of its own; the count stays at the 1 from
    // Return.
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_NE(picker->dateTime(), before) << "other keys reach the field";
    EXPECT_EQ(changed.count(), 1);
}

// A form scrolled with the wheel over an empty date field scrolls on and leaves the field
// empty; once the field has the focus the wheel steps its date.
TEST(DeletableDatePickerWheelTest, theWheelStepsOnlyAFocusedField)
{
    WheelNeedsFocus::install();
    QScrollArea area;
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *view = new DeletableDatePickerView;
    auto *other = new QLineEdit;
    layout->addWidget(other);
    // With 400 above the field it is still inside the 500 high area, and the 800 below make the
    // form taller than the area, so there is something to scroll.
    layout->addSpacing(400);
    layout->addWidget(view);
    layout->addSpacing(800);
    area.setWidget(form);
    area.setWidgetResizable(true);
    area.resize(300, 500);
    DeletableDatePicker *picker = view->datePicker();
    picker->show();
    picker->setEmpty(true);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    other->setFocus();
    QSignalSpy changed(picker, &DeletableDatePicker::datePickerValueDidChange);
    // An empty field still has a date underneath, and a wheel turn must not change that one unseen
    // either.
    const QDateTime before = picker->dateTime();
    // Turns the wheel over the middle of the field and tells whether the event was taken.
    // sendEvent() delivers at once, so the flag can be read straight after.
    const auto turn = [&] {
        const QPointF at = picker->rect().center();
        QWheelEvent wheel(at, picker->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
        return wheel.isAccepted();
    };

    // Left unaccepted, the wheel goes on to the scroll area (for the window system's events).
    EXPECT_FALSE(turn()) << "the form scrolls";
    EXPECT_FALSE(picker->hasFocus());
    EXPECT_TRUE(picker->isEmpty());
    EXPECT_EQ(picker->dateTime(), before);
    // If the wheel had given the field the focus, this would take it away and cause a report,
    // which the count below would show.
    other->setFocus();
    EXPECT_EQ(changed.count(), 0) << "no date was chosen";

    picker->setFocus();
    EXPECT_TRUE(turn());
    EXPECT_NE(picker->dateTime(), before);
}

} // namespace
