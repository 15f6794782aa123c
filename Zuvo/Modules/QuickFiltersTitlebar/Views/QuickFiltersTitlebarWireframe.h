#pragma once

#include <memory>

class CoreDataStackService;
class QuickFiltersTitlebarPresenter;

// Builds the quick-filter bar of one main window.
class QuickFiltersTitlebarWireframe
{
public:
    // The store of the application when none is given.
    static std::shared_ptr<QuickFiltersTitlebarPresenter> createModule(
        std::shared_ptr<CoreDataStackService> stack = nullptr);
};
