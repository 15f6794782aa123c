#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/Views/ContainerWindowController.h"
#include "Modules/ContainerWindow/Views/ContainerWindowWireframe.h"
#include "Services/Containerable.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands for the embedded module: the test sets whether it has unsaved changes, and the count
// shows a close that was reported twice or too early.
class Child final : public Containerable
{
public:
    bool hasUnsavedChanges() const override { return unsaved; }
    void containerWillClose() override { closed += 1; }
    bool unsaved = false;
    int closed = 0;
};

// Keeps the controllers in a list rather than a flag, so a second report for the same window would
// show.
class Owner final : public ContainerWindowPresenterDelegate
{
public:
    void containerWindowWillClose(QObject *controller) override { closedControllers.append(controller); }
    QList<QObject *> closedControllers;
};

// The frame a container starts with, by mode: forms start 190 high with their top edge
// kept, an issue keeps its frame, and a child of the wrong kind changes nothing.
TEST(ContainerWindowTest, TheModeDecidesTheFrameAndAChildOfTheWrongKindIsIgnored)
{
    struct Case
    {
        ContainerWindowMode mode;
        bool rightKind;
        int height;
    };
    for (const Case &test : { Case { ContainerWindowMode::createIssue, true, 190 },
             Case { ContainerWindowMode::jqlBuilder, true, 190 }, Case { ContainerWindowMode::issueDetail, true, 500 },
             Case { ContainerWindowMode::createSprint, false, 500 } }) {
        Owner owner;
        std::unique_ptr<ContainerWindowController> controller(
            ContainerWindowWireframe::createModule(test.mode, nullptr, &owner));
        QMainWindow *window = controller->window();
        // The frame is set before embedding, so any later difference comes from the mode: a form
        // goes from 500 to 190 high while its top stays at 120.
        window->setGeometry(100, 120, 640, 500);
        auto child = std::make_shared<Child>();
        auto *view = new QLabel(QStringLiteral("child"));
        controller->presenter()->embed({ child, view, test.rightKind });
        EXPECT_EQ(window->geometry().height(), test.height) << int(test.mode);
        EXPECT_EQ(window->geometry().top(), 120) << int(test.mode);
        EXPECT_EQ(controller->frameAutosaveName(), ContainerWindowModes::frameAutosaveName(test.mode));
        EXPECT_EQ(controller->presenter()->childPresenter() == child, test.rightKind);
        EXPECT_EQ(view->parentWidget() != nullptr, test.rightKind) << "only the right kind is embedded";
        // An embedded view has a parent that deletes it; a refused one has none and still belongs
        // to the test.
        if (!view->parentWidget())
            delete view;
    }
}

TEST(ContainerWindowTest, ClosingAsksOnlyWhileTheChildHasUnsavedChangesAndTellsBothOnce)
{
    Owner owner;
    std::unique_ptr<ContainerWindowController> controller(
        ContainerWindowWireframe::createModule(ContainerWindowMode::createIssue, nullptr, &owner));
    auto child = std::make_shared<Child>();
    child->unsaved = true;
    controller->presenter()->embed({ child, new QLabel, true });
    controller->showWindow();
    controller->window()->close();
    // The close request was held back: the question is open, the window is still visible and the
    // child has heard nothing.
    ASSERT_TRUE(controller->closeConfirmation());
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_EQ(child->closed, 0);

    child->unsaved = false;
    // Rejecting only dismisses the question. The short wait lets pending events run before the
    // window is asked to close again, this time with nothing to lose.
    controller->closeConfirmation()->reject();
    QTest::qWait(10);
    controller->window()->close();
    EXPECT_FALSE(controller->window()->isVisible());
    EXPECT_EQ(child->closed, 1);
    EXPECT_EQ(owner.closedControllers, QList<QObject *> { controller.get() });
    EXPECT_FALSE(controller->presenter()) << "the controller lets go of its module";
}

} // namespace

namespace {

// Escape that no control takes closes the New Issue window as its close button does, asking
// first while something typed would be lost; an issue window stays.
TEST(ContainerWindowTest, EscapeClosesTheNewIssueWindowAskingFirstWhenSomethingWouldBeLost)
{
    Owner owner;
    for (const ContainerWindowMode mode : { ContainerWindowMode::createIssue, ContainerWindowMode::issueDetail }) {
        std::unique_ptr<ContainerWindowController> controller(ContainerWindowWireframe::createModule(mode, nullptr, &owner));
        auto child = std::make_shared<Child>();
        auto *view = new QLabel(QStringLiteral("child"));
        // A plain label takes no focus by default and does not use Escape, so the key passes on to
        // the widgets around it.
        view->setFocusPolicy(Qt::StrongFocus);
        controller->presenter()->embed({ child, view, true });
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
        view->setFocus();
        // Set for both modes, so an issue window that did react to Escape would show itself by a
        // confirmation.
        child->unsaved = true;
        QTest::keyClick(view, Qt::Key_Escape);
        if (mode == ContainerWindowMode::issueDetail) {
            EXPECT_TRUE(controller->window()->isVisible());
            EXPECT_FALSE(controller->closeConfirmation());
            continue;
        }
        ASSERT_TRUE(controller->closeConfirmation());
        controller->closeConfirmation()->reject();
        QTest::qWait(10);
        child->unsaved = false;
        QTest::keyClick(view, Qt::Key_Escape);
        EXPECT_FALSE(controller->window()->isVisible());
        EXPECT_EQ(child->closed, 1);
    }
}

} // namespace
