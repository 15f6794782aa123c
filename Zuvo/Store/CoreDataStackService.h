#pragma once

class ManagedObjectContext;

// How interactors and local data managers reach the store's two contexts without
// holding the controller. The defaults use the application's one controller.
class CoreDataStackService
{
public:
    virtual ~CoreDataStackService() = default;
    virtual ManagedObjectContext *mainManagedObjectContext() const;
    virtual ManagedObjectContext *workerManagedObjectContext() const;
};
