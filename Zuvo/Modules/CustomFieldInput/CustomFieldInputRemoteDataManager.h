#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"

#include <memory>

// Sends a field editor's suggestion requests through the REST client (which fetches only
// addresses of the signed-in site) and hands each answer to the interactor.
class CustomFieldInputRemoteDataManager final
    : public CustomFieldInputRemoteDataManagerInputProtocol,
      public std::enable_shared_from_this<CustomFieldInputRemoteDataManager>
{
public:
    explicit CustomFieldInputRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~CustomFieldInputRemoteDataManager() override;

    void setRemoteRequestHandler(std::weak_ptr<CustomFieldInputRemoteDataManagerOutputProtocol> handler) override
    {
        m_remoteRequestHandler = std::move(handler);
    }
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    std::optional<QString> baseURL() const override;
    void fetchAutocomplete(const QUrl &url, const IssueField &issueField, const std::optional<QString> &query) override;

private:
    std::weak_ptr<CustomFieldInputRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    const std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
