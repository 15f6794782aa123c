/*
 * Turns the issue detail's actions into JiraAPIClientProtocol requests and reports how each one
 * ended to the output handler. A public method passes a success and a failure lambda to answer(),
 * which wraps them in the completion given to the client; when that runs, one of the two is called
 * on the handler. Conditions known beforehand, such as no network for a user search, no account
 * type or no signed-in user, are told to the handler directly and no request is made. The handler
 * is held weakly and looked up at the time of the answer, so it has to be set and alive by then to
 * hear anything.
 */
#include "Modules/IssueDetail/IssueDetailRemoteDataManager.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Account.h"
#include "Model/User.h"
#include "NetworkKit/URLResponse.h"
#include "Operations/JqlText.h"
#include "Services/LogCategories.h"
#include "Services/ReachabilityProvider.h"
#include "Support/DataKitStrings.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

ZuvoDataKitError noAccountTypeError()
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
        //% "The kind of your account is not known. Sign in again, then try once more."
        localized(QT_TRID_NOOP("IssueDetailRemoteDataManager_no_account_type"),
            "The kind of your account is not known. Sign in again, then try once more."));
}

// Used by both watcher requests when signedInUser() yields neither an account id nor a name to
// send.
ZuvoDataKitError noUserError()
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
        //% "Your user could not be found. Sign in again, then try once more."
        localized(QT_TRID_NOOP("IssueDetailRemoteDataManager_no_user_found"),
            "Your user could not be found. Sign in again, then try once more."));
}

} // namespace

IssueDetailRemoteDataManager::IssueDetailRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability)
    : m_jiraAPIClient(std::move(jiraAPIClient)), m_reachability(std::move(reachability))
{
}

// A completion made by answer() owns a reference to this manager. While the client still holds
// one, the destructor does not run and monitoring goes on, even if the module has already let go
// of the manager.
IssueDetailRemoteDataManager::~IssueDetailRemoteDataManager()
{
    if (m_reachability)
        m_reachability->stopMonitoring();
    traceDeinit("IssueDetailRemoteDataManager");
}

// The key goes through JqlText::quoted() rather than straight into the query, so that it stands
// there as one text value and not as further JQL.
QString IssueDetailRemoteDataManager::issueQuery(const QString &key)
{
    return u"key = "_s + JqlText::quoted(key);
}

// Null without a client. updateIssue() and signedInUser() build on this: a non-null account
// manager proves to them that there is a client too.
std::shared_ptr<AccountManagerService> IssueDetailRemoteDataManager::accountManager() const
{
    return m_jiraAPIClient ? m_jiraAPIClient->accountManager() : nullptr;
}

// A missing provider counts as reachable, so a manager built without one still sends its requests.
// Within this class fetchUsers() alone asks before sending.
bool IssueDetailRemoteDataManager::isReachable() const
{
    return !m_reachability || m_reachability->isReachable();
}

// The manager must be owned by a shared_ptr before any request is made, since shared_from_this()
// throws std::bad_weak_ptr otherwise. The two lambdas are moved into the completion and get the
// handler as a reference, so they need not capture it or the manager.
JiraAPICompletionBlock IssueDetailRemoteDataManager::answer(Success success, Failure failure)
{
    // The request holds this manager until it is answered.
    auto self = shared_from_this();
    return [self, success = std::move(success), failure = std::move(failure)](const std::optional<QByteArray> &data,
               const std::optional<URLResponse> &response, const std::optional<ZuvoDataKitError> &error) {
        // The locked pointer keeps the handler alive for the whole callback. If the module has
        // gone in the meantime, the answer is dropped.
        const auto handler = self->m_remoteRequestHandler.lock();
        if (!handler)
            return;
        // A "204 No Content" (an update, a transition, a watcher, a delete) carries no body
        // and is a success all the same.
        const bool noContent = response && response->isHTTP && response->statusCode >= 200 && response->statusCode < 300;
        // The order of the tests matters: an error wins even when data came with it, and the
        // status is consulted only when there is neither. So no error, no data and status 204
        // gives success with an empty QByteArray, while no error, no data and status 404, or a
        // response that is not HTTP, gives failure with ZuvoDataKitError::empty().
        if (error)
            failure(*handler, *error);
        else if (data)
            success(*handler, *data);
        else if (noContent)
            success(*handler, QByteArray());
        else
            failure(*handler, ZuvoDataKitError::empty());
    };
}

// The issue is found by a search, so the handler receives a search result to parse and gets the
// key along with it. The completion travels with a success only; a failure is reported without it.
void IssueDetailRemoteDataManager::fetchIssue(const QString &key, IssueDetailCompletion completion)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->search(issueQuery(key), 0,
        answer([key, completion](auto &handler,
                   const QByteArray &data) { handler.fetchIssueDidSucceed(data, key, completion); },
            [](auto &handler, const ZuvoDataKitError &error) { handler.fetchIssueDidFail(error); }));
}

void IssueDetailRemoteDataManager::fetchUsers(
    const QString &issueKey, const QString &projectKey, const std::optional<QString> &query, const IssueField &field)
{
    if (!m_jiraAPIClient)
        return;
    // The empty JSON array takes the same path as a real answer, with the caller's issue key,
    // query and field, so the handler needs no separate case for being offline.
    if (!isReachable()) {
        // Nothing is asked while the network is down; the list says it has no one.
        if (const auto handler = m_remoteRequestHandler.lock())
            handler->fetchUsersDidSucceed(QByteArrayLiteral("[]"), issueKey, query, field);
        return;
    }
    m_jiraAPIClient->findAssignableUsers(projectKey, query,
        answer([issueKey, query, field](auto &handler,
                   const QByteArray &data) { handler.fetchUsersDidSucceed(data, issueKey, query, field); },
            [](auto &handler, const ZuvoDataKitError &error) { handler.fetchUsersDidFail(error); }));
}

// The account type has to be known before the body can be built, because the request fields are
// made differently for a cloud account. Without one the update fails at once and nothing is sent.
void IssueDetailRemoteDataManager::updateIssue(qint64 issueId, const IssueDetailFields &fields)
{
    const auto accounts = accountManager();
    const std::optional<AccountType> type = accounts ? accounts->currentAccountType() : std::nullopt;
    if (!type) {
        if (const auto handler = m_remoteRequestHandler.lock())
            handler->updateIssueDidFail(issueId, noAccountTypeError());
        return;
    }
    // Two forms of the edit exist from here on: the request map, which only the client sees, and
    // the original fields, captured below so that the handler learns on success what was changed.
    const QVariantMap requestFields = IssueField::requestFields(*type == AccountType::cloud, fields);
    m_jiraAPIClient->updateIssue(issueId, QJsonObject::fromVariantMap(requestFields),
        answer([issueId, fields](auto &handler, const QByteArray &) { handler.updateIssueDidSucceed(issueId, fields); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.updateIssueDidFail(issueId, error); }));
}

// The transition id is handed back with a success, together with whatever body came; a failure
// names the issue alone.
void IssueDetailRemoteDataManager::transitionIssue(qint64 issueId, qint64 transitionId)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->transitionIssue(issueId, transitionId,
        answer(
            [issueId, transitionId](auto &handler,
                const QByteArray &data) { handler.transitionIssueDidSucceed(issueId, data, transitionId); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.transitionIssueDidFail(issueId, error); }));
}

void IssueDetailRemoteDataManager::addComment(qint64 issueId, const QString &text)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->addComment(issueId, text,
        answer([issueId](auto &handler, const QByteArray &) { handler.addCommentDidSucceed(issueId); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.addCommentDidFail(issueId, error); }));
}

// The file URLs return to the handler on success and on failure alike, so that it can tell which
// upload has ended when several are under way.
void IssueDetailRemoteDataManager::addAttachments(qint64 issueId, const QList<QUrl> &fileURLs)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->addAttachment(issueId, fileURLs,
        answer([issueId, fileURLs](auto &handler,
                   const QByteArray &data) { handler.addAttachmentsDidSucceed(data, issueId, fileURLs); },
            [issueId, fileURLs](auto &handler, const ZuvoDataKitError &error) {
                handler.addAttachmentsDidFail(issueId, error, fileURLs);
            }));
}

// Gives the account id first and the name second. Either may be absent, but a returned pair has at
// least one of them, and neither is ever an empty text. No client, account or user gives nullopt.
std::optional<std::pair<std::optional<QString>, std::optional<QString>>> IssueDetailRemoteDataManager::signedInUser()
    const
{
    const auto accounts = accountManager();
    const Account *account = accounts ? accounts->currentAccount() : nullptr;
    const User *user = account ? account->user() : nullptr;
    if (!user)
        return std::nullopt;
    // Empty texts become nullopt here, so the code below and the callers test for presence only.
    const auto present = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    // A server account names its user by the name, which the watcher requests take.
    const std::optional<QString> name = present(user->name()) ? present(user->name()) : present(user->userKey());
    // With an empty account id, an empty name and the user key "jdoe", the result is (nullopt,
    // "jdoe"). With all three empty there is nothing to identify the user by, hence nullopt.
    if (!present(user->accountId()) && !name)
        return std::nullopt;
    return std::pair(present(user->accountId()), name);
}

void IssueDetailRemoteDataManager::addWatcher(qint64 issueId)
{
    const auto user = signedInUser();
    if (!user || !m_jiraAPIClient) {
        if (const auto handler = m_remoteRequestHandler.lock())
            handler->watchIssueDidFail(issueId, noUserError());
        return;
    }
    // The account id is preferred. Reading the second part unchecked relies on signedInUser()
    // never returning a pair with both parts absent.
    m_jiraAPIClient->addWatcher(QString::number(issueId), user->first ? *user->first : *user->second,
        answer([issueId](auto &handler, const QByteArray &) { handler.watchIssueDidSucceed(issueId); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.watchIssueDidFail(issueId, error); }));
}

void IssueDetailRemoteDataManager::removeWatcher(qint64 issueId)
{
    const auto user = signedInUser();
    if (!user || !m_jiraAPIClient) {
        if (const auto handler = m_remoteRequestHandler.lock())
            handler->watchIssueDidFail(issueId, noUserError());
        return;
    }
    // Unlike addWatcher(), which settles on one text, this passes both parts on as optionals.
    // Success and failure reach the same two handler methods as for adding, so the handler is not
    // told which of the two was asked for.
    m_jiraAPIClient->removeWatcher(QString::number(issueId), user->first, user->second,
        answer([issueId](auto &handler, const QByteArray &) { handler.watchIssueDidSucceed(issueId); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.watchIssueDidFail(issueId, error); }));
}

void IssueDetailRemoteDataManager::setFlag(qint64 issueId, bool flagged)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->flagIssues({ issueId }, flagged,
        answer([issueId](auto &handler, const QByteArray &) { handler.setFlagDidSucceed(issueId); },
            [issueId](auto &handler, const ZuvoDataKitError &error) { handler.setFlagDidFail(issueId, error); }));
}

// A success names the issue, whereas a failure carries only the error.
void IssueDetailRemoteDataManager::deleteIssue(qint64 issueId)
{
    if (!m_jiraAPIClient)
        return;
    m_jiraAPIClient->deleteIssue(QString::number(issueId),
        answer([issueId](auto &handler, const QByteArray &) { handler.deleteIssueDidSucceed(issueId); },
            [](auto &handler, const ZuvoDataKitError &error) { handler.deleteIssueDidFail(error); }));
}
