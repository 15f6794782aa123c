/*
 * Shares ownership of the client but only observes the receiver of the answers, which is set after
 * construction and has to be in place before the first request.
 */
#pragma once

#include "Modules/IssueList/IssueListProtocols.h"

// Sends the list's deletions and moves to a sprint; the answers go to the interactor.
class IssueListRemoteDataManager final : public IssueListRemoteDataManagerInputProtocol
{
public:
    explicit IssueListRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~IssueListRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<IssueListRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    void deleteIssue(Issue *issue) override;
    void moveToSprint(const QList<Issue *> &issues, Sprint *sprint) override;

private:
    // Does not keep the interactor alive; empty until setRemoteRequestHandler is called.
    std::weak_ptr<IssueListRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    // May be null, in which case both requests return without sending.
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
