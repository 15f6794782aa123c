/*
 * Draws the log-work form, the estimate form and the pull-request panel into images and checks
 * that they have a sensible size and that their texts fit. Each page pairs a function that builds,
 * fills and frames the widget with a settle step that sizes it before the capture. All pages are
 * captured twice, first with the normal font and then with a doubled one. The modules behind the
 * widgets are collected in one list that lives until both rounds are over.
 */
#include "FakeJiraClient.h"
#include "ScreenshotGallery.h"

#include "Modules/AddWorklog/Views/AddWorklogView.h"
#include "Modules/AddWorklog/Views/AddWorklogViewController.h"
#include "Modules/AddWorklog/Views/AddWorklogWireframe.h"
#include "Modules/PullRequests/Views/PullRequestView.h"
#include "Modules/PullRequests/Views/PullRequestsView.h"
#include "Modules/PullRequests/Views/PullRequestsViewController.h"
#include "Modules/PullRequests/Views/PullRequestsWireframe.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateWireframe.h"
#include "UI/RoundedTextField.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFrame>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The content in a frame like the issue detail's popover.
QWidget *inPopover(QWidget *content)
{
    // The frame has no parent, so whoever receives it has to delete it. Adding the content to the
    // layout makes the frame its parent, and both go together.
    auto *popover = new QFrame;
    popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    return popover;
}

// Returns the size hint and not the size reached, because adjustSize limits a top-level window to
// two thirds of the screen.
QSize fitting(QWidget *popover)
{
    popover->adjustSize();
    return popover->sizeHint();
}

const char *pullRequestAnswer = R"({"errors":[],"detail":[{"pullRequests":[
  {"id":"#44","name":"Drag cards between columns with a transition and a rank request","status":"OPEN",
   "url":"https://github.demo.zuvo.invalid/kestrelvale/zuvo-desktop/pull/44","lastUpdate":"2026-01-05T10:00:00.000+0000"},
  {"id":"#41","name":"Incremental board sync since the last full sync of the board, within the board's filter, for every project",
   "status":"MERGED","url":"https://github.demo.zuvo.invalid/kestrelvale/zuvo-desktop/pull/41","lastUpdate":"2026-01-04T10:00:00.000+0000"}]}]})";

// The two dialogs filled in as a user leaves them before sending, and the pull-request
// panel with rows (one title too long for its row) and without any, light and dark.
TEST(DialogsScreenshotTest, BothDialogsAndThePullRequestPanel)
{
    auto client = std::make_shared<FakeJiraClient>();
    // Only issue 1 on GitHub gets rows. The other hosts answer with an empty list, so the rows
    // appear once and not once per host, and issue 2 gives the empty panel.
    client->handle(u"developmentStatus"_s, [](const FakeJiraClient::Call &call) {
        // The fake holds arguments as text, so the enum value is compared in its decimal form.
        const bool gitHub
            = call.arguments.value(1) == QString::number(int(DevelopmentStatus::ApplicationType::gitHub));
        const bool full = call.arguments.value(0) == u"1"_s;
        return FakeJiraClient::Answer {
            gitHub && full ? QByteArray(pullRequestAnswer) : QByteArray(R"({"detail":[]})"), 200, std::nullopt
        };
    });
    // A shared_ptr to void can hold the three unrelated module types and still destroys each one
    // correctly.
    std::vector<std::shared_ptr<void>> modules;
    // Each page as large as it asks to be, as the popover makes it.
    const auto settle = [](QWidget *page) {
        page->resize(fitting(page));
        return page;
    };

    const ScreenshotGallery::Page worklog { u"AddWorklog-form"_s,
        [&]() -> QWidget * {
            const auto module = AddWorklogWireframe::createModule(client);
            // Without this the module would be released when the builder returns, while its form
            // is still to be captured.
            modules.push_back(module);
            auto *form = static_cast<AddWorklogViewController *>(module->viewControllerObject())->rootView();
            QTest::keyClicks(form->timeSpentTextField(), u"1h 30m"_s);
            form->descriptionTextView()->setPlainText(u"Reviewed the drop rules with Jonas."_s);
            // A fixed date and time, so that the picture does not change with the moment of the
            // run.
            form->startTimeDatePicker()->setDateTime(QDateTime(QDate(2026, 1, 5), QTime(9, 30)));
            return inPopover(form);
        },
        QSize(), settle };
    const ScreenshotGallery::Page estimate { u"TimeTrackingSetEstimate-form"_s,
        [&]() -> QWidget * {
            const auto module = TimeTrackingSetEstimateWireframe::createModule(client);
            modules.push_back(module);
            auto *form = static_cast<TimeTrackingSetEstimateViewController *>(module->viewControllerObject())
                             ->rootView();
            QTest::keyClicks(form->originalEstimateTextField(), u"1w 2d"_s);
            return inPopover(form);
        },
        QSize(), settle };
    const auto panel = [&](qint64 issueId) {
        // The id is copied because the parameter is gone by the time the builder runs; client and
        // modules are locals of the test and may be referred to.
        return [&, issueId]() -> QWidget * {
            const auto module = PullRequestsWireframe::createModule(client);
            modules.push_back(module);
            auto *controller = static_cast<PullRequestsViewController *>(module->viewControllerObject());
            QWidget *view = controller->view();
            for (const auto type : DevelopmentStatus::allApplicationTypes)
                module->fetchPullRequests(issueId, type);
            // The panel is drawn only once the fetches have left the notReady state. This has to
            // be an EXPECT, as an ASSERT returns without a value and would not compile in a
            // function that returns a widget.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return module->allPullRequests().state != AllPullRequests::State::notReady; }));
            return inPopover(view);
        };
    };
    const QList<ScreenshotGallery::Page> pages { worklog, estimate,
        ScreenshotGallery::Page { u"PullRequests-list"_s, panel(1), QSize(), settle },
        ScreenshotGallery::Page { u"PullRequests-empty"_s, panel(2), QSize(), settle } };
    for (const ScreenshotGallery::Page &page : pages) {
        const QList<QImage> images = ScreenshotGallery::capture(page);
        ASSERT_EQ(images.size(), 2) << qPrintable(page.name);
        for (const QImage &image : images) {
            // Loose lower bounds that catch a page collapsed to almost nothing, not a change of
            // its look.
            EXPECT_GT(image.width(), 200) << qPrintable(page.name);
            EXPECT_GT(image.height(), 60) << qPrintable(page.name);
        }
    }
    // With a desktop's larger default font each page is as large as its texts need.
    const ScreenshotGallery::LargerFont larger(2.0);
    // Each page is copied, since its name and settle step are replaced for this round while the
    // list stays as it was.
    for (ScreenshotGallery::Page page : pages) {
        page.name += u"-larger-font"_s;
        // The name is copied into the function with its suffix already added. The misfits are
        // looked for after settle, as a page not yet sized would report texts that do fit.
        page.settle = [settle, name = page.name](QWidget *shown) {
            settle(shown);
            const QStringList misfits = ScreenshotGallery::misfits(shown);
            EXPECT_TRUE(misfits.isEmpty()) << qPrintable(name + u":\n"_s + misfits.join(u"\n"));
            return shown;
        };
        // The images are not looked at here; the check is made by the settle step during the
        // capture.
        ScreenshotGallery::capture(page);
    }
    // The modules go first, then the deletions they may have left pending are carried out, because
    // no event loop runs after the test to do it.
    modules.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
