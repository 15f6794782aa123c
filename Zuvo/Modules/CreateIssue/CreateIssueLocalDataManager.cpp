/*
 * Keeps the create-issue form's objects in the local store. A draft begins in makeDraftIssue, is
 * written by saveMainContext before it is sent, and is removed by deleteDraft if it is given up.
 * The project row's field is made and deleted separately, through the shared field rules. When
 * there is no main context, the fetching and making methods return an empty result instead of
 * failing.
 */
#include "Modules/CreateIssue/CreateIssueLocalDataManager.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Issue.h"
#include "Model/LexoRank.h"
#include "Model/Project.h"
#include "Model/User.h"
#include "Modules/CreateIssue/CreateIssueFieldRules.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Store/CoreDataStackService.h"
#include "Services/LogCategories.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

// Without a given stack it makes its own, so m_stack is not null in the methods below.
CreateIssueLocalDataManager::CreateIssueLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(stack ? std::move(stack) : std::make_shared<CoreDataStackService>())
{ }

CreateIssueLocalDataManager::~CreateIssueLocalDataManager()
{
    traceDeinit("CreateIssueLocalDataManager");
}

ManagedObjectContext *CreateIssueLocalDataManager::mainManagedObjectContext() const
{
    return m_stack->mainManagedObjectContext();
}

ManagedObjectContext *CreateIssueLocalDataManager::workerManagedObjectContext() const
{
    return m_stack->workerManagedObjectContext();
}

// Null when there is no main context; the draft is otherwise returned at once, before its save.
Issue *CreateIssueLocalDataManager::makeDraftIssue()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return nullptr;
    Issue *issue = Issue::insertNew(*context);
    issue->setLexoRank(LexoRank::minCharacter);
    issue->setSummary(u""_s);
    // Marks the issue as a draft, set before the save is scheduled so that the stored row carries
    // it.
    issue->setIsBeingCreated(true);
    issue->setCreatedAt(QDateTime::currentDateTimeUtc());
    // The save is deferred; saveMainContext is what makes sure the draft is written before the
    // operations read it.
    saveContextLater(context);
    return issue;
}

std::optional<QList<User *>> CreateIssueLocalDataManager::fetchUsers()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return std::nullopt;
    const auto users = context->fetch<User>(User::fetchRequest());
    // A failed fetch and a store without users give the same answer, so a returned list has at
    // least one user.
    if (!users || users.value().isEmpty())
        return std::nullopt;
    return users.value();
}

QList<Project *> CreateIssueLocalDataManager::fetchProjects()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return {};
    const auto projects = Project::findAll(*context);
    // Here a failed fetch looks the same as having no projects: both give an empty list.
    return projects ? projects.value() : QList<Project *>();
}

CustomField *CreateIssueLocalDataManager::makeProjectField()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return nullptr;
    const auto projects = Project::findAll(*context);
    // Unlike fetchProjects, a failure is kept apart: it gives null, while a store without projects
    // gives a field with no options.
    if (!projects)
        return nullptr;
    // The project is required in this form, hence true.
    return CreateIssueFieldRules::makeProjectField(*context, projects.value(), true);
}

void CreateIssueLocalDataManager::deleteProjectField(CustomField *field)
{
    CreateIssueFieldRules::deleteProjectField(field);
}

void CreateIssueLocalDataManager::deleteDraft(Issue *issue)
{
    // The draft's own context is used, so the deletion happens where the object lives. Null and an
    // already deleted draft are ignored, which allows a second call.
    ManagedObjectContext *context = issue ? issue->managedObjectContext() : nullptr;
    if (!context || issue->isDeleted())
        return;
    // The field values are deleted along with the draft, and a single save writes both.
    for (CustomFieldValue *value : issue->customFieldValues())
        context->deleteObject(value);
    context->deleteObject(issue);
    // A failed save is only logged; the caller is not told.
    if (const auto error = saveContextIfChanged(context))
        qCWarning(lcScreens).noquote() << "The deleted draft could not be saved:" << error->message();
}

// Returns the error instead of logging it, because the interactor must not send a draft that was
// not written.
std::optional<ZuvoDataKitError> CreateIssueLocalDataManager::saveMainContext()
{
    return saveContextIfChanged(mainManagedObjectContext());
}
