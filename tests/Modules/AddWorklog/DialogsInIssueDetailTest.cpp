/*
 * Checks the log-work and set-estimate dialogs as the issue detail uses them. The first test calls
 * the presenter's result methods directly and reads what the fake view controller recorded. The
 * later tests run on a fixture that builds the whole issue detail module over the same client and
 * store, press the buttons of the time tracking row and follow the requests. Answers are set
 * before the action that sends the request, and the tests wait on the loader count or the number
 * of searches before they judge what an answer changed.
 */
#include "../IssueDetail/IssueDetailTestSupport.h"

#include "Modules/AddWorklog/Views/AddWorklogView.h"
#include "Modules/IssueDetail/Views/IssueDetailView.h"
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"
#include "Modules/IssueDetail/Views/IssueDetailWireframe.h"
#include "Modules/IssueDetail/Views/TimeTracking/IssueDetailTimeTrackingTableCellView.h"
#include "Modules/PullRequests/Views/PullRequestsView.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "UI/RoundedTextField.h"

#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The query of the latest search. With no search, or one without arguments, it is an empty string,
// so the comparison fails instead of reading past the end of a list.
QString searched(const QList<FakeJiraClient::Call> &calls)
{
    return calls.isEmpty() ? QString() : calls.last().arguments.value(0);
}

TEST_F(IssueDetailTest, ADialogsSuccessRefetchesItsOwnIssueAndRedrawsTheTimeTrackingOnlyWhileItIsShown)
{
    // The ids 1 and 2 matter below: a logged worklog reports back by key, a set estimate by id.
    Issue *first = makeIssue(u"ABC-1"_s, 1);
    Issue *second = makeIssue(u"ABC-2"_s, 2);
    // Never synchronised: showing them fetches them.
    first->setLastSync(0);
    second->setLastSync(0);
    // Set before setIssue, because showing the issue is what sends the search.
    client->answerJson(u"search"_s, searchAnswer(u"ABC-1"_s, 1));
    presenter->setIssue(first);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // The text the fake records for a reload of the time tracking row alone; a reload of other
    // rows gives another text and does not count.
    const QString redrawn
        = FakeIssueDetailViewController::name(u"reloadRows", { IssueDetailCellType::timeTracking });

    // Forgets the calls of the first load, so that only a redraw caused by the worklog can satisfy
    // the wait below.
    viewController.calls.clear();
    client->answerJson(u"search"_s, searchAnswer(u"ABC-1"_s, 1));
    presenter->addWorklogDidSucceed(u"ABC-1"_s);
    EXPECT_EQ(searched(calls(u"search"_s)), u"key = \"ABC-1\""_s);
    EXPECT_TRUE(waitFor([&] { return viewController.calls.contains(redrawn); }));

    // The user has moved on to ABC-2 when the estimate set on ABC-1 is answered.
    client->answerJson(u"search"_s, searchAnswer(u"ABC-2"_s, 2));
    presenter->setIssue(second);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    viewController.calls.clear();
    client->answerJson(u"search"_s, searchAnswer(u"ABC-1"_s, 1));
    // Only the id 1 is passed while ABC-2 is shown, yet the search has to ask for ABC-1: the
    // refetch follows the issue the dialog was opened for, not the one on screen.
    presenter->setEstimateDidSucceed(1);
    EXPECT_EQ(searched(calls(u"search"_s)), u"key = \"ABC-1\""_s);
    // Leaves the answer up to 200 ms to arrive, since a missing redraw means little before the
    // answer was handled. The result of the wait is not checked.
    waitFor([&] { return delegate.loaders == 0 && calls(u"search"_s).size() == 5; }, 200);
    EXPECT_FALSE(viewController.calls.contains(redrawn));

    // Exactly one error also shows that none of the steps before raised one.
    presenter->addWorklogDidFail(ZuvoDataKitError::custom(u"Refused"_s, QString()));
    ASSERT_EQ(viewController.errors.size(), 1);
    EXPECT_EQ(viewController.errors.first().title(), u"Refused"_s);
}

// The issue detail of the program, with its popover, over the fixture's store and client.
class DialogsInIssueDetailTest : public IssueDetailTest
{
protected:
    // The base fixture comes first because the client, the reachability and the pick list handed
    // to the module are its own. The setting is switched on before the module is created.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IssueDetailTest::SetUp());
        Settings::standard().setBool(UserDefaultKeys::timeTrackingEnabled, true);
        IssueDetailWireframe::Dependencies dependencies;
        dependencies.reachability = reachability;
        dependencies.pickList = pickList;
        detail = IssueDetailWireframe::createModule(client, true, dependencies);
        detail->setDelegate(&delegate);
        // The cast is not checked at run time; it relies on createModule pairing the presenter
        // with this controller class.
        controller = static_cast<IssueDetailViewController *>(detail->viewController());
        view = controller->rootView();
        view->resize(600, 900);
        // The view must really be shown: shownInPopover tests isVisible, which is false for a
        // child of a hidden window.
        view->show();
        // Answers with the issue that was asked for. From key = "ABC-7" the part between the
        // quotes is ABC-7, and what follows its hyphen gives the id 7.
        client->handle(u"search"_s, [](const FakeJiraClient::Call &call) {
            const QString key = call.arguments.value(0).section(u'"', 1, 1);
            return FakeJiraClient::Answer { searchAnswer(key, key.section(u'-', 1).toLongLong()), 200,
                std::nullopt };
        });
        client->handle(u"developmentStatus"_s, [](const FakeJiraClient::Call &) {
            return FakeJiraClient::Answer { QByteArrayLiteral(R"({"detail":[]})"), 200, std::nullopt };
        });
    }
    void TearDown() override
    {
        // The module goes before the base tears down the store and client it works on; controller
        // and view must not be used after this.
        letGo(detail);
        Settings::standard().remove(UserDefaultKeys::timeTrackingEnabled);
        IssueDetailTest::TearDown();
    }

    // Looks the row up on each call instead of keeping a pointer, and gives null when there is no
    // such cell or it is of another class.
    IssueDetailTimeTrackingTableCellView *timeTracking() const
    {
        return qobject_cast<IssueDetailTimeTrackingTableCellView *>(
            controller->cell(IssueDetailCellType::timeTracking));
    }
    // Null if there is no popover, if it is hidden or if it holds another kind of view, so one
    // check for null covers all three.
    template<class View> View *shownInPopover() const
    {
        QFrame *popover = controller->popover();
        return popover && popover->isVisible() ? popover->findChild<View *>() : nullptr;
    }

    std::shared_ptr<IssueDetailPresenter> detail;
    IssueDetailViewController *controller = nullptr;
    IssueDetailView *view = nullptr;
};

TEST_F(DialogsInIssueDetailTest, TheTimeTrackingRowsButtonsOpenTheDialogsOnTheShownIssue)
{
    Issue *issue = makeIssue(u"ABC-7"_s, 7);
    detail->setIssue(issue);
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    // Every issue shown asks each kind of host for its pull requests.
    EXPECT_EQ(calls(u"developmentStatus"_s).size(), 3);
    // The pull requests are asked for by the issue's id, not by its key.
    EXPECT_EQ(calls(u"developmentStatus"_s).first().arguments.first(), u"7"_s);
    ASSERT_NE(timeTracking(), nullptr);

    QTest::mouseClick(timeTracking()->addWorklogButton(), Qt::LeftButton);
    AddWorklogView *worklog = shownInPopover<AddWorklogView>();
    ASSERT_NE(worklog, nullptr);
    client->answerJson(u"addWorklog"_s, QByteArrayLiteral(R"({"id":"100"})"), 201);
    QTest::keyClicks(worklog->timeSpentTextField(), u"1h 30m"_s);
    QTest::mouseClick(worklog->addWorklogButton(), Qt::LeftButton);
    // Checked without waiting, so the click itself has to send the request.
    ASSERT_EQ(calls(u"addWorklog"_s).size(), 1);
    EXPECT_EQ(calls(u"addWorklog"_s).first().arguments.value(0), u"ABC-7"_s);
    // Counted after the worklog was sent, so the wait sees only the refetch that its answer
    // brings.
    const int searches = int(calls(u"search"_s).size());
    ASSERT_TRUE(waitFor([&] { return calls(u"search"_s).size() > searches; }));
    EXPECT_EQ(searched(calls(u"search"_s)), u"key = \"ABC-7\""_s);

    controller->closePopover();
    QTest::mouseClick(timeTracking()->setEstimateButton(), Qt::LeftButton);
    TimeTrackingSetEstimateView *estimate = shownInPopover<TimeTrackingSetEstimateView>();
    ASSERT_NE(estimate, nullptr);
    client->answer(u"updateIssue"_s, FakeJiraClient::Answer { std::nullopt, 204, std::nullopt });
    QTest::keyClicks(estimate->originalEstimateTextField(), u"2d"_s);
    // Return in the field sends the form; no button is pressed here.
    QTest::keyClick(estimate->originalEstimateTextField(), Qt::Key_Return);
    ASSERT_EQ(calls(u"updateIssue"_s).size(), 1);
    // The edit names the issue by id, where the worklog used the key. The remaining estimate left
    // blank is still sent, as an empty text.
    EXPECT_EQ(calls(u"updateIssue"_s).first().arguments,
        (QStringList { u"7"_s, uR"({"timetracking":{"originalEstimate":"2d","remainingEstimate":""}})"_s }));
    // The worklog's refetch already made the count searches + 1, so only a higher one shows that
    // the estimate refetched too.
    EXPECT_TRUE(waitFor([&] { return calls(u"search"_s).size() > searches + 1; }));
    EXPECT_TRUE(viewController.errors.isEmpty());
}

TEST_F(DialogsInIssueDetailTest, TheLogWorkPopoverStaysInsideTheWindowAtItsRightEdge)
{
    detail->setIssue(makeIssue(u"ABC-8"_s, 8));
    ASSERT_TRUE(waitFor([&] { return delegate.loaders == 0; }));
    ASSERT_NE(timeTracking(), nullptr);
    // The narrow width is the one that forces the popover away from the button's left edge; the
    // check at the end of the loop proves that it does.
    for (const int width : { 600, 380 }) {
        SCOPED_TRACE(width);
        view->resize(width, 900);
        QTest::qWait(20);
        controller->closePopover();
        QWidget *button = timeTracking()->addWorklogButton();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_NE(shownInPopover<AddWorklogView>(), nullptr);
        // Window and button are mapped to global coordinates so that both can be compared with the
        // popover's geometry.
        const QRect window(view->window()->mapToGlobal(QPoint(0, 0)), view->window()->size());
        const QRect anchor(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QRect popover = controller->popover()->geometry();
        // A popover wider than the window could not fit at any position, so this stops first and
        // names the real cause.
        ASSERT_LE(popover.width(), window.width());
        EXPECT_TRUE(window.contains(popover)) << "popover " << popover.x() << "," << popover.width()
                                              << " window " << window.x() << "," << window.width();
        EXPECT_FALSE(popover.intersects(anchor)) << "beside its button, not over it";
        if (width == 380) {
            EXPECT_GT(anchor.left() + popover.width(), window.right()) << "from the button's left it would cross the edge";
        }
    }
    controller->closePopover();
}

} // namespace
