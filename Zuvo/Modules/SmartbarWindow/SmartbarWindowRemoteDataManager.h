#pragma once

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"

#include <memory>

// The Smartbar's request: the issue search for one key. A request in flight keeps the data
// manager; its answer goes to the interactor while it is there.
class SmartbarWindowRemoteDataManager final : public SmartbarWindowRemoteDataManagerInputProtocol,
                                              public std::enable_shared_from_this<SmartbarWindowRemoteDataManager>
{
public:
    // The search for the issue of the key, the key quoted; none for a text that is not a
    // key, which is never sent.
    static std::optional<QString> jql(const QString &text);

    explicit SmartbarWindowRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~SmartbarWindowRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<SmartbarWindowRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient() const { return m_jiraAPIClient; }

    // Nothing is sent for a text that is not a key.
    void search(const QString &text, quint64 search) override;

private:
    std::weak_ptr<SmartbarWindowRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
};
