#pragma once

class QObject;

// The root view of a screen module: it makes its subviews in its constructor and lays them
// out when its controller says so. Both steps do nothing unless the view has something to
// do there.
class RootView
{
public:
    virtual ~RootView() = default;

    // Installs the layout. The controller that owns the view is given for information
    // (null for a window's view).
    virtual void setupConstraints(QObject *viewController) { (void)viewController; }
    // Appearance that needs the view in place (a painted background, say).
    virtual void setupAppearance() {}
};
