// Test entry: a Qt application object exists for every test, so event loops,
// queued calls and timers work as they do in the program.
#include <gtest/gtest.h>

#include "Services/QueuedCallsRelease.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

#ifdef ZUVO_TEST_WIDGETS
#include "UI/Appearance.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Points the home, settings, data, cache and state folders into `home`, so that no test
// reads or writes the user's own (settings, stores, keychain files).
bool useHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    const QByteArray path = QDir(home.path()).absolutePath().toUtf8();
    qputenv("HOME", path);
    const char *folders[][2] = {
        { "XDG_CONFIG_HOME", "/.config" },
        { "XDG_DATA_HOME", "/.local/share" },
        { "XDG_CACHE_HOME", "/.cache" },
        { "XDG_STATE_HOME", "/.local/state" },
    };
    for (const auto &[variable, folder] : folders) {
        const QByteArray location = path + folder;
        if (!QDir().mkpath(QString::fromUtf8(location)))
            return false;
        qputenv(variable, location);
    }
    // Qt's own test locations, inside that home too.
    QStandardPaths::setTestModeEnabled(true);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Made before the application object and removed after it: each test program run
    // starts with an empty home of its own.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/zuvo-test-home-XXXXXX"));
    if (!useHome(home)) {
        std::fprintf(stderr, "no temporary home folder for the tests\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZUVO_TEST_WIDGETS
    // Windows meet a screen the size of a desktop's, not the offscreen platform's own
    // 800 by 800, so that what fits on a desktop fits in the tests too.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile screen(QDir(home.path()).filePath(QStringLiteral("offscreen.json")));
        if (screen.open(QIODevice::WriteOnly)
            && screen.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1600, "height": 1000}]})") > 0) {
            screen.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
        }
    }
    // The web engine shares its graphics context with the widgets; it must be said before
    // the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Run by root (in a container, say), the web engine's sandbox cannot start.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    TestApplication app(argc, argv);
    // As in the program: what tests left queued goes before the application object, not
    // from inside its end.
    const QueuedCallsRelease queuedAtTheEnd;
#ifdef ZUVO_TEST_WIDGETS
    // As in the program: the palettes the tests set keep readable placeholders.
    Appearance::installReadablePlaceholders();
#endif
    return RUN_ALL_TESTS();
}
