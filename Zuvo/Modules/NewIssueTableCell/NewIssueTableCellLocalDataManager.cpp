/*
 * Makes and deletes the project editor's field through CreateIssueFieldRules, in the main context
 * of the stack it holds.
 */
#include "Modules/NewIssueTableCell/NewIssueTableCellLocalDataManager.h"

#include "Modules/CreateIssue/CreateIssueFieldRules.h"
#include "Services/LogCategories.h"
#include "Store/CoreDataStackService.h"

// A null stack is replaced by a new one, so m_stack is set from here on and
// mainManagedObjectContext can use it unchecked.
NewIssueTableCellLocalDataManager::NewIssueTableCellLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(stack ? std::move(stack) : std::make_shared<CoreDataStackService>())
{ }

NewIssueTableCellLocalDataManager::~NewIssueTableCellLocalDataManager()
{
    traceDeinit("NewIssueTableCellLocalDataManager");
}

ManagedObjectContext *NewIssueTableCellLocalDataManager::mainManagedObjectContext() const
{
    return m_stack->mainManagedObjectContext();
}

CustomField *NewIssueTableCellLocalDataManager::makeProjectCustomField(const QList<Project *> &projects)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    // Without a context or a project there is no field, and the presenter then shows no project
    // editor.
    if (!context || projects.isEmpty())
        return nullptr;
    return CreateIssueFieldRules::makeProjectField(*context, projects, false);
}

void NewIssueTableCellLocalDataManager::deleteProjectCustomField(CustomField *field)
{
    CreateIssueFieldRules::deleteProjectField(field);
}
