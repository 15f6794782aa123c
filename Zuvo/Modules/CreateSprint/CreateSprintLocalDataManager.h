/*
 * Passes requests for the main and the worker context on to one shared stack object.
 */
#pragma once

#include "Modules/CreateSprint/CreateSprintProtocols.h"

#include <memory>

// The store's side of the create-sprint dialog: the stack's contexts.
class CreateSprintLocalDataManager final : public CreateSprintLocalDataManagerInputProtocol
{
public:
    // A call without an argument makes a new stack; an explicit null is kept, and both getters
    // then return null.
    explicit CreateSprintLocalDataManager(
        std::shared_ptr<CoreDataStackService> stack = std::make_shared<CoreDataStackService>())
        : m_stack(std::move(stack))
    { }

    ManagedObjectContext *mainManagedObjectContext() const override
    {
        return m_stack ? m_stack->mainManagedObjectContext() : nullptr;
    }
    ManagedObjectContext *workerManagedObjectContext() const override
    {
        return m_stack ? m_stack->workerManagedObjectContext() : nullptr;
    }

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
