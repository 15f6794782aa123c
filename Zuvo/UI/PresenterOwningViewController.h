#pragma once

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

// A module's presenter that takes its view controller along when it goes; the view goes
// with the window that shows it, or with the controller.
template<class Presenter, class... Args>
std::shared_ptr<Presenter> makePresenterOwningViewController(QObject *viewController, Args &&...args)
{
    const QPointer<QObject> owned(viewController);
    return std::shared_ptr<Presenter>(new Presenter(std::forward<Args>(args)...), [owned](Presenter *presenter) {
        delete presenter;
        delete owned.data();
    });
}
