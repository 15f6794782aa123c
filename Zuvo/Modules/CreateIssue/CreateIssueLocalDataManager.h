#pragma once

#include "Modules/CreateIssue/CreateIssueProtocols.h"

#include <memory>

class CoreDataStackService;

// The store's side of the create-issue window: the draft, the users to mention, the
// projects, the project row's own field, and the draft's deletion. Everything here works in
// the main context, on the main thread.
class CreateIssueLocalDataManager final : public CreateIssueLocalDataManagerInputProtocol
{
public:
    explicit CreateIssueLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~CreateIssueLocalDataManager() override;

    void setLocalRequestHandler(const std::weak_ptr<CreateIssueLocalDataManagerOutputProtocol> &handler)
    {
        m_localRequestHandler = handler;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;
    Issue *makeDraftIssue() override;
    std::optional<QList<User *>> fetchUsers() override;
    QList<Project *> fetchProjects() override;
    CustomField *makeProjectField() override;
    void deleteProjectField(CustomField *field) override;
    void deleteDraft(Issue *issue) override;
    std::optional<ZuvoDataKitError> saveMainContext() override;

private:
    std::weak_ptr<CreateIssueLocalDataManagerOutputProtocol> m_localRequestHandler;
    std::shared_ptr<CoreDataStackService> m_stack;
};
