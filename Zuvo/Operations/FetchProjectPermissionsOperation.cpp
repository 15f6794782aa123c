/*
 * Requests the permissions for one project id and replaces the stored ones with the answer, in the
 * worker context.
 */
#include "Operations/FetchProjectPermissionsOperation.h"

#include "Operations/ProjectImports.h"

FetchProjectPermissionsOperation::FetchProjectPermissionsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 projectId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_projectId(projectId)
{ }

void FetchProjectPermissionsOperation::runInWorker()
{
    client().permissions(m_projectId, std::nullopt,
        answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

void FetchProjectPermissionsOperation::handleAnswer(const ClientAnswer &answer)
{
    // The import gets the cancellation check and a flag to report that it stopped early; success
    // is reported only once saveImportedAnswer() returns true.
    const bool saved = saveImportedAnswer(
        answer, [this](const QByteArray &body, const auto &isCancelled, bool &cancelled) {
            return ProjectImports::replacePermissions(body, m_projectId, context(), isCancelled, cancelled);
        });
    if (saved)
        finish(std::nullopt);
}
