/*
 * Sends one client request per call and hands its answer to the weakly held receiver. The answer
 * lambdas capture no issue or sprint pointers: each request keeps an ObjectsOfRequest made before
 * sending, and the answer gets its objects back from that.
 */
#include "Modules/IssueList/IssueListRemoteDataManager.h"

#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Operations/ObjectsOfRequest.h"
#include "Services/LogCategories.h"

using Receiver = IssueListRemoteDataManagerOutputProtocol;

IssueListRemoteDataManager::IssueListRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

IssueListRemoteDataManager::~IssueListRemoteDataManager()
{
    traceDeinit("IssueListRemoteDataManager");
}

void IssueListRemoteDataManager::deleteIssue(Issue *issue)
{
    if (!m_jiraAPIClient || !issue)
        return;
    // A list of one, so that a single issue is kept the same way as many; first() gives it back,
    // or null once it has left the store.
    const ObjectsOfRequest deleted = ObjectsOfRequest::of(QList<Issue *> { issue });
    m_jiraAPIClient->deleteIssue(QString::number(issue->id()),
        actionAnswer<Receiver>(
            m_remoteRequestHandler, [deleted](Receiver &interactor) { interactor.deleteLocally(deleted.first<Issue>()); },
            [](Receiver &interactor, const ZuvoDataKitError &error) { interactor.didFail(error); }));
}

void IssueListRemoteDataManager::moveToSprint(const QList<Issue *> &issues, Sprint *sprint)
{
    if (!m_jiraAPIClient || !sprint)
        return;
    QList<qint64> ids;
    // The ids are read before sending, so every entry must be non-null here.
    for (const Issue *issue : issues)
        ids.append(issue->id());
    const ObjectsOfRequest moved = ObjectsOfRequest::of(issues);
    const ObjectsOfRequest sprints = ObjectsOfRequest::of(QList<Sprint *> { sprint });
    m_jiraAPIClient->moveToSprint(sprint->id(), ids,
        actionAnswer<Receiver>(
            m_remoteRequestHandler,
            [moved, sprints](Receiver &interactor) {
                // Issues that left the store meanwhile are missing: of three sent, two may come
                // back. The sprint may be null.
                interactor.didMoveToSprint(moved.resolve<Issue>(), sprints.first<Sprint>());
            },
            [](Receiver &interactor, const ZuvoDataKitError &error) { interactor.didFail(error); }));
}
