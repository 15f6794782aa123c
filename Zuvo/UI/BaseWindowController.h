#pragma once

#include "UI/AbstractWindowController.h"
#include "UI/RootView.h"

#include <type_traits>

// The base of every module window controller: the window's content view is the module's
// View, whose layout and then appearance are installed once the window is made.
template <class View>
class BaseWindowController : public AbstractWindowController
{
    static_assert(std::is_base_of_v<QWidget, View> && std::is_base_of_v<RootView, View>,
                  "a module's root view is a widget that adopts RootView");

public:
    using AbstractWindowController::AbstractWindowController;

    // The window's content view as its own type; null when it is of another type.
    View *rootView()
    {
        QMainWindow *shown = window();
        if (!shown)
            qFatal("A window controller's window is missing");
        return dynamic_cast<View *>(shown->centralWidget());
    }

protected:
    void windowDidLoad() override
    {
        AbstractWindowController::windowDidLoad();
        View *root = dynamic_cast<View *>(windowIfLoaded()->centralWidget());
        if (!root)
            qFatal("A window's content view is not its module's root view");
        root->setupConstraints(nullptr);
        root->setupAppearance();
    }
};
