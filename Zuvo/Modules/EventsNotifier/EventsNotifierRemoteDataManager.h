#pragma once

#include "Modules/EventsNotifier/EventsNotifierProtocols.h"

#include <memory>

class JiraAPIClientProtocol;

// The notifier's requests: a page of the site's events through the REST client (the cloud
// event pages or the server's activity feed, by the signed-in account's kind).
class EventsNotifierRemoteDataManager final : public EventsNotifierRemoteDataManagerInputProtocol
{
public:
    explicit EventsNotifierRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient);
    ~EventsNotifierRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<EventsNotifierRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient() const { return m_jiraAPIClient; }

    void fetchEvents(qint64 startAt) override;
    std::optional<QString> currentUserKey() const override;
    std::optional<AccountType> currentAccountType() const override;

private:
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::weak_ptr<EventsNotifierRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
};
