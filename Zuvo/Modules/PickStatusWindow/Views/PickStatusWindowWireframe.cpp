/*
 * Assembles the status picker and carries its answer out again. createModule makes one object of
 * each part and links them to one another; later the wireframe's didPick and didCancel forward to
 * the delegate given at the start.
 */
#include "Modules/PickStatusWindow/Views/PickStatusWindowWireframe.h"

#include "Modules/PickStatusWindow/PickStatusWindowInteractor.h"
#include "Modules/PickStatusWindow/PickStatusWindowLocalDataManager.h"
#include "Modules/PickStatusWindow/PickStatusWindowPresenter.h"
#include "Modules/PickStatusWindow/PickStatusWindowRemoteDataManager.h"
#include "Modules/PickStatusWindow/PickStatusWindowWireframeDelegate.h"
#include "Modules/PickStatusWindow/Views/PickStatusWindowController.h"

PickStatusWindowWireframe::PickStatusWindowWireframe(
    std::weak_ptr<PickStatusWindowWireframeDelegate> delegate)
    : m_delegate(std::move(delegate))
{ }

PickStatusWindowController *PickStatusWindowWireframe::createModule(const QList<Issue *> &issues, int index,
    const QList<Status *> &statuses, Column *fromColumn,
    std::weak_ptr<PickStatusWindowWireframeDelegate> delegate)
{
    auto *windowController = new PickStatusWindowController;
    auto presenter = std::make_shared<PickStatusWindowPresenter>(issues, index, statuses, fromColumn);
    auto interactor = std::make_shared<PickStatusWindowInteractor>();
    auto localDataManager = std::make_shared<PickStatusWindowLocalDataManager>();
    auto remoteDataManager = std::make_shared<PickStatusWindowRemoteDataManager>();
    // A fresh wireframe for this one window: the function is static and has no object of its own
    // to hand over.
    auto wireframe = std::make_shared<PickStatusWindowWireframe>(std::move(delegate));

    // The shared pointers above end with this function, so from here on the parts live only
    // through the links set below. The window's hold on the presenter is the first of them.
    windowController->setPresenter(presenter);
    presenter->setWindowController(windowController);
    presenter->setWireframe(wireframe);
    presenter->setInteractor(interactor);
    interactor->presenter = presenter;
    interactor->localDataManager = localDataManager;
    interactor->remoteDataManager = remoteDataManager;
    localDataManager->localRequestHandler = interactor;
    remoteDataManager->remoteRequestHandler = interactor;
    return windowController;
}

void PickStatusWindowWireframe::didPick(
    const QList<Issue *> &issues, Status *status, int row, Column *fromColumn)
{
    // Locking keeps the delegate alive until the call returns.
    if (const auto delegate = m_delegate.lock())
        delegate->pickStatusWindowDidPick(issues, status, row, fromColumn);
}

void PickStatusWindowWireframe::didCancel()
{
    if (const auto delegate = m_delegate.lock())
        delegate->pickStatusWindowDidCancel();
}
