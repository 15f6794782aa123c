/*
 * Sends work logs through the API client and reports to a handler it does not own. An object of
 * this class must be held by a shared pointer before it sends, because sending takes a shared
 * pointer to itself.
 */
#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"

// Posts the work log to the site. The start goes out in GMT
// ("yyyy-MM-dd'T'HH:mm:ss.SSS+0000"); "timeSpentSeconds" is never sent.
class AddWorklogRemoteDataManager final : public AddWorklogRemoteDataManagerInputProtocol,
                                          public std::enable_shared_from_this<AddWorklogRemoteDataManager>
{
public:
    explicit AddWorklogRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~AddWorklogRemoteDataManager() override;

    void setRemoteRequestHandler(std::weak_ptr<AddWorklogRemoteDataManagerOutputProtocol> handler) override
    {
        m_remoteRequestHandler = std::move(handler);
    }
    void addWorklog(const QString &issueKey, const QString &timeSpent, const QDateTime &started,
        const QString &comment) override;

private:
    // Weak, since the interactor that receives the answers owns this manager.
    std::weak_ptr<AddWorklogRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    const std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
