/*
 * Fetches a board's backlog and makes the store's backlog match it. The status first decides the
 * backlog capability; then a readable answer gives the column id, the issue ids and the new set of
 * issues. All of this gathers as unsaved changes in the worker context. A failed request or an
 * unreadable body still saves the capability, while a store error after that rolls everything
 * back.
 */
#include "Operations/FetchBacklogIssueIdsOperation.h"

#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Issue.h"
#include "Operations/BoardIssueList.h"
#include "Operations/ImportReaders.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

FetchBacklogIssueIdsOperation::FetchBacklogIssueIdsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBacklogIssueIdsOperation::run()
{
    client().backlog(m_boardId, answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

bool FetchBacklogIssueIdsOperation::updateBacklogCapability(int statusCode)
{
    // False stands for a missing board or a failed read as well as for a disabled backlog; in
    // those cases no capability is changed.
    const auto board = StoreQueries::board(m_boardId, context());
    if (!board || !board.value())
        return false;
    // Just these three statuses turn the capability off: 404 gives false, 200 gives true.
    const bool enabled = statusCode != 400 && statusCode != 404 && statusCode != 500;
    auto found = ImportReaders::capability(Capability::Name::backlog, board.value(), context());
    if (!found)
        return false;
    Capability *backlog = found.value();
    backlog->setToggleable(false);
    backlog->setEnabled(enabled);
    backlog->setBoard(board.value());
    return enabled;
}

void FetchBacklogIssueIdsOperation::handleAnswer(const ClientAnswer &answer)
{
    // Runs before the error is looked at, since the status of a failed answer is what can turn the
    // capability off.
    updateBacklogCapability(answer.statusCode);
    std::optional<ZuvoDataKitError> error = answer.error;
    if (!error && !answer.data)
        error = OperationErrors::empty();
    // A board without a backlog answers with an error: that it has none is still news.
    if (error) {
        // When the save fails too, its error is reported in place of the request's.
        if (auto saveError = saveWorkerContext())
            return finish(saveError);
        return finish(error);
    }
    const auto list = BoardIssueList::read(*answer.data, {QLatin1String("issues")});
    const auto found = StoreQueries::requiredBoard(m_boardId, context());
    if (!found)
        return finish(found.error());
    if (!list) {
        if (auto saveError = saveWorkerContext())
            return finish(saveError);
        return finish(OperationErrors::serialization());
    }
    Board *board = found.value();
    const QJsonValue backlogColumn = list->json.value(QStringLiteral("backlogColumn"));
    // Without a column object or a whole-number id in it, the board keeps the column id it had.
    if (const auto columnId = JsonReading::integer(backlogColumn.toObject().value(QStringLiteral("id")));
        backlogColumn.isObject() && columnId)
        board->setBacklogColumnId(*columnId);

    QList<qint64> ids;
    ids.reserve(list->issues.size());
    for (const BoardIssueList::Issue &issue : list->issues) {
        // An entry whose id is no integer is passed over; the rest of the list is still used.
        if (const auto id = JsonReading::integer(issue.id))
            ids.append(*id);
    }
    // These are the ids as the answer gave them, set before the store is asked, so they stay even
    // when a step below fails.
    m_issueIdsInBacklog = ids;
    const auto local = StoreQueries::issues(ids, context());
    if (!local) {
        // The rollback also drops the capability and column id set above, so the store does not
        // get half of an answer.
        context().rollback();
        return finish(OperationErrors::coreData(local.error().message));
    }
    if (auto error = setBacklog(board, local.value(), context())) {
        context().rollback();
        return finish(error);
    }
    finish(saveWorkerContext());
}

std::optional<ZuvoDataKitError> FetchBacklogIssueIdsOperation::setBacklog(
    Board *board, const QList<Issue *> &issues, ManagedObjectContext &context)
{
    // Issues still being created are not yet in the site's answer; without these rows, setting the
    // backlog would drop them from it. A failed query returns before the board is touched.
    const auto rows = StoreQueries::issuesBeingCreatedInBacklog(board, context);
    if (!rows)
        return OperationErrors::coreData(rows.error().message);
    setBacklog(board, issues, rows.value());
    return std::nullopt;
}

void FetchBacklogIssueIdsOperation::setBacklog(Board *board, const QList<Issue *> &issues, const QList<Issue *> &rows)
{
    // The set joins both lists without doubles: issues A and B with rows B and C give A, B and C.
    QSet<Issue *> backlog(issues.cbegin(), issues.cend());
    for (Issue *row : rows)
        backlog.insert(row);
    board->setBacklog(backlog);
}
