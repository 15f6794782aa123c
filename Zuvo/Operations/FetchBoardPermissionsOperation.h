#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

#include <QList>

// Replaces, project by project, the signed-in user's permissions in each project of a
// board: one request at a time.
class FetchBoardPermissionsOperation final : public MainViewFetchOperation,
                                             public OperationFactory<FetchBoardPermissionsOperation>
{
private:
    friend OperationFactory<FetchBoardPermissionsOperation>;
    FetchBoardPermissionsOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 boardId, ManagedObjectContext *workerContext, Completion completion);
    void runInWorker() override;
    void request(qint64 projectId, QList<qint64> remaining);
    void handleAnswer(const ClientAnswer &answer, qint64 projectId, const QList<qint64> &remaining);

    qint64 m_boardId;
};
