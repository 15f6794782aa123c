/*
 * Turns a work log into a client request and the client's answer into one of two calls on the
 * handler, which is looked up when the answer arrives and not when the request starts.
 */
#include "Modules/AddWorklog/AddWorklogRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ClientAnswer.h"
#include "Services/LogCategories.h"
#include "Support/DateFormatter.h"

AddWorklogRemoteDataManager::AddWorklogRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

AddWorklogRemoteDataManager::~AddWorklogRemoteDataManager()
{
    traceDeinit("AddWorklogRemoteDataManager");
}

void AddWorklogRemoteDataManager::addWorklog(
    const QString &issueKey, const QString &timeSpent, const QDateTime &started, const QString &comment)
{
    if (!m_jiraAPIClient)
        return;
    // The request holds this manager until it is answered; the answer reaches the
    // interactor only while it is still there.
    auto self = shared_from_this();
    // The client takes the comment before the start and the time spent after it, unlike this
    // method; both are strings, so a swap would still compile.
    m_jiraAPIClient->addWorklog(issueKey, comment, DateFormatter::iso8601().stringFrom(started), timeSpent,
        std::nullopt, ClientAnswer::block([self](const ClientAnswer &answer) {
            const auto handler = self->m_remoteRequestHandler.lock();
            if (!handler)
                return;
            // An answer without a failure counts as success; nothing else is read from it.
            if (const auto failure = answer.bodilessWriteFailure())
                handler->didFailToAddWorklog(*failure);
            else
                handler->didAddWorklog();
        }));
}
