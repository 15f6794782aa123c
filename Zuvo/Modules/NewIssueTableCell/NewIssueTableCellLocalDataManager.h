/*
 * Gives the presenter a narrow way into the store: the main context and the project editor's
 * field, both reached through the shared stack.
 */
#pragma once

#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"

#include <memory>

// The incomplete type is enough here, since shared_ptr takes its deleter where the object is made.
class CoreDataStackService;

// The store's side of the row: the project editor's own field, in the main context.
class NewIssueTableCellLocalDataManager final : public NewIssueTableCellLocalDataManagerInputProtocol
{
public:
    explicit NewIssueTableCellLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~NewIssueTableCellLocalDataManager() override;

    void setLocalRequestHandler(const std::weak_ptr<NewIssueTableCellLocalDataManagerOutputProtocol> &handler)
    {
        m_localRequestHandler = handler;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    CustomField *makeProjectCustomField(const QList<Project *> &projects) override;
    void deleteProjectCustomField(CustomField *field) override;

private:
    // Weak because the interactor owns this manager; a strong link would form a cycle.
    std::weak_ptr<NewIssueTableCellLocalDataManagerOutputProtocol> m_localRequestHandler;
    std::shared_ptr<CoreDataStackService> m_stack;
};
