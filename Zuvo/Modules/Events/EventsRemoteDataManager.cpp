#include "Modules/Events/EventsRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"

EventsRemoteDataManager::EventsRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

EventsRemoteDataManager::~EventsRemoteDataManager()
{
    traceDeinit("EventsRemoteDataManager");
}

void EventsRemoteDataManager::eventsAllRead()
{
    // The events are read here already; a site that refuses keeps its own marks.
    if (m_jiraAPIClient)
        m_jiraAPIClient->eventsAllRead([](const auto &, const auto &, const auto &) { });
}
