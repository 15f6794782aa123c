// The preferences window, each tab light and dark. With ZUVO_SCREENSHOTS_DIR set the
// pictures are saved there to be looked at; without it the pages are only rendered.
#include "ScreenshotGallery.h"

#include "Modules/PreferencesWindow/Views/AnimatedTabViewController.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowWireframe.h"
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QAction>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

TEST(PreferencesScreenshots, EveryTabLightAndDark)
{
    QTemporaryDir root;
    Settings settings(root.filePath(u"settings.ini"_s));
    registerDefaultSettings(settings, true);
    settings.setBool(UserDefaultKeys::autoSyncEnabled, true);
    std::vector<std::unique_ptr<PreferencesWindowController>> controllers;

    // The window with one tab chosen, at the size the window takes for it.
    const auto makeWindow = [&](int tab) {
        controllers.push_back(PreferencesWindowWireframe::createModule(settings, root.filePath(u"cache"_s)));
        PreferencesWindowController &controller = *controllers.back();
        QMainWindow *window = controller.window();
        controller.tabViewController()->select(tab);
        return window;
    };
    const QStringList names{u"general"_s, u"shortcuts"_s, u"notifications"_s, u"advanced"_s};
    for (int tab = 0; tab < names.size(); ++tab) {
        const QSize size = makeWindow(tab)->size();
        EXPECT_EQ(size.width(), 450);
        const auto images = ScreenshotGallery::capture(
            {u"preferences-"_s + names.at(tab), [&, tab] { return makeWindow(tab); }, size, [](QWidget *window) {
                 // The pointer off the toolbar, which would otherwise show its first item hovered.
                 QTest::mouseMove(window, QPoint(window->width() - 2, window->height() - 2));
                 return window;
             }});
        ASSERT_EQ(images.size(), 2);
        EXPECT_NE(images.at(0).pixel(5, images.at(0).height() - 5), images.at(1).pixel(5, images.at(1).height() - 5))
            << "light and dark differ";
    }
}

// With a desktop's larger default font (here twice the usual) each tab is as wide as its rows
// need: no text is cut and every tab of the toolbar shows.
TEST(PreferencesScreenshots, EveryTabAtALargerFont)
{
    const ScreenshotGallery::LargerFont larger(2.0);
    QTemporaryDir root;
    Settings settings(root.filePath(u"settings.ini"_s));
    registerDefaultSettings(settings, true);
    std::vector<std::unique_ptr<PreferencesWindowController>> controllers;
    const QStringList names{u"general"_s, u"shortcuts"_s, u"notifications"_s, u"advanced"_s};
    for (int tab = 0; tab < names.size(); ++tab) {
        const auto makeWindow = [&, tab]() -> QWidget * {
            controllers.push_back(PreferencesWindowWireframe::createModule(settings, root.filePath(u"cache"_s)));
            QMainWindow *window = controllers.back()->window();
            controllers.back()->tabViewController()->select(tab);
            return window;
        };
        const QSize size = makeWindow()->size();
        ScreenshotGallery::capture({u"preferences-larger-font-"_s + names.at(tab), makeWindow, size,
            [&, tab](QWidget *window) {
                EXPECT_EQ(window->size(), size) << qPrintable(names.at(tab));
                const QStringList misfits = ScreenshotGallery::misfits(window);
                EXPECT_TRUE(misfits.isEmpty()) << qPrintable(names.at(tab) + u":\n"_s + misfits.join(u"\n"));
                return window;
            }});
    }
    // Going back to a tab left before gives it the size it had.
    controllers.push_back(PreferencesWindowWireframe::createModule(settings, root.filePath(u"cache"_s)));
    PreferencesWindowController &controller = *controllers.back();
    controller.window()->show();
    const QSize general = controller.window()->size();
    controller.tabViewController()->select(3);
    controller.tabViewController()->select(0);
    QTest::qWait(AnimatedTabViewController::animationDuration + 100);
    EXPECT_EQ(controller.window()->size(), general);
    EXPECT_TRUE(ScreenshotGallery::misfits(controller.window()).isEmpty());
}

} // namespace
