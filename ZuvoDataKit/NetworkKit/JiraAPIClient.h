#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "NetworkKit/Request.h"
#include "NetworkKit/URLSessionProtocol.h"

#include <QJsonObject>
#include <QMutex>
#include <QObject>

#include <memory>

struct CurrentAccountValues;

// The one REST client of the signed-in account's Jira site. Each operation builds its
// request, signs it for the current account (read afresh for every request), starts it on
// the session and returns; the answer is judged by handleResponse and reaches the
// completion on the main thread, queued, even when the session answered at once.
class JiraAPIClient : public QObject, public JiraAPIClientProtocol
{
    Q_OBJECT

public:
    // What handleResponse makes of one answer.
    struct Answer
    {
        std::optional<ZuvoDataKitError> error;
        bool postsUnauthorised = false; // post Notification::unauthorised before the completion
    };

    JiraAPIClient(std::shared_ptr<AccountManagerService> accountManager, std::shared_ptr<URLSessionProtocol> urlSession,
                  QObject *parent = nullptr);
    ~JiraAPIClient() override;

    std::shared_ptr<AccountManagerService> accountManager() const override;
    std::shared_ptr<URLSessionProtocol> urlSession() const override { return m_defaultSession; }
    // Later requests read the new manager.
    void setAccountManager(std::shared_ptr<AccountManagerService> accountManager);

    void currentUser(const std::optional<QString> &webProtocol, const std::optional<QString> &domain,
                     Completion completionBlock) override;
    void currentUser(const QString &webProtocol, const QString &domain, const QString &username,
                     const QString &password, Completion completionBlock) override;
    void signOut() override;
    void projects(Completion completionBlock) override;
    void projectStatuses(qint64 projectId, Completion completionBlock) override;
    void findAssignableUsers(const QString &projectKey, const std::optional<QString> &username,
                             Completion completionBlock) override;
    void boards(qint64 startAt, Completion completionBlock) override;
    void rapidViews(Completion completionBlock) override;
    void boardConfiguration(qint64 boardId, Completion completionBlock) override;
    void boardProjects(qint64 boardId, qint64 startAt, Completion completionBlock) override;
    void boardEpics(qint64 boardId, qint64 startAt, Completion completionBlock) override;
    void boardSprints(qint64 boardId, qint64 startAt, Completion completionBlock) override;
    void boardIssues(qint64 boardId, Completion completionBlock) override;
    void backlog(qint64 boardId, Completion completionBlock) override;
    void autocomplete(const QUrl &url, Completion completionBlock) override;
    void editMeta(const QString &issueIdOrKey, Completion completionBlock) override;
    void updateIssue(qint64 issueId, const QJsonObject &updatedFields, Completion completionBlock) override;
    void flagIssues(const Ids &issueIds, bool flagged, Completion completionBlock) override;
    void addComment(qint64 issueId, const QString &comment, Completion completionBlock) override;
    void findAssignableUsers(const QString &issueKey, Completion completionBlock) override;
    void assignTo(qint64 issueId, const std::optional<QString> &accountId, const std::optional<QString> &username,
                  Completion completionBlock) override;
    void addAttachment(qint64 issueId, const QList<QUrl> &fileURLs, Completion completionBlock) override;
    void rank(const Ids &issueIds, const std::optional<QString> &rankBeforeIssue,
              const std::optional<QString> &rankAfterIssue, qint64 rankCustomFieldId,
              Completion completionBlock) override;
    void addWatcher(const QString &issueIdOrKey, const QString &accountIdOrUsername,
                    Completion completionBlock) override;
    void removeWatcher(const QString &issueIdOrKey, const std::optional<QString> &accountId,
                       const std::optional<QString> &username, Completion completionBlock) override;
    void addWorklog(const QString &issueIdOrKey, const std::optional<QString> &comment, const QString &started,
                    const std::optional<QString> &timeSpent, const std::optional<QString> &timeSpentSeconds,
                    Completion completionBlock) override;
    void developmentStatus(qint64 issueId, DevelopmentStatus::ApplicationType applicationType,
                           DevelopmentStatus::DataType dataType, Completion completionBlock) override;
    void deleteIssue(const QString &issueIdOrKey, Completion completionBlock) override;
    void transitionIssue(qint64 issueId, qint64 transitionId, Completion completionBlock) override;
    void issueTransitions(qint64 issueId, Completion completionBlock) override;
    void createIssue(const QJsonObject &updatedFields, Completion completionBlock) override;
    void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
                      const QDateTime &endDate, qint64 boardId, Completion completionBlock) override;
    void createMeta(const Ids &projectIds, Completion completionBlock) override;
    void createMetaIssueTypes(const QString &projectIdOrKey, qint64 startAt, Completion completionBlock) override;
    void createMetaIssueTypeFields(const QString &projectIdOrKey, const QString &issueTypeId, qint64 startAt,
                                   Completion completionBlock) override;
    void fetchStatus(Completion completionBlock) override;
    void moveToSprint(qint64 sprintId, const Ids &issueIds, Completion completionBlock) override;
    void moveToBoard(qint64 boardId, const Ids &issueIds, Completion completionBlock) override;
    void cloudMoveToBacklog(qint64 boardId, const Ids &issueIds, Completion completionBlock) override;
    void serverMoveToBacklog(qint64 boardId, qint64 currentSprintId, const Ids &issueIds,
                             Completion completionBlock) override;
    void serverMoveToBacklogOrToBoard(qint64 boardId, qint64 targetColumnId, const Ids &issueIds,
                                      Completion completionBlock) override;
    void fetchEvents(qint64 startAt, Completion completionBlock) override;
    void eventsAllRead(Completion completionBlock) override;
    void epicPicker(Completion completionBlock) override;
    void search(const QString &jql, qint64 startAt, Completion completionBlock) override;
    void searchNextPage(const QString &jql, const QString &nextPageToken, Completion completionBlock) override;
    void serverInfo(Completion completionBlock) override;
    void serverInfo(const QString &webProtocol, const QString &domain, Completion completionBlock) override;
    void serverInfo(const QString &webProtocol, const QString &domain, const QString &username,
                    const QString &password, Completion completionBlock) override;
    void permissions(const std::optional<qint64> &projectId, const std::optional<qint64> &issueId,
                     Completion completionBlock) override;

    // The answer table, in order:
    //  1 transport error          -> error: its description, "\n\n", the URL
    //  2 nothing at all (no body, response or error) -> error: no answer is no success
    //    a body without response, or a response of another protocol -> no error
    //  3 status 2xx               -> no error
    //  4 empty body               -> error: "no content" and the status code
    //  5 body is a JSON object    -> error: title from errorMessages/errors, field errors
    //  6 401, body not an object  -> error "unauthorised", and the notification is posted
    //  7 anything else            -> error: the status code (an HTML error page is no success)
    static Answer answerFor(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                            const std::optional<URLError> &error);
    // The title of a Jira error object: its "errorMessages" on lines of their own, or else
    // one line "key : message" per entry of "errors", or else the empty text.
    static QString errorMessage(const QJsonObject &json);

private:
    // Builds the request of the case for the current account, signs it and starts it.
    void send(const Request &request, Completion completionBlock);
    void sendUnsigned(const Request &request, const QString &webProtocol, const std::optional<QString> &hostname,
                      std::optional<QByteArray> authorization, Completion completionBlock);
    void start(const URLRequest &request, Completion completionBlock);
    URLSessionCompletionHandler answerHandler(Completion completionBlock);
    void fail(const ZuvoDataKitError &error, Completion completionBlock);
    CurrentAccountValues accountValues() const;

    mutable QMutex m_accountManagerMutex;
    std::shared_ptr<AccountManagerService> m_accountManager;
    const std::shared_ptr<URLSessionProtocol> m_defaultSession;
};
