/*
 * Stands in for a Jira client in tests: no request leaves the process, and each API method turns
 * its arguments into text and passes them to record(). That function logs the call, picks a
 * prepared answer by method name, and posts the completion to the application object's event loop,
 * or keeps it back while holding is on. Tests therefore set up answers before the calls that need
 * them, and must run the event loop to see completions. The call log, answers, handlers and held
 * deliveries share one mutex, and a small account manager supplies the site and account values.
 */
#include "FakeJiraClient.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaObject>
#include <QUrl>

namespace {

// Serves whatever the setters of FakeJiraClient put into its public fields. The mutex guards
// values, and it is mutable so that the const getter can lock it.
class FakeAccountManager final : public AccountManagerService
{
public:
    Account *currentAccount() const override { return account; }
    CurrentAccountValues currentAccountValues() const override
    {
        // The returned copy is made before the lock is released, so a caller gets one consistent
        // set of values even if setSite() runs on another thread.
        QMutexLocker lock(&mutex);
        return values;
    }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    // Does nothing, so code under test can't change what currentAccount() returns; that comes from
    // setStoredAccount() alone.
    void setCurrentAccount(Account *) override { }

    mutable QMutex mutex;
    CurrentAccountValues values;
    Account *account = nullptr;
};

// The describe() overloads fix the text form that tests compare recorded arguments with, so
// changing one changes the expected text for each method that uses it. A string is recorded as is,
// without quotes or trimming.
QString describe(const QString &value)
{
    return value;
}
QString describe(qint64 value)
{
    return QString::number(value);
}
QString describe(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
QString describe(const QUrl &value)
{
    // QUrl::toString() gives the readable form, in which some percent-encoded characters appear
    // decoded, so an expected value is best built from a QUrl in the same way.
    return value.toString();
}
QString describe(const QDateTime &value)
{
    // Milliseconds are kept, and a UTC time ends in Z while a local time has no offset. The same
    // instant in two time specs thus gives two different texts. An invalid date gives an empty
    // string.
    return value.toString(Qt::ISODateWithMs);
}
QString describe(const QJsonObject &value)
{
    // Compact output has no whitespace, and QJsonObject keeps its keys sorted, so the text doesn't
    // depend on the order in which fields were inserted.
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}
// The whole list becomes one argument: ids 10 and 11 are recorded as "10,11", and an empty list as
// an empty string, so later arguments keep their positions.
QString describe(const QList<qint64> &values)
{
    QStringList texts;
    for (qint64 v : values)
        texts.append(QString::number(v));
    return texts.join(QLatin1Char(','));
}
QString describe(const QList<QUrl> &values)
{
    QStringList texts;
    for (const QUrl &v : values)
        texts.append(v.toString());
    return texts.join(QLatin1Char(','));
}
// Enums are recorded by number, so a third enumerator without explicit values reads "2", and
// reordering an enum changes the recorded text. The constraint keeps this template from competing
// for types that aren't enums.
template<class E>
requires std::is_enum_v<E> QString describe(E value)
{
    return QString::number(int(value));
}
// An absent value becomes "nil" and still takes its place in the argument list, which keeps it
// distinct from a present but empty string. This template has to stay below the other overloads:
// for a type such as qint64, the inner call finds only what is declared above it.
template<class T> QString describe(const std::optional<T> &value)
{
    return value ? describe(*value) : QStringLiteral("nil");
}

} // namespace

FakeJiraClient::FakeJiraClient()
    : m_accountManager(std::make_shared<FakeAccountManager>())
{
    // Tests start with a server account; one that needs another type, or none, calls
    // setAccountType() afterwards.
    setAccountType(AccountType::server);
}

void FakeJiraClient::setAccountType(std::optional<AccountType> type)
{
    // The downcast holds because the constructor is the place that creates the manager, and it
    // creates a FakeAccountManager. Putting another implementation there would break this and the
    // two setters below.
    auto *manager = static_cast<FakeAccountManager *>(m_accountManager.get());
    QMutexLocker lock(&manager->mutex);
    manager->values.accountType = type;
}

void FakeJiraClient::setSite(const QString &webProtocol, const std::optional<QString> &hostname)
{
    auto *manager = static_cast<FakeAccountManager *>(m_accountManager.get());
    // Protocol and host change under one lock, so a reader never sees the new protocol paired with
    // the old host.
    QMutexLocker lock(&manager->mutex);
    manager->values.webProtocol = webProtocol;
    manager->values.hostname = hostname;
}

// Stores the bare pointer without taking ownership, so the account must outlive its use through
// the manager.
void FakeJiraClient::setStoredAccount(Account *account)
{
    static_cast<FakeAccountManager *>(m_accountManager.get())->account = account;
}

// Hands out the same shared object each time, so later calls to the setters show through a pointer
// obtained earlier.
std::shared_ptr<AccountManagerService> FakeJiraClient::accountManager() const
{
    return m_accountManager;
}

// Answers queue up per method name and are used once each, in the order added. With 200 and then
// 500 queued for "search", the first search gets 200, the second 500, and a third falls back to
// the handler or, without one, to an error.
void FakeJiraClient::answer(const QString &name, Answer answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers[name].push_back(std::move(answer));
}

void FakeJiraClient::answerJson(const QString &name, const QByteArray &json, int statusCode)
{
    answer(name, Answer { json, statusCode, std::nullopt });
}

// The completion receives empty data rather than absent data along with the error. A status code
// of 0 means it gets no response object either.
void FakeJiraClient::answerError(const QString &name, ZuvoDataKitError error, int statusCode)
{
    answer(name, Answer { QByteArray(), statusCode, std::move(error) });
}

// A handler stays in place and serves each call of that name for which no queued answer is left.
// Registering another under the same name replaces it.
void FakeJiraClient::handle(const QString &name, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers.insert(name, std::move(handler));
}

QList<FakeJiraClient::Call> FakeJiraClient::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

// Filters the snapshot that calls() takes under the lock, so no lock is needed here. Overloads
// that share a name come back together and are told apart by their arguments.
QList<FakeJiraClient::Call> FakeJiraClient::calls(const QString &name) const
{
    QList<Call> found;
    for (const Call &call : calls()) {
        if (call.name == name)
            found.append(call);
    }
    return found;
}

// Counts calls when they are made, including those whose completion is still held or that have
// none.
int FakeJiraClient::callCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_calls.size());
}

// Switching holding off here affects new calls only; deliveries already held stay until one of the
// release methods takes them.
void FakeJiraClient::setHolding(bool holding)
{
    QMutexLocker lock(&m_mutex);
    m_holding = holding;
}

// Posts the held deliveries in call order and ends holding, so later calls are delivered normally.
void FakeJiraClient::releaseHeld()
{
    QList<std::function<void()>> held;
    {
        QMutexLocker lock(&m_mutex);
        // Taking the list and clearing the flag under one lock means a concurrent record() either
        // gets its delivery into this batch or sees holding off; none is left behind in between.
        held.swap(m_held);
        m_holding = false;
    }
    for (auto &deliver : held)
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
}

// Posts held deliveries in reverse, for checking code that must cope with replies arriving out of
// order. Calls A, B, C complete as C, B, A. Holding stays as it was, so calls made by those
// completions can be held again.
void FakeJiraClient::deliverHeldLastFirst()
{
    QList<std::function<void()>> held;
    {
        QMutexLocker lock(&m_mutex);
        held.swap(m_held);
    }
    for (auto deliver = held.crbegin(); deliver != held.crend(); ++deliver)
        QMetaObject::invokeMethod(QCoreApplication::instance(), *deliver, Qt::QueuedConnection);
}

// Releases the oldest held deliveries and leaves the rest, with holding unchanged. With three held
// and a count of 2, the first two are posted and one remains.
void FakeJiraClient::deliverFirstHeld(int count)
{
    QList<std::function<void()>> first;
    {
        QMutexLocker lock(&m_mutex);
        first = m_held.mid(0, count);
        // Removes as many as were really taken, since mid() returns fewer when the count exceeds
        // what is held.
        m_held.remove(0, first.size());
    }
    for (auto &deliver : first)
        QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
}

int FakeJiraClient::heldCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_held.size());
}

// Common path of all API methods. The answer is chosen during the call itself, while the
// completion always runs later from the event loop, so callers see the asynchronous order they
// would with a network.
void FakeJiraClient::record(const QString &name, const QStringList &arguments, Completion completion)
{
    Call call { name, arguments };
    Answer answer;
    {
        QMutexLocker lock(&m_mutex);
        // Logged before the answer is chosen, so a handler that looks at calls() finds its own
        // call there.
        m_calls.append(call);
        auto queued = m_answers.find(name);
        // A used-up queue stays in the map, so the emptiness check is what lets the call move on
        // to the handler.
        if (queued != m_answers.end() && !queued->empty()) {
            answer = queued->front();
            queued->pop_front();
        } else if (m_handlers.contains(name)) {
            const Handler handler = m_handlers.value(name);
            // The handler runs unlocked on the caller's thread because it may call back into this
            // object, for example answer() or calls(), which take the same mutex. It was copied
            // first, so replacing it meanwhile does no harm.
            lock.unlock();
            answer = handler(call);
        } else {
            // An unprepared call ends in an error naming the method, with neither data nor
            // response, so the test sees a failed request instead of waiting for a completion.
            answer = Answer { std::nullopt, 0,
                ZuvoDataKitError::custom(
                    QStringLiteral("FakeJiraClient"), QStringLiteral("No answer for ") + name) };
        }
    }
    // Checked only after the answer was chosen, so a call without a completion still uses up a
    // queued answer or runs its handler.
    if (!completion)
        return;
    // Captures copies, because the delivery runs after this function has returned.
    auto deliver = [completion, answer] {
        std::optional<URLResponse> response;
        // Status code 0 stands for no response at all, as with a request that never reached the
        // server.
        if (answer.statusCode)
            response = URLResponse(QUrl(QStringLiteral("https://jira.example.com")), answer.statusCode);
        completion(answer.data, response, answer.error);
    };
    // Locked again, since the handler ran without the lock and may have changed the holding state.
    // Testing the flag and appending under one lock keeps releaseHeld() from slipping in between
    // and stranding this delivery.
    QMutexLocker lock(&m_mutex);
    if (m_holding) {
        m_held.append(deliver);
        return;
    }
    lock.unlock();
    // Queued to the application object, so the completion runs on that object's thread, with
    // m_mutex not held, and is free to make further calls.
    QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
}

void FakeJiraClient::currentUser(const std::optional<QString> &webProtocol,
    const std::optional<QString> &domain, Completion completionBlock)
{
    record(QStringLiteral("currentUser"), QStringList() << describe(webProtocol) << describe(domain),
        std::move(completionBlock));
}

// Shares its name, and so its answer queue and handler, with the overload above; four recorded
// arguments instead of two show which one was called.
void FakeJiraClient::currentUser(const QString &webProtocol, const QString &domain, const QString &username,
    const QString &password, Completion completionBlock)
{
    record(QStringLiteral("currentUser"),
        QStringList() << describe(webProtocol) << describe(domain) << describe(username)
                      << describe(password),
        std::move(completionBlock));
}

void FakeJiraClient::signOut()
{
    // The empty completion makes record() stop after logging, so nothing is posted or held.
    record(QStringLiteral("signOut"), QStringList(), {});
}

void FakeJiraClient::projects(Completion completionBlock)
{
    record(QStringLiteral("projects"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::projectStatuses(qint64 projectId, Completion completionBlock)
{
    record(
        QStringLiteral("projectStatuses"), QStringList() << describe(projectId), std::move(completionBlock));
}

void FakeJiraClient::findAssignableUsers(
    const QString &projectKey, const std::optional<QString> &username, Completion completionBlock)
{
    record(QStringLiteral("findAssignableUsers"), QStringList() << describe(projectKey) << describe(username),
        std::move(completionBlock));
}

void FakeJiraClient::boards(qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("boards"), QStringList() << describe(startAt), std::move(completionBlock));
}

void FakeJiraClient::rapidViews(Completion completionBlock)
{
    record(QStringLiteral("rapidViews"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::boardConfiguration(qint64 boardId, Completion completionBlock)
{
    record(
        QStringLiteral("boardConfiguration"), QStringList() << describe(boardId), std::move(completionBlock));
}

// The start offset is recorded after the board id, so a handler can return a different page for
// each offset.
void FakeJiraClient::boardProjects(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("boardProjects"), QStringList() << describe(boardId) << describe(startAt),
        std::move(completionBlock));
}

void FakeJiraClient::boardEpics(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("boardEpics"), QStringList() << describe(boardId) << describe(startAt),
        std::move(completionBlock));
}

void FakeJiraClient::boardSprints(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("boardSprints"), QStringList() << describe(boardId) << describe(startAt),
        std::move(completionBlock));
}

void FakeJiraClient::boardIssues(qint64 boardId, Completion completionBlock)
{
    record(QStringLiteral("boardIssues"), QStringList() << describe(boardId), std::move(completionBlock));
}

void FakeJiraClient::backlog(qint64 boardId, Completion completionBlock)
{
    record(QStringLiteral("backlog"), QStringList() << describe(boardId), std::move(completionBlock));
}

void FakeJiraClient::autocomplete(const QUrl &url, Completion completionBlock)
{
    record(QStringLiteral("autocomplete"), QStringList() << describe(url), std::move(completionBlock));
}

void FakeJiraClient::editMeta(const QString &issueIdOrKey, Completion completionBlock)
{
    record(QStringLiteral("editMeta"), QStringList() << describe(issueIdOrKey), std::move(completionBlock));
}

// The fields form a single argument of compact JSON, so tests compare the complete update, not
// single fields.
void FakeJiraClient::updateIssue(qint64 issueId, const QJsonObject &updatedFields, Completion completionBlock)
{
    record(QStringLiteral("updateIssue"), QStringList() << describe(issueId) << describe(updatedFields),
        std::move(completionBlock));
}

void FakeJiraClient::flagIssues(const Ids &issueIds, bool flagged, Completion completionBlock)
{
    record(QStringLiteral("flagIssues"), QStringList() << describe(issueIds) << describe(flagged),
        std::move(completionBlock));
}

void FakeJiraClient::addComment(qint64 issueId, const QString &comment, Completion completionBlock)
{
    record(QStringLiteral("addComment"), QStringList() << describe(issueId) << describe(comment),
        std::move(completionBlock));
}

// Recorded under the same name as the project overload, but with one argument instead of two;
// answers queued for that name go to whichever is called first.
void FakeJiraClient::findAssignableUsers(const QString &issueKey, Completion completionBlock)
{
    record(QStringLiteral("findAssignableUsers"), QStringList() << describe(issueKey),
        std::move(completionBlock));
}

void FakeJiraClient::assignTo(qint64 issueId, const std::optional<QString> &accountId,
    const std::optional<QString> &username, Completion completionBlock)
{
    record(QStringLiteral("assignTo"), QStringList() << describe(issueId) << describe(accountId) << describe(username),
        std::move(completionBlock));
}

// Records the URLs as one comma-separated argument and never opens the files, so they needn't
// exist.
void FakeJiraClient::addAttachment(qint64 issueId, const QList<QUrl> &fileURLs, Completion completionBlock)
{
    record(QStringLiteral("addAttachment"), QStringList() << describe(issueId) << describe(fileURLs),
        std::move(completionBlock));
}

// Always records four arguments. Ranking issues 10 and 11 before "A-1" with field 7 gives "10,11",
// "A-1", "nil", "7".
void FakeJiraClient::rank(const Ids &issueIds, const std::optional<QString> &rankBeforeIssue,
    const std::optional<QString> &rankAfterIssue, qint64 rankCustomFieldId, Completion completionBlock)
{
    record(QStringLiteral("rank"),
        QStringList() << describe(issueIds) << describe(rankBeforeIssue) << describe(rankAfterIssue)
                      << describe(rankCustomFieldId),
        std::move(completionBlock));
}

void FakeJiraClient::addWatcher(
    const QString &issueIdOrKey, const QString &accountIdOrUsername, Completion completionBlock)
{
    record(QStringLiteral("addWatcher"),
        QStringList() << describe(issueIdOrKey) << describe(accountIdOrUsername), std::move(completionBlock));
}

void FakeJiraClient::removeWatcher(const QString &issueIdOrKey, const std::optional<QString> &accountId,
    const std::optional<QString> &username, Completion completionBlock)
{
    record(QStringLiteral("removeWatcher"),
        QStringList() << describe(issueIdOrKey) << describe(accountId) << describe(username),
        std::move(completionBlock));
}

// Optional parts that are left out appear as "nil", so the start time is the third of five
// arguments whatever else is given.
void FakeJiraClient::addWorklog(const QString &issueIdOrKey, const std::optional<QString> &comment,
    const QString &started, const std::optional<QString> &timeSpent,
    const std::optional<QString> &timeSpentSeconds, Completion completionBlock)
{
    record(QStringLiteral("addWorklog"),
        QStringList() << describe(issueIdOrKey) << describe(comment) << describe(started)
                      << describe(timeSpent) << describe(timeSpentSeconds),
        std::move(completionBlock));
}

// Both enum arguments are recorded as numbers, so expected values need the integer form of the
// enumerators.
void FakeJiraClient::developmentStatus(qint64 issueId, DevelopmentStatus::ApplicationType applicationType,
    DevelopmentStatus::DataType dataType, Completion completionBlock)
{
    record(QStringLiteral("developmentStatus"),
        QStringList() << describe(issueId) << describe(applicationType) << describe(dataType),
        std::move(completionBlock));
}

void FakeJiraClient::deleteIssue(const QString &issueIdOrKey, Completion completionBlock)
{
    record(
        QStringLiteral("deleteIssue"), QStringList() << describe(issueIdOrKey), std::move(completionBlock));
}

void FakeJiraClient::transitionIssue(qint64 issueId, qint64 transitionId, Completion completionBlock)
{
    record(QStringLiteral("transitionIssue"), QStringList() << describe(issueId) << describe(transitionId),
        std::move(completionBlock));
}

void FakeJiraClient::issueTransitions(qint64 issueId, Completion completionBlock)
{
    record(
        QStringLiteral("issueTransitions"), QStringList() << describe(issueId), std::move(completionBlock));
}

void FakeJiraClient::createIssue(const QJsonObject &updatedFields, Completion completionBlock)
{
    record(
        QStringLiteral("createIssue"), QStringList() << describe(updatedFields), std::move(completionBlock));
}

void FakeJiraClient::createMeta(const Ids &projectIds, Completion completionBlock)
{
    record(QStringLiteral("createMeta"), QStringList() << describe(projectIds), std::move(completionBlock));
}

void FakeJiraClient::createMetaIssueTypes(const QString &projectIdOrKey, qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("createMetaIssueTypes"), QStringList() << describe(projectIdOrKey) << describe(startAt),
        std::move(completionBlock));
}

void FakeJiraClient::createMetaIssueTypeFields(const QString &projectIdOrKey, const QString &issueTypeId,
    qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("createMetaIssueTypeFields"),
        QStringList() << describe(projectIdOrKey) << describe(issueTypeId) << describe(startAt),
        std::move(completionBlock));
}

// Dates keep the time spec they were passed in, so expected text must be built with the same one;
// an absent goal is "nil" in second place.
void FakeJiraClient::createSprint(const QString &name, const std::optional<QString> &goal,
    const QDateTime &startDate, const QDateTime &endDate, qint64 boardId, Completion completionBlock)
{
    record(QStringLiteral("createSprint"),
        QStringList() << describe(name) << describe(goal) << describe(startDate) << describe(endDate)
                      << describe(boardId),
        std::move(completionBlock));
}

void FakeJiraClient::moveToSprint(qint64 sprintId, const Ids &issueIds, Completion completionBlock)
{
    record(QStringLiteral("moveToSprint"), QStringList() << describe(sprintId) << describe(issueIds),
        std::move(completionBlock));
}

void FakeJiraClient::moveToBoard(qint64 boardId, const Ids &issueIds, Completion completionBlock)
{
    record(QStringLiteral("moveToBoard"), QStringList() << describe(boardId) << describe(issueIds),
        std::move(completionBlock));
}

void FakeJiraClient::cloudMoveToBacklog(qint64 boardId, const Ids &issueIds, Completion completionBlock)
{
    record(QStringLiteral("cloudMoveToBacklog"), QStringList() << describe(boardId) << describe(issueIds),
        std::move(completionBlock));
}

void FakeJiraClient::serverMoveToBacklog(
    qint64 boardId, qint64 currentSprintId, const Ids &issueIds, Completion completionBlock)
{
    record(QStringLiteral("serverMoveToBacklog"),
        QStringList() << describe(boardId) << describe(currentSprintId) << describe(issueIds),
        std::move(completionBlock));
}

// Has the same parameter types as serverMoveToBacklog(), but is logged under its own name, so
// answers prepared for one don't serve the other.
void FakeJiraClient::serverMoveToBacklogOrToBoard(
    qint64 boardId, qint64 targetColumnId, const Ids &issueIds, Completion completionBlock)
{
    record(QStringLiteral("serverMoveToBacklogOrToBoard"),
        QStringList() << describe(boardId) << describe(targetColumnId) << describe(issueIds),
        std::move(completionBlock));
}

void FakeJiraClient::fetchStatus(Completion completionBlock)
{
    record(QStringLiteral("fetchStatus"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::fetchEvents(qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("fetchEvents"), QStringList() << describe(startAt), std::move(completionBlock));
}

void FakeJiraClient::eventsAllRead(Completion completionBlock)
{
    record(QStringLiteral("eventsAllRead"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::epicPicker(Completion completionBlock)
{
    record(QStringLiteral("epicPicker"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::search(const QString &jql, qint64 startAt, Completion completionBlock)
{
    record(QStringLiteral("search"), QStringList() << describe(jql) << describe(startAt),
        std::move(completionBlock));
}

// Uses a separate name from search(), so follow-up pages fetched by token need their own queued
// answers or handler.
void FakeJiraClient::searchNextPage(
    const QString &jql, const QString &nextPageToken, Completion completionBlock)
{
    record(QStringLiteral("searchNextPage"), QStringList() << describe(jql) << describe(nextPageToken),
        std::move(completionBlock));
}

void FakeJiraClient::serverInfo(Completion completionBlock)
{
    record(QStringLiteral("serverInfo"), QStringList(), std::move(completionBlock));
}

void FakeJiraClient::serverInfo(const QString &webProtocol, const QString &domain, Completion completionBlock)
{
    record(QStringLiteral("serverInfo"), QStringList() << describe(webProtocol) << describe(domain),
        std::move(completionBlock));
}

// The three serverInfo() overloads share one answer queue and differ in the log by having zero,
// two or four arguments.
void FakeJiraClient::serverInfo(const QString &webProtocol, const QString &domain, const QString &username,
    const QString &password, Completion completionBlock)
{
    record(QStringLiteral("serverInfo"),
        QStringList() << describe(webProtocol) << describe(domain) << describe(username) << describe(password),
        std::move(completionBlock));
}

// Both ids are optional, and a call with neither is recorded as "nil", "nil" rather than as an
// empty list.
void FakeJiraClient::permissions(
    const std::optional<qint64> &projectId, const std::optional<qint64> &issueId, Completion completionBlock)
{
    record(QStringLiteral("permissions"), QStringList() << describe(projectId) << describe(issueId),
        std::move(completionBlock));
}
