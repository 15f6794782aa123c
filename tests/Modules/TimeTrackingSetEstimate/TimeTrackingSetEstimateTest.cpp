#include "../AddWorklog/DialogTestSupport.h"

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimatePresenter.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QJsonObject>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TEST(TimeTrackingSetEstimateValidation, anEstimateIsOneToFourGroupsOfOneDigitAndAUnitEachWithAtMostOneSpace)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {
        { "2d", true },
        { "1w 3d", true },
        { "1w 2d 3h 4m", true },
        { "0m", true },
        { "4h ", true },
        { "1d 1d", true },
        { "10m", false },
        { "12h", false },
        { "3h30m", false },
        { "h", false },
        { "2D", false },
        { "1.5d", false },
        { " 2d", false },
        { "1w 1d 1h 1m 1m", false },
        { "", false },
    };
    for (const auto &row : cases)
        EXPECT_EQ(TimeTrackingSetEstimatePresenter::isValidEstimate(QString::fromUtf8(row.text)), row.valid)
            << row.text;
}

class TimeTrackingSetEstimateTest : public DialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DialogTest::SetUp());
        presenter = TimeTrackingSetEstimateWireframe::createModule(client);
        presenter->setDelegate(host);
        controller = qobject_cast<TimeTrackingSetEstimateViewController *>(presenter->viewControllerObject());
        ASSERT_NE(controller, nullptr);
        form = controller->rootView();
        form->show();
    }
    void TearDown() override
    {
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

TEST_F(TimeTrackingSetEstimateTest, updatesTheTimeTrackingFieldWithBothEstimatesAnEmptyOneAsEmptyText)
{
    QTest::keyClicks(original(), u"1w 2d"_s);
    QTest::mouseClick(form->setEstimateButton(), Qt::LeftButton);

    ASSERT_EQ(session->count(), 1);
    const RecordingSession::Recorded sent = session->last();
    EXPECT_EQ(sent.request.httpMethod, "PUT");
    EXPECT_EQ(sent.request.url, QUrl(u"https://jira.example.com/rest/api/2/issue/10001"_s));
    EXPECT_EQ(body(sent),
        (QJsonObject { { u"fields"_s,
            QJsonObject { { u"timetracking"_s,
                QJsonObject {
                    { u"originalEstimate"_s, u"1w 2d"_s }, { u"remainingEstimate"_s, u""_s } } } } } }));
}

TEST_F(TimeTrackingSetEstimateTest, theButtonFollowsTheLastEditedEstimateAndStaysOffWhileTheEstimatesAreSent)
{
    // The site answers an update "204 No Content", without a body.
    session->enqueue(RecordingSession::http(204, std::nullopt));
    EXPECT_FALSE(isEnabled());
    QTest::keyClicks(original(), u"3h30m"_s);
    EXPECT_FALSE(isEnabled());
    // A valid remaining estimate turns the button on; the original one is sent as typed.
    QTest::keyClicks(remaining(), u"4h"_s);
    EXPECT_TRUE(isEnabled());
    QTest::keyClicks(remaining(), u"x"_s);
    EXPECT_FALSE(isEnabled()) << "an invalid edit turns it off, whatever the other field holds";
    QTest::keyClick(remaining(), Qt::Key_Backspace);
    EXPECT_TRUE(isEnabled());

    host->shown = second;
    QTest::keyClick(remaining(), Qt::Key_Return);
    EXPECT_TRUE(isSpinning());
    EXPECT_FALSE(isEnabled());
    QTest::keyClicks(original(), u" "_s);
    EXPECT_FALSE(isEnabled()) << "one request at a time";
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
    EXPECT_EQ(host->calls, QStringList { u"failed timetracking : Invalid estimate."_s });
    EXPECT_TRUE(isEnabled());
    EXPECT_FALSE(isSpinning());
    EXPECT_EQ(original()->text(), u"2d"_s);
    EXPECT_EQ(remaining()->text(), u"1d"_s);
}

} // namespace
