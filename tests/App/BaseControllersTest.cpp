/*
 * Checks when controllers build their root view, in what order its hooks run, and when a window
 * announces a focus change. The recording subclasses append a word per hook to one shared list, so
 * a test compares both order and count in a single expectation. The two tests that read the list
 * clear it first, because it outlives each of them. The focus test listens to the notification
 * center instead and notes the focus at the moment of each post.
 */
#include "Support/NotificationCenter.h"
#include "UI/BaseViewController.h"
#include "UI/BaseWindowController.h"
#include "UI/WindowNotifyFirstResponder.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

QStringList calls;

class RecordingView final : public QWidget, public RootView
{
public:
    RecordingView() { calls.append(u"view made"_s); }
    void setupConstraints(QObject *controller) override
    {
        // The view controller passes itself and the window controller passes null, so the two
        // texts show which kind of owner laid the view out.
        calls.append(controller ? u"constraints with controller"_s : u"constraints"_s);
    }
    void setupAppearance() override { calls.append(u"appearance"_s); }
};

class RecordingViewController final : public BaseViewController<RecordingView>
{
protected:
    void viewDidLoad() override { calls.append(u"did load"_s); }
};

class RecordingWindowController final : public BaseWindowController<RecordingView>
{
public:
    // Read by makeWindow(), so it has to be set before the first call of window().
    bool plainContent = false;

protected:
    QMainWindow *makeWindow() override
    {
        auto *window = new QMainWindow;
        window->setCentralWidget(plainContent ? new QWidget : new RecordingView);
        return window;
    }
};

TEST(BaseViewController, TheViewIsMadeOnceAndLaidOutButGivenNoAppearance)
{
    calls.clear();
    RecordingViewController controller;
    EXPECT_FALSE(controller.isViewLoaded());
    QWidget *view = controller.view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller.view(), view);
    EXPECT_EQ(controller.rootView(), view);
    // view() ran twice and rootView() once, yet each step is listed once: the first call builds
    // and later ones reuse.
    EXPECT_EQ(calls, (QStringList{u"view made"_s, u"constraints with controller"_s, u"did load"_s}));

    // A view of another kind in its place: no root view, nothing else changes.
    QWidget other;
    controller.setView(&other);
    EXPECT_EQ(controller.rootView(), nullptr);
    EXPECT_EQ(controller.view(), &other);
    // The controller now holds the other widget, so the test frees the first view by hand.
    delete view;
}

TEST(BaseWindowController, TheWindowsRootViewGetsItsLayoutThenItsAppearanceOnce)
{
    calls.clear();
    RecordingWindowController controller;
    QMainWindow *window = controller.window();
    ASSERT_NE(window, nullptr);
    // A second build would leave six entries in the list instead of three.
    controller.window();
    EXPECT_EQ(calls, (QStringList{u"view made"_s, u"constraints"_s, u"appearance"_s}));
    EXPECT_NE(controller.rootView(), nullptr);
    EXPECT_EQ(AbstractWindowController::controllerOf(window), &controller);
    EXPECT_EQ(AbstractWindowController::controllerOf(window->centralWidget()), &controller);
}

TEST(BaseWindowControllerDeathTest, AWindowWhoseContentIsNotTheRootViewStopsTheProgram)
{
    // The fast style forks and runs the statement at once, without starting the test program
    // again.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_DEATH(
        {
            RecordingWindowController controller;
            controller.plainContent = true;
            controller.window();
        },
        "content view is not its module's root view");
}

TEST(WindowNotifyFirstResponder, EveryChangeIsAnnouncedBeforeItHappens)
{
    WindowNotifyFirstResponder window;
    auto *content = new QWidget(&window);
    auto *layout = new QVBoxLayout(content);
    auto *start = new QLineEdit(content);
    auto *first = new QLineEdit(content);
    auto *refusing = new QLineEdit(content);
    refusing->setEnabled(false);
    layout->addWidget(start);
    layout->addWidget(first);
    layout->addWidget(refusing);
    window.setCentralWidget(content);
    window.show();
    // Qt gives focus only inside an active window, so showing and activating come before
    // setFocus().
    QApplication::setActiveWindow(&window);
    start->setFocus();

    QList<QPair<QObject *, bool>> seen; // the announced responder, and whether it had the focus then
    auto connection = QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted,
                                       [&](const QString &name, QObject *object) {
                                           if (name == u"Notification.window.makeFirstResponder"_s)
                                               seen.append({object, first->hasFocus()});
                                       });
    EXPECT_TRUE(window.makeFirstResponder(first));
    EXPECT_TRUE(first->hasFocus());
    EXPECT_FALSE(window.makeFirstResponder(refusing));
    EXPECT_TRUE(window.makeFirstResponder(nullptr));
    EXPECT_FALSE(first->hasFocus());
    // The center is shared and the lambda refers to locals, so the connection must end before they
    // do.
    QObject::disconnect(connection);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], qMakePair(static_cast<QObject *>(first), false)) << "posted before the focus moved";
    EXPECT_EQ(seen[1].first, refusing) << "a refused change is announced too";
    EXPECT_EQ(seen[2].first, nullptr);
}

} // namespace
