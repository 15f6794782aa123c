/*
 * Tests the message sheets a window shows for notices and errors. The fixture provides a shown
 * main window with a content widget; the cases pass that widget to AlertSheet, which finds the
 * window to attach to, and then click the buttons of the returned box. They check that a window
 * takes one sheet at a time, that the keyboard stays with the sheet, that a widget without a shown
 * window gets nothing, and that the contact button opens a mail. After a click the event loop gets
 * a turn before the results are read.
 */
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Support/ZuvoDataKitError.h"
#include "UI/AlertSheet.h"
#include "UI/SheetKeepsTheKeys.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMainWindow>
#include <QMessageBox>
#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class AlertSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        // A sheet needs a shown window, and showing is asynchronous on some platforms. If the
        // window does not appear, the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        content = new QWidget(&window);
        // The window takes ownership, so the raw pointer needs no delete and is valid as long as
        // the window.
        window.setCentralWidget(content);
    }

    QAbstractButton *button(QMessageBox *box, const QString &name)
    {
        // Looks the button up by object name, which stays the same when the label is translated.
        // The result is null if there is none.
        return box->findChild<QAbstractButton *>(name);
    }

    QMainWindow window;
    QWidget *content = nullptr;
};

TEST_F(AlertSheetTest, aWindowShowsOneSheetAndDropsTheRest)
{
    int completions = 0;
    QMessageBox *first = AlertSheet::showAlert(content, u"Saved"_s, u"All done."_s, [&] { ++completions; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->text(), u"Saved"_s);
    EXPECT_EQ(first->informativeText(), u"All done."_s);
    EXPECT_TRUE(AlertSheet::hasSheet(content));

    // A null result means that the request was dropped, not queued: after the first sheet is
    // closed, no other one takes its place.
    EXPECT_EQ(AlertSheet::showError(content, ZuvoDataKitError::empty()), nullptr);
    // Adds 10 instead of 1, so a wrongly run completion of the dropped sheet would show in the
    // total.
    EXPECT_EQ(AlertSheet::showAlert(content, u"Again"_s, QString(), [&] { completions += 10; }), nullptr);
    EXPECT_EQ(window.findChildren<QMessageBox *>().size(), 1);

    first->buttons().constFirst()->click();
    QTest::qWait(0);
    EXPECT_EQ(completions, 1) << "the shown sheet's completion ran once, the dropped one never";
    EXPECT_FALSE(AlertSheet::hasSheet(content));
    EXPECT_NE(AlertSheet::showAlert(content, u"Next"_s, QString()), nullptr) << "the window takes a sheet again";
}

// A click on the window under a sheet makes that window active: the sheet takes the
// activation back, so that Return and Escape still answer it.
TEST_F(AlertSheetTest, theWindowUnderASheetHandsTheKeysToIt)
{
    SheetKeepsTheKeys::install();
    QMessageBox *sheet = AlertSheet::showAlert(content, u"Could not open"_s, u"No program opened it."_s);
    ASSERT_NE(sheet, nullptr);
    // Waits for the sheet's first activation. Otherwise a late one could arrive after
    // activateWindow below and look like the activation being handed back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == sheet; }, 1000))
        << "active: " << (QApplication::activeWindow() ? qPrintable(QApplication::activeWindow()->objectName()) : "none");
    // Sends Escape where a real key press would go, to the focus widget; the sheet is only the
    // fallback when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->isVisible(); }, 1000)) << "Escape answered the sheet";

    // With no sheet the window keeps its activation.
    QWidget other;
    other.show();
    // Another window must be active first, so that activating the main window is a real change and
    // not a state left from before.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST_F(AlertSheetTest, aWidgetOutsideAShownWindowShowsNothing)
{
    // Not shown and without a parent, so there is no visible window to attach a sheet to.
    QWidget loose;
    bool completed = false;
    EXPECT_EQ(AlertSheet::showAlert(&loose, u"T"_s, u"M"_s, [&] { completed = true; }), nullptr);
    EXPECT_EQ(AlertSheet::showError(&loose, ZuvoDataKitError::coreData()), nullptr);
    EXPECT_EQ(AlertSheet::showAlert(nullptr, u"T"_s, u"M"_s), nullptr);
    // Gives a completion that was put off until the event loop the chance to run, so that the
    // check below would notice it.
    QTest::qWait(0);
    EXPECT_FALSE(completed);
}

TEST_F(AlertSheetTest, errorSheetsShowTheErrorAndTheSecondButtonWritesToSupport)
{
    registerDefaultSettings(Settings::standard(), true);
    // Records the mailto URLs that get opened, so the test can tell which button leads to a mail.
    UrlRecorder mail({u"mailto"_s});

    QMessageBox *sheet = AlertSheet::showError(content, ZuvoDataKitError::custom(u"No board"_s, u"It was deleted."_s));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->icon(), QMessageBox::Warning);
    EXPECT_EQ(sheet->text(), u"No board"_s);
    EXPECT_EQ(sheet->informativeText(), u"It was deleted."_s);
    ASSERT_NE(button(sheet, u"ErrorHandler_OK"_s), nullptr);
    EXPECT_EQ(button(sheet, u"ErrorHandler_OK"_s)->text(), u"OK"_s) << "a text, never the raw key";
    button(sheet, u"ErrorHandler_OK"_s)->click();
    QTest::qWait(0);
    // OK only closes the sheet; the contact button, tested next, closes it and opens the mail too.
    EXPECT_TRUE(mail.opened.isEmpty());
    EXPECT_FALSE(AlertSheet::hasSheet(content));

    sheet = AlertSheet::showError(content, ZuvoDataKitError::coreData());
    ASSERT_NE(sheet, nullptr);
    // An error without a title of its own gets the default title, with its description as the
    // smaller text below.
    EXPECT_EQ(sheet->text(), ZuvoDataKitError::defaultTitle());
    EXPECT_EQ(sheet->informativeText(), ZuvoDataKitError::coreData().description());
    button(sheet, u"ErrorHandler_contact_us"_s)->click();
    QTest::qWait(0);
    ASSERT_EQ(mail.opened.size(), 1);
    // Compared in encoded form, since a space in the subject has to reach the mail program as %20.
    EXPECT_EQ(mail.opened.first().toString(QUrl::FullyEncoded),
              u"mailto:support@zuvo.invalid?subject=I%20think%20something%20went%20wrong...&body=Hi,"_s);
    EXPECT_FALSE(AlertSheet::hasSheet(content));

    // The address is read from the settings whenever the URL is built, so a changed value counts
    // at once.
    Settings::standard().setValue(AlertSheet::supportAddressKey, u"help@example.org"_s);
    EXPECT_TRUE(AlertSheet::contactMailURL().toString().startsWith(u"mailto:help@example.org?"_s));
    // The settings object is shared, so the value is taken out again to keep it from other tests.
    Settings::standard().remove(AlertSheet::supportAddressKey);
}

} // namespace
