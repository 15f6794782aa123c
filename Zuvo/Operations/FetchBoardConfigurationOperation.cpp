/*
 * One request for the board's configuration is turned into two values on the stored board: the
 * filter id, which is required, and the rank field key, which is not. run sends the request and
 * hands the answer to handleAnswer in the worker. Both the answer and the filter id are checked
 * before the board is looked up, so a bad answer leaves the board untouched.
 */
#include "Operations/FetchBoardConfigurationOperation.h"

#include "Model/Board.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

FetchBoardConfigurationOperation::FetchBoardConfigurationOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchBoardConfigurationOperation::run()
{
    client().boardConfiguration(
        m_boardId, answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

void FetchBoardConfigurationOperation::handleAnswer(const ClientAnswer &answer)
{
    if (answer.error)
        return finish(answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto json = JsonReading::object(*answer.data);
    if (!json)
        return finish(OperationErrors::serialization());
    // A missing "filter" reads as an empty object here, so the lookup cannot fail; the next check
    // rejects it, and also an id sent as a number instead of a string.
    const QJsonValue filterId = json->value(QStringLiteral("filter")).toObject().value(QStringLiteral("id"));
    if (!json->value(QStringLiteral("filter")).isObject() || !filterId.isString())
        return finish(OperationErrors::serialization());
    if (isCancelled())
        return finishCancelled();

    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finish(board.error());
    board.value()->setFilterId(filterId.toString());
    const QJsonValue ranking = json->value(QStringLiteral("ranking"));
    // Without a readable rank field the board keeps the key it had. An id of 10019 is stored as
    // "customfield_10019".
    if (const auto rankFieldId
        = JsonReading::integer(ranking.toObject().value(QStringLiteral("rankCustomFieldId")));
        ranking.isObject() && rankFieldId) {
        board.value()->setRankCustomFieldKey(QStringLiteral("customfield_") + QString::number(*rankFieldId));
    }
    finish(saveWorkerContext());
}
