/*
 * Looks up the stored issue, searches the site for its id and, if wanted, its parent's, then
 * imports the answer and saves once. A single search page is read and no further one is requested,
 * which fits a query for at most two ids.
 */
#include "Operations/FetchIssueOperation.h"

#include "Model/Issue.h"
#include "Operations/ImportReaders.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"

FetchIssueOperation::FetchIssueOperation(const ObjectId &issueObjectId, Kind syncOperation,
    bool shouldFetchParent, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
    Completion completion)
    : IssueActionOperation(issueObjectId, syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_shouldFetchParent(shouldFetchParent)
{ }

void FetchIssueOperation::runInWorker()
{
    Issue *issue = existingIssue("FetchIssueOperation_no_issue");
    if (!issue)
        return;
    QList<qint64> ids { issue->id() };
    // The parent is known only from the stored issue: issue 42 with stored parent 7 asks for 42
    // and 7, and with no stored parent for 42 alone.
    if (m_shouldFetchParent && issue->parent())
        ids.append(issue->parent()->id());
    fetchIssues(ids);
}

void FetchIssueOperation::fetchIssues(const QList<qint64> &ids)
{
    sendSearchRequest(client(), JqlText::idList(ids), SearchCursor {},
        answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

void FetchIssueOperation::handleAnswer(const ClientAnswer &answer)
{
    if (answer.error)
        return finish(answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto page = IssueSearchPage::read(*answer.data);
    if (!page)
        return finish(OperationErrors::serialization());
    // No board is involved here, so the rank field key comes from the page itself.
    const auto imported = ImportReaders::searchPageIssues(*page, page->rankCustomFieldKey(), context());
    if (!imported)
        return finish(imported.error());
    // An answer without issues is not an error: the save still runs and the operation ends with
    // its result.
    if (!imported.value().isEmpty())
        imported.value().first()->setIsBeingCreated(false);
    finish(saveWorkerContext());
}
