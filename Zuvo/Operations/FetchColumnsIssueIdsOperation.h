#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

#include <QHash>
#include <QList>

class Board;

// Reads a board's work-mode data: stores its columns and sprint capability, records the
// ids of the issues on the board by status and puts the local issues into the columns.
class FetchColumnsIssueIdsOperation final : public MainViewFetchOperation,
                                            public OperationFactory<FetchColumnsIssueIdsOperation>
{
public:
    // Results, read after the operation has finished.
    const QList<qint64> &issueIdsInColumn() const { return m_issueIdsInColumn; }
    const QHash<qint64, QList<qint64>> &issueIdsPerStatus() const { return m_issueIdsPerStatus; }

    // Sets every column of the board to the local issues of the statuses it is the first
    // to list (none for the others). Runs on the context's thread; no save.
    static std::optional<ZuvoDataKitError> linkIssuesToColumns(
        Board *board, const QHash<qint64, QList<qint64>> &issueIdsPerStatus, ManagedObjectContext &context);

private:
    void run() override;
    friend OperationFactory<FetchColumnsIssueIdsOperation>;
    FetchColumnsIssueIdsOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 boardId, ManagedObjectContext *workerContext, Completion completion);
    void handleAnswer(const ClientAnswer &answer);

    qint64 m_boardId;
    QList<qint64> m_issueIdsInColumn;
    QHash<qint64, QList<qint64>> m_issueIdsPerStatus;
};
