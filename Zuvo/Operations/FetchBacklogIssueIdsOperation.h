#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

#include <QList>

class Board;
class Issue;

// Reads a board's backlog: whether the board has one, its column id and its issue ids,
// and rebuilds the board's backlog from the local issues.
class FetchBacklogIssueIdsOperation final : public MainViewFetchOperation,
                                            public OperationFactory<FetchBacklogIssueIdsOperation>
{
public:
    const QList<qint64> &issueIdsInBacklog() const { return m_issueIdsInBacklog; }

    // Sets the board's backlog to the issues, and the backlog's new-issue row, which the
    // site knows nothing of yet. Runs on the context's thread; no save.
    static std::optional<ZuvoDataKitError> setBacklog(
        Board *board, const QList<Issue *> &issues, ManagedObjectContext &context);
    // The same with the new-issue rows read beforehand (StoreQueries::issuesBeingCreatedInBacklog).
    static void setBacklog(Board *board, const QList<Issue *> &issues, const QList<Issue *> &rows);

private:
    void run() override;
    friend OperationFactory<FetchBacklogIssueIdsOperation>;
    FetchBacklogIssueIdsOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 boardId, ManagedObjectContext *workerContext, Completion completion);
    void handleAnswer(const ClientAnswer &answer);
    // Records whether the board has a backlog: not when the server answers 400, 404 or 500.
    bool updateBacklogCapability(int statusCode);

    qint64 m_boardId;
    QList<qint64> m_issueIdsInBacklog;
};
