#include "App/AppDelegate.h"
#include "App/MainMenuController.h"
#include "App/RunningInstanceAlert.h"
#include "Modules/EventsNotifier/EventsNotifierWireframe.h"
#include "Services/AppLifecycle.h"
#include "Services/LaunchArguments.h"
#include "Services/Settings.h"
#include "Services/SingleInstance.h"
#include "Services/Translations.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    // The sign-in window's web view shares its graphics context with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationDomain(QStringLiteral("kestrelvale.com"));
    QApplication::setApplicationName(QStringLiteral("Zuvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZUVO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrelvale.Zuvo"));
    Translations::install();

    // One running program: a later launch hands its files and wishes to the first one.
    const LaunchArguments arguments = LaunchArguments::parse(QApplication::arguments().mid(1), QDir::currentPath());
    SingleInstance instance;
    switch (instance.claim(arguments)) {
    case SingleInstance::Claim::handedOver:
        return 0;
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

    appDelegate.applicationDidFinishLaunching();
    // The defaults are registered by now: the shortcuts bind to what is stored or to them.
    mainMenuController.bindGlobalShortcuts();
    appDelegate.handleLaunchArguments(arguments, false);

    const int status = QApplication::exec();
    return status != 0 ? status : appDelegate.exitCode();
}
