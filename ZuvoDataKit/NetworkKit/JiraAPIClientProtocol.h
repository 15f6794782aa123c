#pragma once

#include "NetworkKit/DevelopmentStatus.h"
#include "NetworkKit/URLResponse.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AccountManagerService;
class URLSessionProtocol;

// Called exactly once per request, on the main thread and after the call has returned,
// with the body and response as the session delivered them and the error of the answer.
using JiraAPICompletionBlock =
    std::function<void(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                       const std::optional<ZuvoDataKitError> &error)>;

// The Jira REST API as the application calls it. Every operation may be called from any
// thread and returns as soon as its request has started.
class JiraAPIClientProtocol
{
public:
    using Completion = JiraAPICompletionBlock;
    using Ids = QList<qint64>;

    virtual ~JiraAPIClientProtocol() = default;

    virtual std::shared_ptr<AccountManagerService> accountManager() const = 0;
    // The session the requests go through, for other loads from the site signed the same
    // way (images); none when the client has no session of its own.
    virtual std::shared_ptr<URLSessionProtocol> urlSession() const { return nullptr; }

    // Authenticated only by the cookie storage; a protocol or domain left out is the
    // current account's.
    virtual void currentUser(const std::optional<QString> &webProtocol, const std::optional<QString> &domain,
                             Completion completionBlock) = 0;
    // With the given credentials as a Basic header, whatever the current account is.
    virtual void currentUser(const QString &webProtocol, const QString &domain, const QString &username,
                             const QString &password, Completion completionBlock) = 0;
    // Deletes every cookie of the process's cookie storage, and signs the account manager
    // out (which removes the account's secrets from the keychain).
    virtual void signOut() = 0;
    virtual void projects(Completion completionBlock) = 0;
    virtual void projectStatuses(qint64 projectId, Completion completionBlock) = 0;
    virtual void findAssignableUsers(const QString &projectKey, const std::optional<QString> &username,
                                     Completion completionBlock) = 0;
    virtual void boards(qint64 startAt, Completion completionBlock) = 0;
    virtual void rapidViews(Completion completionBlock) = 0;
    virtual void boardConfiguration(qint64 boardId, Completion completionBlock) = 0;
    virtual void boardProjects(qint64 boardId, qint64 startAt, Completion completionBlock) = 0;
    virtual void boardEpics(qint64 boardId, qint64 startAt, Completion completionBlock) = 0;
    virtual void boardSprints(qint64 boardId, qint64 startAt, Completion completionBlock) = 0;
    virtual void boardIssues(qint64 boardId, Completion completionBlock) = 0;
    virtual void backlog(qint64 boardId, Completion completionBlock) = 0;
    // A URL the server named (a field's auto-complete URL). Only URLs of the signed-in site
    // (same scheme, host and port) are fetched; any other is refused with an error.
    virtual void autocomplete(const QUrl &url, Completion completionBlock) = 0;
    virtual void editMeta(const QString &issueIdOrKey, Completion completionBlock) = 0;
    virtual void updateIssue(qint64 issueId, const QJsonObject &updatedFields, Completion completionBlock) = 0;
    virtual void flagIssues(const Ids &issueIds, bool flagged, Completion completionBlock) = 0;
    virtual void addComment(qint64 issueId, const QString &comment, Completion completionBlock) = 0;
    virtual void findAssignableUsers(const QString &issueKey, Completion completionBlock) = 0;
    // Sends the user's account id to a cloud site and the user's name to a server site (a
    // server reads "name", and one missing unassigns the issue); an error, with nothing
    // sent, when the one the site reads is not given.
    virtual void assignTo(qint64 issueId, const std::optional<QString> &accountId,
                          const std::optional<QString> &username, Completion completionBlock) = 0;
    // A multipart upload of the files under the field name "file". A file that cannot be
    // read fails the whole upload before anything is sent.
    virtual void addAttachment(qint64 issueId, const QList<QUrl> &fileURLs, Completion completionBlock) = 0;
    virtual void rank(const Ids &issueIds, const std::optional<QString> &rankBeforeIssue,
                      const std::optional<QString> &rankAfterIssue, qint64 rankCustomFieldId,
                      Completion completionBlock) = 0;
    virtual void addWatcher(const QString &issueIdOrKey, const QString &accountIdOrUsername,
                            Completion completionBlock) = 0;
    virtual void removeWatcher(const QString &issueIdOrKey, const std::optional<QString> &accountId,
                               const std::optional<QString> &username, Completion completionBlock) = 0;
    virtual void addWorklog(const QString &issueIdOrKey, const std::optional<QString> &comment,
                            const QString &started, const std::optional<QString> &timeSpent,
                            const std::optional<QString> &timeSpentSeconds, Completion completionBlock) = 0;
    virtual void developmentStatus(qint64 issueId, DevelopmentStatus::ApplicationType applicationType,
                                   DevelopmentStatus::DataType dataType, Completion completionBlock) = 0;
    virtual void deleteIssue(const QString &issueIdOrKey, Completion completionBlock) = 0;
    virtual void transitionIssue(qint64 issueId, qint64 transitionId, Completion completionBlock) = 0;
    virtual void issueTransitions(qint64 issueId, Completion completionBlock) = 0;
    virtual void createIssue(const QJsonObject &updatedFields, Completion completionBlock) = 0;
    // The combined create metadata of the projects, with every issue type's fields (removed
    // from Jira Server 9 and deprecated on Jira Cloud: servers before 8.4 have only this).
    virtual void createMeta(const Ids &projectIds, Completion completionBlock) = 0;
    // One page of the issue types a project can create ("values" on a server site,
    // "issueTypes" on a cloud site) and one page of one issue type's fields ("values", or
    // "fields" or "results" on a cloud site), each at most Request::createMetaPageSize.
    virtual void createMetaIssueTypes(const QString &projectIdOrKey, qint64 startAt, Completion completionBlock) = 0;
    virtual void createMetaIssueTypeFields(const QString &projectIdOrKey, const QString &issueTypeId, qint64 startAt,
                                           Completion completionBlock) = 0;
    // The dates go out as jiraDateTime texts (UTC, milliseconds, "Z").
    virtual void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
                              const QDateTime &endDate, qint64 boardId, Completion completionBlock) = 0;
    virtual void moveToSprint(qint64 sprintId, const Ids &issueIds, Completion completionBlock) = 0;
    virtual void moveToBoard(qint64 boardId, const Ids &issueIds, Completion completionBlock) = 0;
    virtual void cloudMoveToBacklog(qint64 boardId, const Ids &issueIds, Completion completionBlock) = 0;
    // Server, scrum board: out of the current sprint.
    virtual void serverMoveToBacklog(qint64 boardId, qint64 currentSprintId, const Ids &issueIds,
                                     Completion completionBlock) = 0;
    // Server, Kanban board: to the backlog column or to a board column.
    virtual void serverMoveToBacklogOrToBoard(qint64 boardId, qint64 targetColumnId, const Ids &issueIds,
                                              Completion completionBlock) = 0;
    virtual void fetchStatus(Completion completionBlock) = 0;
    // Server accounts read the activity stream (the start index is not used); cloud
    // accounts, or none, the paged events.
    virtual void fetchEvents(qint64 startAt, Completion completionBlock) = 0;
    virtual void eventsAllRead(Completion completionBlock) = 0;
    virtual void epicPicker(Completion completionBlock) = 0;
    // Server accounts page by offset on "/rest/api/2/search". Jira Cloud serves only the
    // token-paged "/rest/api/2/search/jql": for a cloud account startAt 0 asks for the
    // first page there, and any other offset is refused with an error (cloud answers have
    // no offsets); the next pages come from searchNextPage.
    virtual void search(const QString &jql, qint64 startAt, Completion completionBlock) = 0;
    // Cloud accounts: the page after the one whose answer carried `nextPageToken`. Server
    // accounts are refused with an error.
    virtual void searchNextPage(const QString &jql, const QString &nextPageToken, Completion completionBlock) = 0;
    virtual void serverInfo(Completion completionBlock) = 0;
    // The description of a site not signed in to yet (its version and kind): signed only by
    // the cookie storage, or with the given credentials as a Basic header.
    virtual void serverInfo(const QString &webProtocol, const QString &domain, Completion completionBlock) = 0;
    virtual void serverInfo(const QString &webProtocol, const QString &domain, const QString &username,
                            const QString &password, Completion completionBlock) = 0;
    virtual void permissions(const std::optional<qint64> &projectId, const std::optional<qint64> &issueId,
                             Completion completionBlock) = 0;
};
