/*
 * Creates the objects of the sign-in module, links them to one another and returns the window
 * controller as the caller's handle to them. Later the finished sign-in comes back through
 * didSignIn(), which passes the account to the delegate given at creation.
 */
#include "Modules/SignInWindow/Views/SignInWindowWireframe.h"

#include "Modules/SignInWindow/SignInWindowInteractor.h"
#include "Modules/SignInWindow/SignInWindowLocalDataManager.h"
#include "Modules/SignInWindow/SignInWindowPresenter.h"
#include "Modules/SignInWindow/SignInWindowRemoteDataManager.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "NetworkKit/HTTPCookieStorage.h"

std::shared_ptr<SignInWindowController> SignInWindowWireframe::createModule(
    std::weak_ptr<SignInWindowWireframeDelegate> delegate,
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<KeychainStore> keychain)
{
    return createModule(
        std::move(delegate), std::move(jiraAPIClient), std::move(keychain), HTTPCookieStorage::shared());
}

std::shared_ptr<SignInWindowController> SignInWindowWireframe::createModule(
    std::weak_ptr<SignInWindowWireframeDelegate> delegate,
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<KeychainStore> keychain,
    HTTPCookieStorage &cookieStorage)
{
    // The objects are all made before any is linked, because several links run both ways, such as
    // controller and presenter, or presenter and interactor.
    auto windowController = std::make_shared<SignInWindowController>();
    auto presenter = std::make_shared<SignInWindowPresenter>(cookieStorage);
    auto interactor = std::make_shared<SignInWindowInteractor>();
    auto localDataManager = std::make_shared<SignInWindowLocalDataManager>(std::move(keychain));
    auto remoteDataManager = std::make_shared<SignInWindowRemoteDataManager>(std::move(jiraAPIClient));
    auto wireframe = std::make_shared<SignInWindowWireframe>();

    // The controller holds this as a shared pointer, so the presenter outlives the local pointers
    // of this function.
    windowController->setPresenter(presenter);
    presenter->setWindowController(windowController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    // Only a weak pointer is stored, so the module does not keep its delegate alive.
    wireframe->setDelegate(std::move(delegate));
    return windowController;
}

void SignInWindowWireframe::didSignIn(Account *account)
{
    // The locked pointer keeps the delegate alive during the call. If the delegate is already
    // gone, the account is not reported to anyone.
    if (const auto delegate = m_delegate.lock())
        delegate->signInWindowDidSignIn(account);
}
