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

} // namespace
