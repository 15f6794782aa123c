#include "Operations/FetchIssueOperation.h"

#include "Model/Issue.h"
#include "Operations/ImportReaders.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/JqlText.h"
#include "Operations/OperationErrors.h"
#include "Operations/SearchRequest.h"
#include "Operations/StoreQueries.h"

std::shared_ptr<FetchIssueOperation> FetchIssueOperation::create(const ObjectId &issueObjectId,
    Kind syncOperation, bool shouldFetchParent, JiraAPIClientProtocol &jiraAPIClient,
    ManagedObjectContext *workerContext, Completion completion)
{
    return std::shared_ptr<FetchIssueOperation>(new FetchIssueOperation(issueObjectId, syncOperation,
        shouldFetchParent, jiraAPIClient, workerContext, std::move(completion)));
}

FetchIssueOperation::FetchIssueOperation(const ObjectId &issueObjectId, Kind syncOperation,
    bool shouldFetchParent, JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext,
    Completion completion)
    : ActionOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_issueObjectId(issueObjectId)
    , m_shouldFetchParent(shouldFetchParent)
{ }

ObjectId FetchIssueOperation::issueObjectId() const
{
    QMutexLocker lock(&m_mutex);
    return m_issueObjectId;
}

void FetchIssueOperation::setIssueObjectId(const ObjectId &id)
{
    QMutexLocker lock(&m_mutex);
    m_issueObjectId = id;
}

void FetchIssueOperation::start()
{
    ConcurrentOperation::start();
    if (isFinished())
        return;
    auto self = sharedFromThisAs<FetchIssueOperation>();
    performInWorker([self] {
        Issue *issue = StoreQueries::existing<Issue>(self->issueObjectId(), self->context());
        if (!issue)
            return self->finish(OperationErrors::custom("FetchIssueOperation_no_issue"));
        QList<qint64> ids { issue->id() };
        if (self->m_shouldFetchParent && issue->parent())
            ids.append(issue->parent()->id());
        self->fetchIssues(ids);
    });
}

void FetchIssueOperation::fetchIssues(const QList<qint64> &ids)
{
    auto self = sharedFromThisAs<FetchIssueOperation>();
    sendSearchRequest(
        client(), JqlText::idList(ids), SearchCursor {}, ClientAnswer::block([self](ClientAnswer answer) {
            if (self->isCancelled())
                return self->finishCancelled();
            self->performInWorker([self, answer] { self->handleAnswer(answer); });
        }));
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
    const auto imported = ImportReaders::searchPageIssues(*page, page->rankCustomFieldKey(), context());
    if (!imported)
        return finish(imported.error());
    if (!imported.value().isEmpty())
        imported.value().first()->setIsBeingCreated(false);
    finish(saveWorkerContext());
}
