#include "Accounts/QtKeychainStore.h"
#include "Model/ZuvoModel.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Operations/OperationQueue.h"
#include "Services/DemoSession.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"
#include "UI/MainWindow.h"
#include "ZuvoDataKit.h"

#include "Accounts/AccountManager.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// With the URL session test double in the environment ("URLSessionMock", as the demo
// script sets it), the program talks to the bundled demo site instead of the network:
// it brings the site's boards and projects into the store once at start. The demo's
// answers start over once used up, so it keeps answering for as long as the program runs.
void syncDemoSite(CoreDataStackController &stack, MainWindow &window, OperationQueue &queue,
                  std::shared_ptr<JiraAPIClient> &client, std::shared_ptr<MainViewPresenter> &mainView)
{
    auto session = DemoSession::fromEnvironment();
    if (!session)
        return;
    auto accounts = std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    CurrentAccountValues demo;
    demo.hostname = QStringLiteral("demo.zuvo.invalid");
    demo.username = QStringLiteral("demo");
    demo.password = QStringLiteral("demo");
    demo.accountType = AccountType::cloud;
    demo.authenticationType = AuthenticationType::basic;
    accounts->setCurrentAccountValues(demo);
    client = std::make_shared<JiraAPIClient>(accounts, session);

    // The central view shows and synchronises what is picked in the window's lists.
    mainView = MainViewWireframe::createModule(client);
    window.setMainView(mainView, dynamic_cast<QWidget *>(mainView->viewController()));
    mainView->setViewMode(MainViewViewMode::none(MainViewViewState::searchingBoards()));

    auto report = [&window, &mainView](SidebarSyncOperation step, const SidebarFetchOperation::Result &result) {
        if (const auto *error = std::get_if<ZuvoDataKitError>(&result))
            window.showMessage(error->title() + QStringLiteral(": ") + error->description());
        if (step == SidebarSyncOperation::projects && !mainView->lastUserRequestViewMode())
            mainView->setViewMode(MainViewViewMode::none(MainViewViewState::noSelection()));
    };
    queue.addOperation(FetchBoardsOperation::create(SidebarSyncOperation::boards, *client,
                                                    stack.workerManagedObjectContext(), report));
    queue.addOperation(FetchProjectsOperation::create(SidebarSyncOperation::projects, *client,
                                                      stack.workerManagedObjectContext(), report));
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
    // A store wipe with the accounts also removes their secrets from the platform keychain.
    stack.setKeychain(std::make_shared<QtKeychainStore>());
    CoreDataStackController::setCurrent(&stack);
    ZuvoDataKit::configure(stack.mainManagedObjectContext());

    MainWindow window(stack.mainManagedObjectContext());
    window.show();

    OperationQueue queue(1);
    std::shared_ptr<JiraAPIClient> client;
    std::shared_ptr<MainViewPresenter> mainView;
    syncDemoSite(stack, window, queue, client, mainView);

    const int status = app.exec();
    queue.cancelAllOperations();
    if (mainView)
        mainView->stopAutoSync();
    return status;
}
