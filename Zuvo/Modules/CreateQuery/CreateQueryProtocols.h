#pragma once

// The seams between the parts of the query builder: its presenter, interactor, data
// managers and view controller.

#include "Store/CoreDataStackService.h"

#include <memory>

// The store's main context, for the value lists of the builder's fields.
class CreateQueryLocalDataManagerInputProtocol : public CoreDataStackService
{
};

class CreateQueryInteractorInputProtocol
{
public:
    virtual ~CreateQueryInteractorInputProtocol() = default;

    // Null without a local data manager.
    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
};

// What the presenter asks of the builder's view.
class CreateQueryViewControllerProtocol
{
public:
    virtual ~CreateQueryViewControllerProtocol() = default;

    virtual void setSaveButtonEnabled(bool enabled) = 0;
};
