#pragma once

#include "Modules/Backlog/BacklogProtocols.h"

#include <memory>

class ConcurrentOperation;
class OperationQueue;

// Talks to the server for a backlog: one request per move, rank or deletion, answered to
// the interactor on the main thread (an error as it came, an answer without any body as
// the empty error, any other answer as success), and the creation chains of the inline
// row (create, hand-over, the move into the issue's sprint, the fetch of the issue and
// its parent, the report) on a serial queue of its own, made on first use.
class BacklogRemoteDataManager final : public BacklogRemoteDataManagerInputProtocol,
                                       public std::enable_shared_from_this<BacklogRemoteDataManager>
{
public:
    explicit BacklogRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~BacklogRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<BacklogRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    OperationQueue &createNewIssueOperationQueue();

    void moveToBoard(const QList<Issue *> &issues, Board *board) override;
    void moveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board) override;
    void moveToSprint(const QList<Issue *> &issues, Sprint *sprint, Board *board,
        const BacklogPreviousSprints &previousSprints) override;
    void clearSprint(Issue *issue, const QString &sprintFieldKey, Sprint *sprint) override;
    void rank(const QList<Issue *> &issues, Issue *before, Issue *after, qint64 rankCustomFieldId) override;
    void deleteIssue(Issue *issue) override;
    void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
        ManagedObjectContext *workerContext, BacklogOperationCompletion completion) override;
    void cancelIssueCreation() override;

private:
    std::weak_ptr<BacklogRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_createNewIssueOperationQueue;
    // The operations of the creation chains, while they may still run.
    QList<std::weak_ptr<ConcurrentOperation>> m_creationOperations;
};
