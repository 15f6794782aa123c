/*
 * Puts a real main view on screen through its controller and reads the result back from the
 * widgets: percentage, bar, texts and geometry. Content reaches the view only by the controller's
 * show(), either as a state or as a child widget, and the tests alternate the two to see that one
 * clears what the other left. What was shown before matters: a missing maximum falls back to the
 * last one, and the last child stays remembered while a state is displayed.
 */
#include "MainViewTestSupport.h"

#include "Modules/MainView/MainViewProgress.h"
#include "Modules/MainView/Views/MainViewView.h"
#include "Modules/MainView/Views/MainViewViewController.h"

#include <QLabel>
#include <QProgressBar>

namespace {

using State = MainViewViewState;
using Content = MainViewViewControllerProtocol::Content;

class MainViewViewTest : public ::testing::Test
{
protected:
    MainViewViewTest()
    {
        controller.resize(800, 500);
        // The qualified call picks the widget's own show(), which the controller's show(Content)
        // hides. Without a visible window isVisible() would be false for every widget below it.
        controller.QWidget::show();
    }
    MainViewView &view() { return *controller.rootView(); }
    bool barShown() { return view().progressIndicator()->isVisible(); }
    bool informationShown() { return view().informationTextField()->isVisible(); }
    QString stateText() { return view().currentStateTextField()->text(); }

    MainViewViewController controller;
};

TEST_F(MainViewViewTest, AProgressStateShowsThePercentageTheStepAndTheBar)
{
    // 7.5 of 9 is 83.333 %, which the text gives as a whole "83%".
    controller.show(Content::state(State::synchronizing(0, 7.5, 9, QStringLiteral("Fetching the issues"))));
    EXPECT_NEAR(MainViewView::percentage(view().progressValue(), view().progressMaximum()), 83.333, 0.001);
    EXPECT_EQ(stateText(), MainViewView::progressText(83.333, QStringLiteral("Fetching the issues")));
    EXPECT_TRUE(stateText().startsWith(u"83%")) << qPrintable(stateText());
    EXPECT_TRUE(stateText().endsWith(u"Fetching the issues"));
    EXPECT_TRUE(barShown());
    EXPECT_TRUE(informationShown());
    EXPECT_FALSE(view().informationTextField()->text().startsWith(u"MainViewViewController_"));
    // The bar stands above the text, the information below it.
    EXPECT_LT(view().progressIndicator()->geometry().bottom(), view().currentStateTextField()->geometry().top());
    EXPECT_GT(view().informationTextField()->geometry().top(), view().currentStateTextField()->geometry().bottom());
    EXPECT_EQ(view().progressIndicator()->width(), view().width() * 4 / 10);

    // Without a maximum the previous one stays, and the percentage uses it.
    controller.show(Content::state(State::synchronizing(0, 3, std::nullopt, QString())));
    // The 9 comes from the previous state, so 3 of 9 reads as 33%.
    EXPECT_EQ(view().progressMaximum(), 9);
    EXPECT_TRUE(stateText().startsWith(u"33%")) << qPrintable(stateText());
    EXPECT_EQ(MainViewView::percentage(5, 0), 0) << "no maximum, no division by zero";
}

TEST_F(MainViewViewTest, StateTextsShowNeitherBarNorInformation)
{
    for (const State &state : { State::noSelection(), State::searchingBoards(), State::notReachable() }) {
        // A progress state goes first each round, so the bar and the information have been on
        // display and the checks below prove that the next state hides them.
        controller.show(Content::state(State::synchronizing(0, 1, 9, QStringLiteral("x"))));
        controller.show(Content::state(state));
        EXPECT_FALSE(barShown());
        EXPECT_FALSE(informationShown());
        EXPECT_FALSE(stateText().isEmpty());
        EXPECT_FALSE(stateText().startsWith(u"MainViewViewController_")) << "a raw key";
    }
    controller.show(Content::state(State::noMessage()));
    EXPECT_TRUE(stateText().isEmpty());
}

TEST_F(MainViewViewTest, AChildViewFillsTheAreaUntilAStateReplacesIt)
{
    // Being a local, the child is destroyed before the fixture's controller, so the view never
    // gets to delete it.
    QWidget child;
    controller.show(Content::viewController(&child));
    EXPECT_EQ(child.parentWidget(), &view());
    EXPECT_EQ(child.geometry(), view().rect());
    EXPECT_TRUE(child.isVisible());
    EXPECT_TRUE(stateText().isEmpty());

    // The same child again is put back in place; anything that is not a widget is ignored.
    controller.show(Content::viewController(&child));
    EXPECT_EQ(view().mainView(), &child);
    QObject notAWidget;
    controller.show(Content::viewController(&notAWidget));
    controller.show(Content::viewController(nullptr));
    EXPECT_EQ(view().mainView(), &child);
    EXPECT_TRUE(child.isVisible());

    controller.resize(900, 600);
    EXPECT_EQ(child.geometry(), view().rect()) << "the child follows the area's size";

    controller.show(Content::state(State::noMessage()));
    EXPECT_EQ(child.parentWidget(), nullptr) << "the child leaves the area; its module keeps it";
    EXPECT_FALSE(child.isVisible());
    // Leaving the area clears the parent and hides the child, but the view still answers with it
    // as its main view.
    EXPECT_EQ(view().mainView(), &child);
}

} // namespace
