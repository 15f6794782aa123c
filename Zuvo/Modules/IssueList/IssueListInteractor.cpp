/*
 * Stands between the presenter and the data managers of the issue list. Requests go out through
 * the remote data manager; its answers come back to deleteLocally(), didMoveToSprint() and
 * didFail(), where successes are written to the local objects before the presenter hears of them.
 * The presenter is held weakly, and without one the local changes are still made.
 */
#include "Modules/IssueList/IssueListInteractor.h"

#include "Accounts/Accounts.h"
#include "IssueCollections/IssueActions.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"

IssueListInteractor::~IssueListInteractor()
{
    traceDeinit("IssueListInteractor");
}

ManagedObjectContext *IssueListInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

User *IssueListInteractor::currentUser() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    return Accounts::currentUser(client ? client->accountManager().get() : nullptr);
}

void IssueListInteractor::deleteIssues(const QList<Issue *> &issues)
{
    if (!m_remoteDataManager)
        return;
    // One request goes out per issue, which is what the presenter counts on when it shows its
    // loader once per issue.
    for (Issue *issue : issues)
        m_remoteDataManager->deleteIssue(issue);
}

void IssueListInteractor::moveToSprint(const QList<Issue *> &issues, qint64 sprintId)
{
    // The sprint is looked up in the main context before anything is sent. An unknown id ends in
    // didFail() during this very call, so the presenter must be ready for an answer before
    // moveToSprint() returns.
    Sprint *sprint = IssueActions::sprint(sprintId, mainManagedObjectContext());
    if (!sprint) {
        didFail(IssueActions::sprintNotFound());
        return;
    }
    if (m_remoteDataManager)
        m_remoteDataManager->moveToSprint(issues, sprint);
}

void IssueListInteractor::deleteLocally(Issue *issue)
{
    IssueActions::removeDeletedIssue(mainManagedObjectContext(), issue);
    if (const auto presenter = m_presenter.lock())
        presenter->didDelete(issue);
}

void IssueListInteractor::didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint)
{
    // With a null sprint the issues keep the sprint they had, but the presenter is still told that
    // the move is done.
    if (sprint) {
        for (Issue *issue : issues)
            issue->setSprint(sprint);
    }
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToSprint(issues);
}

void IssueListInteractor::didFail(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(error);
}
