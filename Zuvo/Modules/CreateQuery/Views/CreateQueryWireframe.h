#pragma once

#include "Modules/CreateQuery/CreateQueryPresenter.h"

#include <memory>

class CoreDataStackService;

// Builds the query builder for a new issue list or a new quick filter; the caller sets
// its delegate.
class CreateQueryWireframe
{
public:
    // The store of the application when none is given.
    static std::shared_ptr<CreateQueryPresenter> createModule(
        CreateQueryPresenter::Mode mode, std::shared_ptr<CoreDataStackService> stack = nullptr);
};
