/*
 * Stands in for the REST client so that operations can be tested without a network. A test scripts
 * answers by operation name, hands the object to the operations as their JiraAPIClientProtocol,
 * and afterwards reads the recorded calls back. Names and arguments are plain strings, so one
 * private function can serve operations of very different signatures. The call log, the answer
 * queues, the handlers and the held deliveries are shared between the test's thread and the
 * threads that make calls, hence the mutex declared with them.
 */
#pragma once

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/JiraAPIClientProtocol.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QStringList>

#include <deque>

// A REST client for operation tests: records every call with its arguments and answers
// each, on the main thread and after the call has returned, with the next answer queued
// for that operation name (or a handler). Calls may come from any thread. With holding
// on, answers wait until the test releases them (a request "in flight").
class FakeJiraClient final : public JiraAPIClientProtocol
{
public:
    // Left at its defaults, an Answer means status 200 with neither a body nor an error.
    struct Answer
    {
        // Unset means no body at all, which is not the same as a body of zero bytes.
        std::optional<QByteArray> data;
        int statusCode = 200;
        std::optional<ZuvoDataKitError> error;
    };
    // Holds strings of its own, so a recorded call can be read after the operation that made it is
    // gone.
    struct Call
    {
        QString name;
        // Tests read these by position. For "search" index 0 is the JQL and index 1 is startAt as
        // text, so a request from offset 4 shows "4"; for "searchNextPage" index 1 is the page
        // token.
        QStringList arguments;
    };
    using Handler = std::function<Answer(const Call &)>;

    FakeJiraClient();

    // Queues an answer for the next call of the operation name (e.g. "search").
    void answer(const QString &name, Answer answer);
    // Repeated calls with one name script the pages of a search: the first queued goes to the
    // first request, the second to the next.
    void answerJson(const QString &name, const QByteArray &json, int statusCode = 200);
    void answerError(const QString &name, ZuvoDataKitError error, int statusCode = 500);
    // Answers every call of name; queued answers go first.
    void handle(const QString &name, Handler handler);

    // Returned by value: a test can go through the list while other threads still make calls.
    QList<Call> calls() const;
    QList<Call> calls(const QString &name) const;
    int callCount() const;

    // Switch it on before the operations are queued, or an answer may be delivered before the test
    // has a chance to hold it.
    void setHolding(bool holding);
    void releaseHeld();
    // Delivers the answers held so far, the last one first; later ones are held still.
    void deliverHeldLastFirst();
    // Delivers the first `count` answers held, in order; the others and later ones wait.
    void deliverFirstHeld(int count);
    // Requests start on other threads, so a test has to wait for this to reach the expected number
    // (QTest::qWaitFor) and not read it once.
    int heldCount() const;

    void setAccountType(std::optional<AccountType> type);
    // The signed-in site ("https://", "jira.example.com"); none at first.
    void setSite(const QString &webProtocol, const std::optional<QString> &hostname);
    // The stored account the account manager answers as the current one (none at first).
    void setStoredAccount(Account *account);

    // Gives out shared ownership, so an account manager a caller keeps can outlive this client.
    std::shared_ptr<AccountManagerService> accountManager() const override;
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
    // Takes an issue key where the overload above takes a project key. Both are plain strings, so
    // only the number of arguments tells the compiler, and the reader, which one is meant.
    void findAssignableUsers(const QString &issueKey, Completion completionBlock) override;
    void assignTo(qint64 issueId, const std::optional<QString> &accountId, const std::optional<QString> &username,
        Completion completionBlock) override;
    void addAttachment(qint64 issueId, const QList<QUrl> &fileURLs, Completion completionBlock) override;
    void rank(const Ids &issueIds, const std::optional<QString> &rankBeforeIssue,
        const std::optional<QString> &rankAfterIssue, qint64 rankCustomFieldId,
        Completion completionBlock) override;
    void addWatcher(
        const QString &issueIdOrKey, const QString &accountIdOrUsername, Completion completionBlock) override;
    void removeWatcher(const QString &issueIdOrKey, const std::optional<QString> &accountId,
        const std::optional<QString> &username, Completion completionBlock) override;
    void addWorklog(const QString &issueIdOrKey, const std::optional<QString> &comment,
        const QString &started, const std::optional<QString> &timeSpent,
        const std::optional<QString> &timeSpentSeconds, Completion completionBlock) override;
    void developmentStatus(qint64 issueId, DevelopmentStatus::ApplicationType applicationType,
        DevelopmentStatus::DataType dataType, Completion completionBlock) override;
    void deleteIssue(const QString &issueIdOrKey, Completion completionBlock) override;
    void transitionIssue(qint64 issueId, qint64 transitionId, Completion completionBlock) override;
    void issueTransitions(qint64 issueId, Completion completionBlock) override;
    void createIssue(const QJsonObject &updatedFields, Completion completionBlock) override;
    void createMeta(const Ids &projectIds, Completion completionBlock) override;
    void createMetaIssueTypes(const QString &projectIdOrKey, qint64 startAt, Completion completionBlock) override;
    void createMetaIssueTypeFields(const QString &projectIdOrKey, const QString &issueTypeId, qint64 startAt,
        Completion completionBlock) override;
    void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId, Completion completionBlock) override;
    void moveToSprint(qint64 sprintId, const Ids &issueIds, Completion completionBlock) override;
    void moveToBoard(qint64 boardId, const Ids &issueIds, Completion completionBlock) override;
    void cloudMoveToBacklog(qint64 boardId, const Ids &issueIds, Completion completionBlock) override;
    void serverMoveToBacklog(
        qint64 boardId, qint64 currentSprintId, const Ids &issueIds, Completion completionBlock) override;
    void serverMoveToBacklogOrToBoard(
        qint64 boardId, qint64 targetColumnId, const Ids &issueIds, Completion completionBlock) override;
    void fetchStatus(Completion completionBlock) override;
    void fetchEvents(qint64 startAt, Completion completionBlock) override;
    void eventsAllRead(Completion completionBlock) override;
    void epicPicker(Completion completionBlock) override;
    // Pages by offset: the next page is asked for with a higher startAt and the same JQL.
    void search(const QString &jql, qint64 startAt, Completion completionBlock) override;
    // Pages by the token that the answer before gave. It has a name of its own, so its answers are
    // queued under "searchNextPage" and not under "search".
    void searchNextPage(
        const QString &jql, const QString &nextPageToken, Completion completionBlock) override;
    void serverInfo(Completion completionBlock) override;
    void serverInfo(const QString &webProtocol, const QString &domain, Completion completionBlock) override;
    void serverInfo(const QString &webProtocol, const QString &domain, const QString &username,
        const QString &password, Completion completionBlock) override;
    void permissions(const std::optional<qint64> &projectId, const std::optional<qint64> &issueId,
        Completion completionBlock) override;

private:
    // The completion is taken by value because it is called after the operation's function has
    // returned, when the caller's own copy may be gone.
    void record(const QString &name, const QStringList &arguments, Completion completion);

    // Mutable so that const readers such as calls() and heldCount() can lock it.
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    // Keyed by operation name. A deque lets answers be added at the back and taken from the front,
    // which keeps them in the order the test queued them.
    QHash<QString, std::deque<Answer>> m_answers;
    // Unlike a queued answer, a handler is not used up by a call.
    QHash<QString, Handler> m_handlers;
    bool m_holding = false;
    // Deliveries ready to run, in the order in which "first" and "last" are meant by the deliver
    // functions above.
    QList<std::function<void()>> m_held;
    std::shared_ptr<AccountManagerService> m_accountManager;
};
