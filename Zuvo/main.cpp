#include "Accounts/AccountManager.h"
#include "Accounts/Accounts.h"
#include "Accounts/QtKeychainStore.h"
#include "Model/Account.h"
#include "Model/ZuvoModel.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSession.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/DemoSession.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "ZuvoDataKit.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace {

const QString demoHost = QStringLiteral("demo.zuvo.invalid");
const QString demoUser = QStringLiteral("demo");

// The bundled demo site signs in by itself: its account is put in the store once (with
// its password in a keychain of this run only), so the main window opens at once.
void signInToDemoSite(ManagedObjectContext &context, KeychainStore &keychain)
{
    if (!Accounts::findFirst(context)) {
        Server *server = Accounts::createServer(QStringLiteral("https://"), demoHost, context);
        (void)Accounts::create(nullptr, server, demoUser, demoUser, AccountType::cloud, context, keychain);
        (void)context.save();
    }
    (void)keychain.write(demoUser, demoUser);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationDomain(QStringLiteral("kestrelvale.com"));
    QApplication::setApplicationName(QStringLiteral("Zuvo"));

    CoreDataStackController stack(CoreDataStackController::defaultFolders(), zuvoModel());
    if (!stack.isLoaded()) {
        QMessageBox::critical(nullptr, QStringLiteral("Zuvo"),
                              QApplication::tr("The local store could not be opened: %1\n%2")
                                  .arg(stack.storePath(), stack.loadError().message));
        return 1;
    }
    CoreDataStackController::setCurrent(&stack);
    ZuvoDataKit::configure(stack.mainManagedObjectContext());

    // With the URL session test double in the environment ("URLSessionMock", as the demo
    // script sets it), every request is answered by the bundled demo site; nothing leaves
    // the machine, and the demo keeps answering for as long as the program runs.
    std::shared_ptr<JiraAPIClient> client;
    if (auto demo = DemoSession::fromEnvironment()) {
        auto keychain = std::make_shared<InMemoryKeychainStore>();
        stack.setKeychain(keychain);
        signInToDemoSite(*stack.mainManagedObjectContext(), *keychain);
        client = std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(keychain), demo);
    } else {
        // A store wipe with the accounts also removes their secrets from the platform keychain.
        auto keychain = std::make_shared<QtKeychainStore>();
        stack.setKeychain(keychain);
        client = std::make_shared<JiraAPIClient>(std::make_shared<AccountManager>(keychain),
                                                 std::make_shared<URLSession>());
    }

    auto wireframe = std::make_shared<MainWindowWireframe>(client, nullptr);
    MainWindowController *controller = wireframe->createMainWindow(nullptr);
    controller->showWindow();

    const int status = app.exec();
    wireframe.reset();
    return status;
}
