/*
 * Drives a LoaderController through shows, hides and full-screen calls and checks its counter and
 * the named animations on the strip it controls. The strip is reached through the controller's
 * view, so the tests see the outcome of a call and not the steps between. Animations are looked up
 * by name, and real waits let fades finish before opacity is read. The gradient colours are
 * checked apart, through a static function that needs no view.
 */
#include "UI/GradiantLoaderView.h"
#include "UI/LoaderController.h"
#include "UI/LoaderView.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

TEST(LoaderTest, theCounterBalancesShowsAndHides)
{
    struct Case
    {
        const char *name;
        QList<int> steps; // 1 show, 2 show resetting the counter, -1 hide
        qint64 counter;
        bool fadingOut;
    };
    // In resetMakesOne three shows bring the counter to 3, the resetting show puts it at 1, and
    // one hide then reaches 0.
    const Case cases[] = {
        {"twoShowsOneHideStays", {1, 1, -1}, 1, false},
        {"twoShowsTwoHidesFades", {1, 1, -1, -1}, 0, true},
        {"hideAtZeroStaysZero", {-1}, 0, true},
        {"resetMakesOne", {1, 1, 1, 2, -1}, 0, true},
        {"showAfterHideFadesInAgain", {1, -1, 1}, 1, false},
    };
    for (const Case &c : cases) {
        LoaderController loader;
        for (int step : c.steps) {
            if (step > 0)
                loader.show(step == 2);
            else
                loader.hide();
        }
        const GradiantLoaderView *strip = loader.view()->loaderView();
        EXPECT_EQ(loader.showCounter(), c.counter) << c.name;
        // Read without waiting, so this tells which fade was started last; starting one removes
        // the other.
        EXPECT_EQ(strip->hasAnimation(u"fadeOut"_s), c.fadingOut) << c.name;
        EXPECT_EQ(strip->hasAnimation(u"fadeIn"_s), !c.fadingOut) << c.name;
    }
}

TEST(LoaderTest, theSweepRunsFromTheFadeInUntilTheFadeOutEnds)
{
    LoaderController loader;
    GradiantLoaderView *strip = loader.view()->loaderView();
    loader.view()->resize(200, 3);
    EXPECT_FALSE(strip->hasAnimation(u"progress"_s));
    EXPECT_EQ(strip->displayedOpacity(), 0) << "hidden since creation";

    loader.windowDidResize();
    EXPECT_FALSE(strip->hasAnimation(u"progress"_s)) << "a resize without a sweep changes nothing";

    loader.show();
    EXPECT_TRUE(strip->hasAnimation(u"progress"_s));
    QTest::qWait(350);
    EXPECT_DOUBLE_EQ(strip->displayedOpacity(), 1.0) << "the ended fade-in holds the strip shown";
    EXPECT_TRUE(strip->hasAnimation(u"fadeIn"_s));

    // Full screen: out before, back in after, as long as something is shown.
    loader.windowWillEnterFullScreen();
    EXPECT_TRUE(strip->hasAnimation(u"fadeOut"_s));
    loader.windowDidEnterFullScreen();
    EXPECT_TRUE(strip->hasAnimation(u"fadeIn"_s));
    EXPECT_EQ(loader.showCounter(), 1);

    // A fade-out cut short by a fade-in leaves the sweep running.
    loader.hide();
    loader.show();
    // Long enough for the interrupted fade-out to have ended too, so a late removal of the sweep
    // would show up here.
    QTest::qWait(350);
    EXPECT_TRUE(strip->hasAnimation(u"progress"_s));

    loader.hide();
    loader.hide(); // a second fade-out does not start again
    QTest::qWait(350);
    EXPECT_FALSE(strip->hasAnimation(u"progress"_s));
    EXPECT_EQ(strip->displayedOpacity(), 0);
    EXPECT_EQ(loader.showCounter(), 0);

    loader.windowWillExitFullScreen();
    loader.windowDidExitFullScreen();
    EXPECT_FALSE(strip->hasAnimation(u"fadeIn"_s)) << "nothing shown: stays hidden";
}

TEST(LoaderTest, gradientStopsRepeatAfterTwoWidths)
{
    const QColor a(Qt::red), b(Qt::green), c(Qt::blue);
    EXPECT_EQ(GradiantLoaderView::gradientStops({a, b}), (QList<QColor>{a, b, a, b}));
    // The colours, then the inner ones backwards, then the colours again: three give 3 + 1 + 3 =
    // 7, two have no inner one and give 4.
    EXPECT_EQ(GradiantLoaderView::gradientStops({a, b, c}), (QList<QColor>{a, b, c, b, a, b, c}));
}

} // namespace
