#pragma once

#include "Operations/PagedBoardFetchOperation.h"

// Mirrors the epics of a board.
class FetchBoardEpicsOperation final : public PagedBoardFetchOperation
{
public:
    static std::shared_ptr<FetchBoardEpicsOperation> create(MainViewSyncOperation syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
        Completion completion);

private:
    using PagedBoardFetchOperation::PagedBoardFetchOperation;
    void requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block) override;
    std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported) override;
    QSet<ManagedObject *> linkedObjects(Board *board) const override;
    void link(Board *board, const QList<ManagedObject *> &objects) override;
    void unlink(Board *board, const QSet<ManagedObject *> &objects) override;
};
