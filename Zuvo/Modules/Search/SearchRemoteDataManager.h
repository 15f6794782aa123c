#pragma once

#include "Modules/Search/SearchProtocols.h"

#include <memory>

// The search's requests: the issue search and the deletions. A request in flight keeps the
// data manager; its answer goes to the interactor while it is there.
class SearchRemoteDataManager final : public SearchRemoteDataManagerInputProtocol,
                                      public std::enable_shared_from_this<SearchRemoteDataManager>
{
public:
    explicit SearchRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~SearchRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<SearchRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    void search(const QString &jql, quint64 search) override;
    void deleteIssue(Issue *issue) override;

private:
    std::weak_ptr<SearchRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
