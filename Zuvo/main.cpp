#include "App/AppDelegate.h"
#include "App/MainMenuController.h"
#include "App/RunningInstanceAlert.h"
#include "Modules/EventsNotifier/EventsNotifierWireframe.h"
#include "Services/AppLifecycle.h"
#include "Services/LaunchArguments.h"
#include "Services/QueuedCallsRelease.h"
#include "Services/Settings.h"
#include "Services/SingleInstance.h"
#include "Services/TerminationSignals.h"
#include "Services/Translations.h"
#include "UI/Appearance.h"
#include "UI/SheetKeepsTheKeys.h"
#include "UI/WheelNeedsFocus.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char **argv)
{
    // No Qt::AA_ShareOpenGLContexts: the web sign-in makes the shared graphics context that
    // its web view needs when it is first shown (SignInWebPageLoader), and a start without
    // it loads no graphics driver.
    QApplication app(argc, argv);
    // Goes right before the application object: what the program's end queued goes with it.
    const QueuedCallsRelease queuedAtTheEnd;
    QApplication::setOrganizationDomain(QStringLiteral("kestrelvale.com"));
    QApplication::setApplicationName(QStringLiteral("Zuvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZUVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrelvale.Zuvo"));
    Translations::install();
    // Before the first widget: every control is polished with it.
    WheelNeedsFocus::install();
    SheetKeepsTheKeys::install();
    // Hint texts in empty fields read as well as other texts, in whichever palette.
    Appearance::installReadablePlaceholders();

    // One running program: a later launch hands its files and wishes to the first one.
    const LaunchArguments arguments = LaunchArguments::parse(QApplication::arguments().mid(1), QDir::currentPath());
    SingleInstance instance;
    switch (instance.claim(arguments)) {
    case SingleInstance::Claim::handedOver: {
        // Whoever started this one learns where it went rather than seeing nothing happen.
        const QString dataFolder = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
        //% "Zuvo is already running with the data folder %1: this start was handed over to it."
        std::fprintf(stderr, "%s\n", qPrintable(qtTrId("SingleInstance_handedOver").arg(dataFolder)));
        return 0;
    }
    case SingleInstance::Claim::notAnswering:
        showRunningInstanceNotAnswering();
        return 1;
    case SingleInstance::Claim::first:
    case SingleInstance::Claim::alone:
        break;
    }

    AppLifecycle::Dependencies dependencies;
    dependencies.settings = &Settings::standard();
    dependencies.markdownDefault = true;
    dependencies.makeEventsNotifier = [](std::shared_ptr<JiraAPIClientProtocol> client) {
        return std::static_pointer_cast<EventsNotifierPresenterProtocol>(EventsNotifierWireframe::createModule(std::move(client)));
    };
    AppDelegate appDelegate(std::move(dependencies));
    MainMenuController mainMenuController(Settings::standard());
    appDelegate.setMainMenuController(&mainMenuController);
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &appDelegate,
                     [&appDelegate](const LaunchArguments &later) { appDelegate.handleLaunchArguments(later, true); });

    // A logout, a shutdown or Ctrl+C ends the program as Quit does: the store is saved.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &appDelegate, &AppDelegate::terminate);

    appDelegate.applicationDidFinishLaunching();
    // The defaults are registered by now: the shortcuts bind to what is stored or to them.
    mainMenuController.bindGlobalShortcuts();
    appDelegate.handleLaunchArguments(arguments, false);

    const int status = QApplication::exec();
    // What is still queued never runs: it goes now, while the windows and the store stand.
    QueuedCallsRelease::dropQueued();
    return status != 0 ? status : appDelegate.exitCode();
}
