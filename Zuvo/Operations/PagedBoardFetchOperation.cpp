#include "Operations/PagedBoardFetchOperation.h"

#include "Model/Board.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

PagedBoardFetchOperation::PagedBoardFetchOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void PagedBoardFetchOperation::run()
{
    request(0);
}

void PagedBoardFetchOperation::request(qint64 startAt)
{
    m_requestedStartAt = startAt;
    requestPage(startAt, answerInWorker([this](const ClientAnswer &answer) { handlePage(answer); }));
}

void PagedBoardFetchOperation::handlePage(const ClientAnswer &answer)
{
    if (answer.error)
        return finishRun(answer.error);
    if (!answer.data)
        return finishRun(OperationErrors::empty());
    const auto page = JsonReading::object(*answer.data);
    if (!page || !JsonReading::isArrayOfObjects(page->value(QStringLiteral("values")))
        || !page->value(QStringLiteral("isLast")).isBool())
        return finishRun(OperationErrors::serialization());
    const auto board = StoreQueries::requiredBoard(m_boardId, context());
    if (!board)
        return finishRun(board.error());
    if (isCancelled())
        return finishCancelled();

    const QJsonArray values = page->value(QStringLiteral("values")).toArray();
    QList<ManagedObject *> imported;
    if (auto error = importPage(values, imported))
        return finishRun(error);
    link(board.value(), imported);
    if (auto error = saveWorkerContext())
        return finishRun(error);
    // Kept by id: the worker context lets go of the objects once this page is saved.
    for (const ManagedObject *object : std::as_const(imported))
        m_fetched.append(object->objectID());

    if (page->value(QStringLiteral("isLast")).toBool() || values.isEmpty())
        return finishRun(std::nullopt);
    // The next offset is the page's own; a page that would not move on cannot be
    // trusted to have listed everything, so nothing is unlinked after it.
    const auto startAt = JsonReading::integer(page->value(QStringLiteral("startAt")));
    const auto maxResults = JsonReading::integer(page->value(QStringLiteral("maxResults")));
    if (!startAt || !maxResults || *maxResults <= 0 || *startAt + *maxResults <= m_requestedStartAt)
        return finishRun(OperationErrors::serialization());
    request(*startAt + *maxResults);
}

// After a run in which every page came in: unlink what no page listed. After an error
// nothing is unlinked; what earlier pages linked stays.
void PagedBoardFetchOperation::finishRun(std::optional<ZuvoDataKitError> error)
{
    if (!error) {
        const auto board = StoreQueries::board(m_boardId, context());
        if (!board) {
            error = OperationErrors::coreData(board.error().message);
        } else if (board.value()) {
            const QSet<ObjectId> fetched(m_fetched.cbegin(), m_fetched.cend());
            QSet<ManagedObject *> stale = linkedObjects(board.value());
            stale.removeIf([&fetched](const ManagedObject *object) { return fetched.contains(object->objectID()); });
            if (!stale.isEmpty())
                unlink(board.value(), stale);
            error = saveWorkerContext();
        }
    }
    finish(error);
}
