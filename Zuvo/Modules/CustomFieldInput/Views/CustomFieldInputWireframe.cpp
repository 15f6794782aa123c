#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"

#include "Accounts/AccountManagerService.h"
#include "Modules/CustomFieldInput/CustomFieldInputInteractor.h"
#include "Modules/CustomFieldInput/CustomFieldInputLocalDataManager.h"
#include "Modules/CustomFieldInput/CustomFieldInputPresenter.h"
#include "Modules/CustomFieldInput/CustomFieldInputRemoteDataManager.h"
#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/List/Views/ListWireframe.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "UI/ImageLoader.h"

namespace {

std::shared_ptr<CustomFieldInputPresenterProtocol> assemble(std::shared_ptr<CustomFieldInputPresenter> presenter,
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images)
{
    auto *viewController = new CustomFieldInputViewController;
    auto interactor = std::make_shared<CustomFieldInputInteractor>();
    auto localDataManager = std::make_shared<CustomFieldInputLocalDataManager>();
    auto remoteDataManager = std::make_shared<CustomFieldInputRemoteDataManager>(jiraAPIClient);
    auto wireframe = std::make_shared<CustomFieldInputWireframe>();

    viewController->setPresenter(presenter);
    presenter->setViewController(viewController, viewController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    presenter->setListPresenterMaker(
        [jiraAPIClient, images = QPointer<ImageLoader>(images), weakPresenter = std::weak_ptr(presenter)] {
            std::shared_ptr<ListPresenterProtocol> list = ListWireframe::createModule(jiraAPIClient, images);
            list->setDelegate(weakPresenter.lock());
            return list;
        });
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(localDataManager);
    interactor->setRemoteDataManager(remoteDataManager);
    remoteDataManager->setRemoteRequestHandler(interactor);
    localDataManager->localRequestHandler = interactor;
    return presenter;
}

} // namespace

DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> CustomFieldInputWireframe::createModule(
    CustomField *customField, Issue *issue, const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient,
    ImageLoader *images)
{
    const std::shared_ptr<AccountManagerService> accounts = jiraAPIClient ? jiraAPIClient->accountManager() : nullptr;
    CustomFieldInputSite site = CustomFieldInputSite::of(accounts ? accounts->currentAccount() : nullptr);
    // A connection without a stored account (the demo site's) is known by its values.
    if (accounts && (!site.accountType || !site.address)) {
        const CustomFieldInputSite signedIn = CustomFieldInputSite::of(accounts->currentAccountValues());
        site.accountType = site.accountType ? site.accountType : signedIn.accountType;
        site.address = site.address ? site.address : signedIn.address;
    }
    DataKitResult<std::shared_ptr<CustomFieldInputPresenter>> presenter
        = CustomFieldInputPresenter::make(customField, issue, site);
    if (!presenter)
        return presenter.error();
    return assemble(presenter.value(), jiraAPIClient, images);
}

std::shared_ptr<CustomFieldInputPresenterProtocol> CustomFieldInputWireframe::createPlainModule(const QString &title,
    const QString &value, const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient, ImageLoader *images)
{
    return assemble(std::make_shared<CustomFieldInputPresenter>(title, value), jiraAPIClient, images);
}
