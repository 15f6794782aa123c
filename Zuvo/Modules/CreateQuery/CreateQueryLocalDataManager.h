#pragma once

#include "Modules/CreateQuery/CreateQueryProtocols.h"

// The builder reads the store only for the values its fields offer.
class CreateQueryLocalDataManager final : public CreateQueryLocalDataManagerInputProtocol
{
public:
    explicit CreateQueryLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~CreateQueryLocalDataManager() override;

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
