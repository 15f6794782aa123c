/*
 * Types estimates into the real set-estimate form and checks the request that leaves it and the
 * state the form is left in. Input goes through the text fields and the button or the Return key,
 * the presenter sends it through the base fixture's client, and the recording session keeps the
 * request and plays back a queued answer. The host notes how each update ended. Queue an answer
 * before submitting when a test depends on the outcome.
 */
#include "../AddWorklog/DialogTestSupport.h"

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimatePresenter.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Holds the module by its presenter; the controller and the form are plain pointers into it that
// the fixture never deletes.
class TimeTrackingSetEstimateTest : public DialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
        presenter = TimeTrackingSetEstimateWireframe::createModule(client);
        presenter->setDelegate(host);
        // The presenter gives its controller as a plain QObject; the cast is null for another
        // class, and the assertion stops before the form is reached through it.
        controller = qobject_cast<TimeTrackingSetEstimateViewController *>(presenter->viewControllerObject());
        ASSERT_NE(controller, nullptr);
        form = controller->rootView();
        // The form must be shown, since isSpinning relies on isVisible, which is false for a child
        // of a hidden window whatever its own state.
        form->show();
    }
    void TearDown() override
    {
        // The module is let go before the base fixture takes away the client and the host it uses.
        presenter.reset();
        DialogTest::TearDown();
    }

    bool isSpinning() const { return form->progressIndicator()->isVisible(); }
    bool isEnabled() const { return form->setEstimateButton()->isEnabled(); }
    RoundedTextField *original() const { return form->originalEstimateTextField(); }
    RoundedTextField *remaining() const { return form->remainingEstimateTextField(); }

    std::shared_ptr<TimeTrackingSetEstimatePresenterProtocol> presenter;
    TimeTrackingSetEstimateViewController *controller = nullptr;
    TimeTrackingSetEstimateView *form = nullptr;
};

// The remaining estimate is left blank here and must be sent as an empty text, not left out.
TEST_F(TimeTrackingSetEstimateTest, updatesTheTimeTrackingFieldWithBothEstimatesAnEmptyOneAsEmptyText)
{
    QTest::keyClicks(original(), u"1w 2d"_s);
    QTest::mouseClick(form->setEstimateButton(), Qt::LeftButton);

    // No wait: the request is already recorded when the click returns.
    ASSERT_EQ(session->count(), 1);
    const RecordingSession::Recorded sent = session->last();
    EXPECT_EQ(sent.request.httpMethod, "PUT");
    EXPECT_EQ(sent.request.url, QUrl(u"https://jira.example.com/rest/api/2/issue/10001"_s));
    // The whole body is compared, so a field added to the request fails here as well.
    EXPECT_EQ(body(sent),
        (QJsonObject { { u"fields"_s,
            QJsonObject { { u"timetracking"_s,
                QJsonObject {
                    { u"originalEstimate"_s, u"1w 2d"_s }, { u"remainingEstimate"_s, u""_s } } } } } }));
}

TEST_F(TimeTrackingSetEstimateTest, theButtonIsOnWhileBothEstimatesReadAndStaysOffWhileTheyAreSent)
{
    // The site answers an update "204 No Content", without a body.
    session->enqueue(RecordingSession::http(204, std::nullopt));
    // With both fields empty there is nothing to send; one readable estimate is enough to turn the
    // button on.
    EXPECT_FALSE(isEnabled());
    // Multi-digit counts and several units read as the site reads them.
    QTest::keyClicks(original(), u"4h"_s);
    EXPECT_TRUE(isEnabled());
    // Two keys take back both characters of "4h", leaving the field empty for the next text.
    QTest::keyClick(original(), Qt::Key_Backspace);
    QTest::keyClick(original(), Qt::Key_Backspace);
    QTest::keyClicks(original(), u"1h 30m"_s);
    EXPECT_TRUE(isEnabled());
    EXPECT_TRUE(form->originalEstimateHint()->isHidden());
    // A text that cannot be read keeps the button off, whichever field was edited last,
    // and says so under its field.
    QTest::keyClicks(remaining(), u"3 hours"_s);
    EXPECT_FALSE(isEnabled());
    EXPECT_FALSE(form->remainingEstimateHint()->isHidden());
    EXPECT_TRUE(form->originalEstimateHint()->isHidden());
    // Appended to "1h 30m" this makes "1h 30m 1h", which names hours twice.
    QTest::keyClicks(original(), u" 1h"_s);
    EXPECT_FALSE(isEnabled()) << "hours twice, and the remaining estimate still unread";
    EXPECT_FALSE(form->originalEstimateHint()->isHidden());
    original()->clear();
    // "3h30m" reads well without a space; the button stays off because of "3 hours" in the other
    // field alone.
    QTest::keyClicks(original(), u"3h30m"_s);
    EXPECT_FALSE(isEnabled());
    remaining()->clear();
    QTest::keyClicks(remaining(), u"12h"_s);
    EXPECT_TRUE(isEnabled());
    EXPECT_TRUE(form->remainingEstimateHint()->isHidden());

    // The host now shows another issue, yet the request must still go to the one taken when the
    // form opened.
    host->shown = second;
    QTest::keyClick(remaining(), Qt::Key_Return);
    EXPECT_TRUE(isSpinning());
    EXPECT_FALSE(isEnabled());
    // An edit makes the form judge its button again, and the pending request must keep it off even
    // though both texts read.
    QTest::keyClicks(original(), u" "_s);
    EXPECT_FALSE(isEnabled()) << "one request at a time";
    // Calls the presenter directly, past the disabled button: the presenter itself must refuse a
    // second request.
    presenter->setEstimate(u"1d"_s, u"1d"_s);
    ASSERT_EQ(session->count(), 1);
    EXPECT_EQ(session->last().request.url.path(), u"/rest/api/2/issue/10001"_s)
        << "the issue shown when the form opened";
    const QJsonObject timeTracking
        = body(session->last()).value(u"fields"_s).toObject().value(u"timetracking"_s).toObject();
    EXPECT_EQ(timeTracking.value(u"originalEstimate"_s).toString(), u"3h30m"_s);

    ASSERT_TRUE(waitFor([this] { return !host->calls.isEmpty(); }));
    EXPECT_EQ(host->calls, QStringList { u"estimated 10001"_s });
    EXPECT_FALSE(isSpinning());
    // The request is over; the button is off now because both fields were emptied.
    EXPECT_FALSE(isEnabled());
    EXPECT_TRUE(original()->text().isEmpty());
    EXPECT_TRUE(remaining()->text().isEmpty());
}

TEST_F(TimeTrackingSetEstimateTest, aRefusedUpdateKeepsBothEstimatesAndTurnsTheButtonOnAgain)
{
    session->enqueue(
        RecordingSession::http(400, R"({"errorMessages":[],"errors":{"timetracking":"Invalid estimate."}})"));
    QTest::keyClicks(original(), u"2d"_s);
    QTest::keyClicks(remaining(), u"1d"_s);
    QTest::mouseClick(form->setEstimateButton(), Qt::LeftButton);

    ASSERT_TRUE(waitFor([this] { return !host->calls.isEmpty(); }));
    // The host gets the field's name from the answer's "errors" and its message.
    EXPECT_EQ(host->calls, QStringList { u"failed timetracking : Invalid estimate."_s });
    EXPECT_TRUE(isEnabled());
    EXPECT_FALSE(isSpinning());
    // The texts stay so that they can be corrected and sent again.
    EXPECT_EQ(original()->text(), u"2d"_s);
    EXPECT_EQ(remaining()->text(), u"1d"_s);
}

} // namespace
