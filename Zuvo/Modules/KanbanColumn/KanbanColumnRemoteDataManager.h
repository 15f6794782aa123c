#pragma once

#include "Modules/KanbanColumn/KanbanColumnProtocols.h"

#include <QList>

#include <memory>

class OperationQueue;

// Talks to the server for a board column. The issue creation and transition chains run on
// the column's own serial queue, made on first use; the rank, backlog and delete requests
// go straight through the REST client. Their answers come back to the interactor (or, for
// ranks, to the caller's completion) on the main thread: an error as it came, an answer
// without any body as the empty error, any other answer as success.
class KanbanColumnRemoteDataManager final : public KanbanColumnRemoteDataManagerInputProtocol,
                                            public std::enable_shared_from_this<KanbanColumnRemoteDataManager>
{
public:
    explicit KanbanColumnRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~KanbanColumnRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<KanbanColumnRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    OperationQueue &operationQueue();

    // When the creation itself fails, or is cancelled, the rest of its chain is cancelled:
    // nothing is moved, fetched or transitioned for an issue the server never made, and
    // the creation's own error is the only report.
    void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
        std::optional<qint64> boardId, std::optional<qint64> sprintId, Status *status, Column *column,
        ManagedObjectContext *context, KanbanColumnOperationCompletion completion) override;
    void transition(Issue *issue, Status *status, Column *column, ManagedObjectContext *context,
        KanbanColumnOperationCompletion completion) override;
    void cancelIssueCreation() override;

    void rank(const QList<Issue *> &issues, Issue *before, Issue *after, qint64 rankCustomFieldId,
        KanbanColumnAnswerCompletion completion) override;
    void cloudMoveToBacklog(const QList<Issue *> &issues, Board *board) override;
    void serverMoveToBacklog(const QList<Issue *> &issues, qint64 sprintId, Board *board) override;
    void serverMoveToBacklogColumn(
        const QList<Issue *> &issues, qint64 backlogColumnId, Board *board) override;
    void deleteIssue(Issue *issue) override;

private:
    JiraAPIClientProtocol::Completion backlogAnswer(const QList<Issue *> &issues, Board *board);

    std::weak_ptr<KanbanColumnRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_operationQueue;
    // The operations of the creation chains, while they may still run.
    QList<std::weak_ptr<ConcurrentOperation>> m_creationOperations;
};
