#pragma once

#include "Modules/CreateIssue/CreateIssueProtocols.h"

#include <memory>

class OperationQueue;

// Sends a finished form to the server on a queue of its own, one operation at a time:
// the creation, the hand-over of the created issue's id, the upload of the attachments
// (when there are any), the fetch of the issue with its parent, and the report. When the creation
// fails the later steps are cancelled: they would work on an issue the server never made.
class CreateIssueRemoteDataManager final : public CreateIssueRemoteDataManagerInputProtocol,
                                           public std::enable_shared_from_this<CreateIssueRemoteDataManager>
{
public:
    explicit CreateIssueRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~CreateIssueRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<CreateIssueRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    OperationQueue &operationQueue();

    void createIssue(Issue *issue, const CreateIssueFields &fields, const QList<QUrl> &fileURLs,
        ManagedObjectContext *workerContext, CreateIssueCompletion completion) override;
    void cancelAllOperations() override;
    void fetchCreateMeta(qint64 projectId, ManagedObjectContext *workerContext,
        std::function<void(std::optional<ZuvoDataKitError>)> completion) override;

private:
    std::weak_ptr<CreateIssueRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::unique_ptr<OperationQueue> m_operationQueue;
};
