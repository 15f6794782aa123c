/*
 * Drives the add worklog dialog through its form and its presenter and checks both ends: the
 * request recorded by the session and the calls reported to the host. A shown form keeps the issue
 * it was opened on, and the presenter lets one request run at a time. Sending is immediate, so
 * requests can be counted right after a click, while the answer needs the event loop, hence
 * waitFor() before looking at the outcome. Success empties the form; a refusal keeps what was
 * typed so that it can be sent again.
 */
#include "DialogTestSupport.h"

#include "Modules/AddWorklog/AddWorklogPresenter.h"
#include "Modules/AddWorklog/Views/AddWorklogView.h"
#include "Modules/AddWorklog/Views/AddWorklogViewController.h"
#include "Modules/AddWorklog/Views/AddWorklogWireframe.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QDateTimeEdit>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

class AddWorklogTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp() ends just that function; this wrapper stops here
        // too, before a missing client is used.
        ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
        presenter = AddWorklogWireframe::createModule(client);
        presenter->setDelegate(host);
        controller = qobject_cast<AddWorklogViewController *>(presenter->viewControllerObject());
        ASSERT_NE(controller, nullptr);
        form = controller->rootView();
    }
    void TearDown() override
    {
        // The module goes first: the base TearDown() then runs the deferred deletes of its view
        // controller and drops the client and the store.
        presenter.reset();
        DialogTest::TearDown();
    }

    // isVisible() is false as long as the form itself is not shown, so tests that use this call
    // form->show() first.
    bool isSpinning() const { return form->progressIndicator()->isVisible(); }
    bool isEnabled() const { return form->addWorklogButton()->isEnabled(); }

    std::shared_ptr<AddWorklogPresenterProtocol> presenter;
    AddWorklogViewController *controller = nullptr;
    AddWorklogView *form = nullptr;
};

TEST_F(AddWorklogTest, postsTheStartInGMTTheDescriptionEvenEmptyAndTheTimeSpentAsTyped)
{
    // The zone is 7200 seconds, two hours, ahead of UTC, so 09:30:15.250 must be sent as
    // 07:30:15.250.
    const QDateTime nineThirtyInAZoneTwoHoursAhead(QDate(2024, 3, 5), QTime(9, 30, 15, 250), QTimeZone(7200));
    presenter->addWorklog(u"1h 30m "_s, nineThirtyInAZoneTwoHoursAhead, QString());

    ASSERT_EQ(session->count(), 1);
    const RecordingSession::Recorded sent = session->last();
    EXPECT_EQ(sent.request.httpMethod, "POST");
    EXPECT_EQ(sent.request.url, QUrl(u"https://jira.example.com/rest/api/2/issue/ABC-1/worklog"_s));
    // Compares the whole object: "comment" has to be there though empty, and the blank after "30m"
    // stays.
    EXPECT_EQ(body(sent),
        (QJsonObject { { u"started"_s, u"2024-03-05T07:30:15.250+0000"_s }, { u"comment"_s, u""_s },
            { u"timeSpent"_s, u"1h 30m "_s } }));
}

TEST_F(AddWorklogTest, theButtonFollowsTheLastEditAndStaysOffWhileTheWorkLogIsSent)
{
    form->show();
    EXPECT_FALSE(isEnabled());
    EXPECT_FALSE(isSpinning());

    QTest::keyClicks(form->timeSpentTextField(), u"1h 30m"_s);
    EXPECT_TRUE(isEnabled());
    EXPECT_TRUE(form->timeSpentHint()->isHidden());
    QTest::keyClicks(form->timeSpentTextField(), u"x"_s);
    EXPECT_FALSE(isEnabled()) << "1h 30mx";
    EXPECT_FALSE(form->timeSpentHint()->isHidden()) << "it says why";
    QTest::keyClick(form->timeSpentTextField(), Qt::Key_Backspace);
    EXPECT_TRUE(isEnabled());
    EXPECT_TRUE(form->timeSpentHint()->isHidden());
    QTest::keyClicks(form->descriptionTextView(), u"Review"_s);

    // The form was opened on ABC-1; the detail has moved on to ABC-2 since.
    host->shown = second;
    QTest::mouseClick(form->addWorklogButton(), Qt::LeftButton);
    EXPECT_TRUE(isSpinning());
    EXPECT_FALSE(isEnabled());
    // Typing and sending again while the request runs change nothing: one at a time.
    QTest::keyClicks(form->timeSpentTextField(), u" 2m"_s);
    EXPECT_TRUE(isSpinning());
    EXPECT_FALSE(isEnabled());
    // Calls the presenter directly, past the disabled button, so the rule of one request at a time
    // has to hold in the presenter itself.
    presenter->addWorklog(u"2m"_s, QDateTime::currentDateTime(), QString());
    ASSERT_EQ(session->count(), 1);
    EXPECT_EQ(session->last().request.url.path(), u"/rest/api/2/issue/ABC-1/worklog"_s);
    EXPECT_EQ(body(session->last()).value(u"comment"_s).toString(), u"Review"_s);

    ASSERT_TRUE(waitFor([this] { return !host->calls.isEmpty(); }));
    EXPECT_EQ(host->calls, QStringList { u"logged ABC-1"_s });
    EXPECT_FALSE(isSpinning());
    EXPECT_FALSE(isEnabled());
    EXPECT_TRUE(form->timeSpentTextField()->text().isEmpty());
    EXPECT_TRUE(form->descriptionTextView()->toPlainText().isEmpty());
    EXPECT_LE(form->startTimeDatePicker()->dateTime().secsTo(QDateTime::currentDateTime()), 5);

    // Opened again, it logs on the issue shown now.
    form->hide();
    form->show();
    QTest::keyClicks(form->timeSpentTextField(), u"2h"_s);
    QTest::keyClick(form->timeSpentTextField(), Qt::Key_Return);
    ASSERT_EQ(session->count(), 2);
    EXPECT_EQ(session->last().request.url.path(), u"/rest/api/2/issue/ABC-2/worklog"_s);
}

TEST_F(AddWorklogTest, aRefusedWorkLogKeepsTheFormAndTurnsTheButtonOnAgain)
{
    session->enqueue(
        RecordingSession::http(400, R"({"errorMessages":["You cannot log work on a closed issue."]})"));
    form->show();
    QTest::keyClicks(form->timeSpentTextField(), u"3h"_s);
    QTest::keyClicks(form->descriptionTextView(), u"Pairing"_s);
    const QDateTime started = form->startTimeDatePicker()->dateTime();
    QTest::mouseClick(form->addWorklogButton(), Qt::LeftButton);

    ASSERT_TRUE(waitFor([this] { return !host->calls.isEmpty(); }));
    // The server's own text from "errorMessages" reaches the host as the error's title.
    EXPECT_EQ(host->calls, QStringList { u"failed You cannot log work on a closed issue."_s });
    EXPECT_TRUE(isEnabled());
    EXPECT_FALSE(isSpinning());
    EXPECT_EQ(form->timeSpentTextField()->text(), u"3h"_s);
    EXPECT_EQ(form->descriptionTextView()->toPlainText(), u"Pairing"_s);
    EXPECT_EQ(form->startTimeDatePicker()->dateTime(), started);
}

TEST_F(AddWorklogTest, withoutAnIssueOrItsKeyNothingIsSent)
{
    host->shown = nullptr;
    form->show();
    QTest::keyClicks(form->timeSpentTextField(), u"1h"_s);
    QTest::mouseClick(form->addWorklogButton(), Qt::LeftButton);
    second->setKey(QString());
    host->shown = second;
    // First there was no issue at all, now there is one without a key; the count below covers both
    // attempts.
    presenter->addWorklog(u"1h"_s, QDateTime::currentDateTime(), QString());
    EXPECT_EQ(session->count(), 0);
    // With nothing sent, no answer would ever turn the button on again, so it must not stay
    // switched off.
    EXPECT_TRUE(isEnabled());
    EXPECT_FALSE(isSpinning());
}

} // namespace
