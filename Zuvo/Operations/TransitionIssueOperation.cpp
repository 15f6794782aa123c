/*
 * Moves an issue to a target status on the site first and in the store only once the site has
 * accepted it. runInWorker looks for a transition leading to the target and sends it; handleAnswer
 * then records the status and column and saves. Objects are looked up afresh in each of the two
 * steps, because the context may have changed while the request was under way.
 */
#include "Operations/TransitionIssueOperation.h"

#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Status.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

#include <QStringList>

TransitionIssueOperation::TransitionIssueOperation(const ObjectId &issueObjectId, Kind syncOperation,
    const ObjectId &statusManagedObjectId, const ObjectId &columnManagedObjectId,
    JiraAPIClientProtocol &jiraAPIClient, ManagedObjectContext *workerContext, Completion completion)
    : IssueActionOperation(issueObjectId, syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_statusManagedObjectId(statusManagedObjectId)
    , m_columnManagedObjectId(columnManagedObjectId)
{ }

void TransitionIssueOperation::runInWorker()
{
    Issue *issue = StoreQueries::existing<Issue>(issueObjectId(), context());
    Status *target = StoreQueries::existing<Status>(m_statusManagedObjectId, context());
    if (!issue || !target)
        return finish(OperationErrors::custom("TransitionIssueOperation_no_issue"));
    // Already in the target status: success without a request, and the column is left untouched.
    if (issue->status() && issue->status()->id() == target->id())
        return finish(std::nullopt);
    for (IssueTransition *transition : issue->transitions()) {
        // A transition is matched by the status it leads to, not by its own id, and the first
        // match is used. One without a target status is passed over.
        if (transition->toStatus() && transition->toStatus()->id() == target->id()) {
            // Taken as a plain number so that the answer's handler can find the issue again
            // without keeping the pointer.
            const qint64 issueId = issue->id();
            client().transitionIssue(issueId, transition->id(),
                answerInWorker(
                    [this, issueId](const ClientAnswer &answer) { handleAnswer(answer, issueId); }));
            // The operation stays unfinished here; handleAnswer finishes it when the answer comes.
            return;
        }
    }
    // Reached when no transition leads to the target. A current status with another id but the
    // target's name still counts as being there; for example, id 3 and id 8 both named Done end in
    // success.
    const QString currentName = issue->status() ? issue->status()->name() : QString();
    if (currentName == target->name())
        return finish(std::nullopt);
    finish(OperationErrors::custom("TransitionIssueOperation_no_transition"));
}

void TransitionIssueOperation::handleAnswer(const ClientAnswer &answer, qint64 issueId)
{
    // A refused transition changes nothing here.
    if (auto error = answer.writeError())
        return finish(error);
    Status *status = StoreQueries::existing<Status>(m_statusManagedObjectId, context());
    Column *column = StoreQueries::existing<Column>(m_columnManagedObjectId, context());
    const auto issue = StoreQueries::issue(issueId, context());
    if (!issue)
        return finish(OperationErrors::coreData(issue.error().message));
    // The site has already made the transition at this point. If one of the three objects has
    // gone, an error is reported and the store keeps its old state.
    if (!status || !column || !issue.value())
        return finish(OperationErrors::serialization());
    issue.value()->setStatus(status);
    issue.value()->addToColumns(column);
    // Status and column are saved together, and a failed save becomes the operation's error.
    finish(saveWorkerContext());
}
