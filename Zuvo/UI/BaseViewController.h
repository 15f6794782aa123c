#pragma once

#include "UI/AbstractViewController.h"
#include "UI/RootView.h"

#include <type_traits>

// The base of every module view controller: its view is a new View, built in code, whose
// layout is installed as soon as it is made (its appearance is left to the view).
template <class View>
class BaseViewController : public AbstractViewController
{
    static_assert(std::is_base_of_v<QWidget, View> && std::is_base_of_v<RootView, View>,
                  "a module's root view is a widget that adopts RootView");

public:
    using AbstractViewController::AbstractViewController;

    // The view as its own type (loading it); null once the view was replaced by another kind.
    View *rootView() { return dynamic_cast<View *>(view()); }

protected:
    void loadView() override
    {
        auto *made = new View();
        setView(made);
        View *root = dynamic_cast<View *>(viewIfLoaded());
        if (!root)
            qFatal("A view controller's root view is missing");
        root->setupConstraints(this);
    }
};
