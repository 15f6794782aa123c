/*
 * Builds HTTP requests for Jira operations, sends them through a URL session and reports the
 * outcome to a completion block. An operation typically fills in a Request and passes it to
 * send(), which builds the URL and signs it from one snapshot of the account; sendUnsigned() takes
 * the site from its caller instead. On the way back, answerHandler() has answerFor() turn body,
 * response and transport error into an error or none, and deliver() queues the completion on the
 * main thread. Failures found before sending go through fail() and reach the caller the same way.
 * The account manager can be replaced at run time and is guarded by a mutex.
 */
#include "NetworkKit/JiraAPIClient.h"

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/Authentication.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "Support/DataKitStrings.h"
#include "Support/DateFormatter.h"
#include "Support/NotificationCenter.h"
#include "Support/ZuvoLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

using DataKitStrings::localized;

namespace {

// Without a response the text is empty, so error messages built with it simply end after their
// blank line.
QString urlText(const std::optional<URLResponse> &response)
{
    return response ? response->url.toString(QUrl::FullyEncoded) : QString();
}

QString noContentText()
{
    //% "The server answered without content. Status:"
    return localized(QT_TRID_NOOP("ZuvoError_error_no_content"), "The server answered without content. Status:");
}

QString unauthorizedText()
{
    //% "The server refused the request. Please sign in again."
    return localized(QT_TRID_NOOP("ZuvoError_error_server_unauthorized"),
                     "The server refused the request. Please sign in again.");
}

QString statusText()
{
    //% "The server could not handle the request. Status:"
    return localized(QT_TRID_NOOP("ZuvoError_error_status"), "The server could not handle the request. Status:");
}

QString noResponseText()
{
    //% "The server did not answer."
    return localized(QT_TRID_NOOP("ZuvoError_error_no_response"), "The server did not answer.");
}

// Runs on the main thread, queued behind whatever is already waiting there. Without an
// application object there is no main loop to queue on, so the call is made at once.
void onMainThread(std::function<void()> block)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        block();
        return;
    }
    // Queued even when the caller is already on the main thread, so a completion does not run
    // inside the call that started the request.
    QMetaObject::invokeMethod(application, std::move(block), Qt::QueuedConnection);
}

// Hands one answer to the caller. The completion block does not depend on the client: it still
// runs when the client has been destroyed in the meantime.
void deliver(QPointer<JiraAPIClient> client, JiraAPIClient::Answer answer, std::optional<QByteArray> data,
             std::optional<URLResponse> response, JiraAPICompletionBlock completionBlock)
{
    // Posted first, so observers hear of the refusal before the caller sees its error.
    if (answer.postsUnauthorised) {
        // The pointer is read when the block runs, not when it is queued, so a client destroyed in
        // between gives a null sender and not a dangling one.
        onMainThread([client] { NotificationCenter::defaultCenter().post(Notification::unauthorised, client.data()); });
    }
    onMainThread([completionBlock = std::move(completionBlock), data = std::move(data),
                  response = std::move(response), error = std::move(answer.error)] {
        // Callers may pass an empty completion block when they do not care about the answer.
        if (completionBlock)
            completionBlock(data, response, error);
    });
}

// All or nothing: a single value that is not a string makes the whole result nullopt, so callers
// never see a partial map. An empty object gives an empty map, which is not the same as nullopt.
std::optional<ZuvoDataKitError::FieldErrors> textMap(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    ZuvoDataKitError::FieldErrors map;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace

// The session is used without a null check when a request starts, so it must be set. The account
// manager may be null; accountValues() then supplies default values.
JiraAPIClient::JiraAPIClient(std::shared_ptr<AccountManagerService> accountManager,
                             std::shared_ptr<URLSessionProtocol> urlSession, QObject *parent)
    : QObject(parent), m_accountManager(std::move(accountManager)), m_defaultSession(std::move(urlSession))
{
}

JiraAPIClient::~JiraAPIClient()
{
    qCDebug(lcNetwork) << "deinit JiraAPIClient";
}

// Returns a shared copy taken under the lock. The caller's manager therefore stays alive even if
// setAccountManager() replaces it a moment later.
std::shared_ptr<AccountManagerService> JiraAPIClient::accountManager() const
{
    QMutexLocker locker(&m_accountManagerMutex);
    return m_accountManager;
}

// Affects requests built from now on; those already built keep the site and credentials they were
// given.
void JiraAPIClient::setAccountManager(std::shared_ptr<AccountManagerService> accountManager)
{
    QMutexLocker locker(&m_accountManagerMutex);
    m_accountManager = std::move(accountManager);
}

CurrentAccountValues JiraAPIClient::accountValues() const
{
    const auto manager = accountManager();
    return manager ? manager->currentAccountValues() : CurrentAccountValues{};
}

// MARK: - Pipeline

void JiraAPIClient::send(const Request &request, Completion completionBlock)
{
    // Read once and used for both the URL and the signature. Reading it twice could pair one
    // account's site with another's credentials if the account changed in between.
    const CurrentAccountValues account = accountValues();
    auto urlRequest = request.asURLRequest(account.webProtocol, account.hostname);
    // A request that cannot be built never reaches the session; its error goes to the caller
    // through the usual queued path.
    if (!urlRequest) {
        fail(urlRequest.error(), std::move(completionBlock));
        return;
    }
    authenticateIfNeeded(urlRequest.value(), account);
    start(urlRequest.value(), std::move(completionBlock));
}

// Sends to the given site without consulting the account's stored credentials. An Authorization
// header is set when the caller supplies its value, which serves to try out a user name and
// password before they belong to an account.
void JiraAPIClient::sendUnsigned(const Request &request, const QString &webProtocol,
                                 const std::optional<QString> &hostname, std::optional<QByteArray> authorization,
                                 Completion completionBlock)
{
    auto urlRequest = request.asURLRequest(webProtocol, hostname);
    if (!urlRequest) {
        fail(urlRequest.error(), std::move(completionBlock));
        return;
    }
    if (authorization)
        urlRequest.value().setValue(*authorization, QByteArrayLiteral("Authorization"));
    start(urlRequest.value(), std::move(completionBlock));
}

// Shared last step of send(), sendUnsigned() and autocomplete(). The handler is attached before
// resume(), so the answer has somewhere to go however soon it comes.
void JiraAPIClient::start(const URLRequest &request, Completion completionBlock)
{
    auto task = m_defaultSession->dataTask(request, answerHandler(std::move(completionBlock)));
    task->resume();
}

URLSessionCompletionHandler JiraAPIClient::answerHandler(Completion completionBlock)
{
    // A guarded pointer and not "this", because the answer may arrive after the client is gone.
    // answerFor() needs no instance, so the answer can still be worked out then.
    QPointer<JiraAPIClient> client(this);
    return [client, completionBlock = std::move(completionBlock)](const std::optional<QByteArray> &data,
                                                                  const std::optional<URLResponse> &response,
                                                                  const std::optional<URLError> &error) {
        deliver(client, answerFor(data, response, error), data, response, completionBlock);
    };
}

// Reports an error found before anything was sent. Neither data nor response is passed, and the
// unauthorised notification is not posted, since no server has refused anything.
void JiraAPIClient::fail(const ZuvoDataKitError &error, Completion completionBlock)
{
    deliver(QPointer<JiraAPIClient>(this), Answer{error, false}, std::nullopt, std::nullopt,
            std::move(completionBlock));
}

// MARK: - Answers

JiraAPIClient::Answer JiraAPIClient::answerFor(const std::optional<QByteArray> &data,
                                               const std::optional<URLResponse> &response,
                                               const std::optional<URLError> &error)
{
    // The order of the tests below matters: transport error, missing response, non-HTTP response,
    // success status, empty body, JSON error object, and only then the status 401 by itself.
    const QString title = ZuvoDataKitError::defaultTitle();
    // A transport error wins over everything else, even if a response or part of a body came with
    // it.
    if (error) {
        return {ZuvoDataKitError::custom(title, error->localizedDescription + u"\n\n"_qs + urlText(response)), false};
    }
    if (!response) {
        // Test doubles hand over canned bodies without a response; only nothing at all, no
        // body, no response and no error, is a request that went unanswered.
        if (!data)
            return {ZuvoDataKitError::custom(title, noResponseText()), false};
        return {};
    }
    // Without HTTP there is no status to judge, so the answer counts as a success.
    if (!response->isHTTP)
        return {};
    const int status = response->statusCode;
    // A success needs no body: 204 passes here, before the test for missing content. Redirect
    // statuses such as 302 fall outside the range and are treated as errors.
    if (status >= 200 && status <= 299)
        return {};
    // Applies to each remaining status, 401 included: a refusal without a body is reported as
    // missing content and posts no notification.
    if (!data || data->isEmpty())
        return {ZuvoDataKitError::custom(title, noContentText() + u' ' + QString::number(status)), false};

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    // The server's own explanation is preferred to a general text, whatever the status. The
    // message takes the place of the title, the second text stays empty, and the field errors are
    // also kept as a map so that they can be matched to their fields.
    if (parseError.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject object = document.object();
        return {ZuvoDataKitError::custom(errorMessage(object), QString(),
                                         textMap(object.value(u"errors")).value_or(ZuvoDataKitError::FieldErrors{})),
                false};
    }
    // Reached when a 401 has a body that is not a JSON object, such as an HTML page. This is the
    // one answer that posts the unauthorised notification.
    if (status == 401)
        return {ZuvoDataKitError::refusedSession(title, unauthorizedText() + u"\n\n"_qs + urlText(response)), true};
    return {ZuvoDataKitError::custom(title, statusText() + u' ' + QString::number(status) + u"\n\n"_qs
                                                + urlText(response)),
            false};
}

// Gets a readable text from an error object, trying "errorMessages" first and "errors" second.
// With {"errorMessages": [], "errors": {"summary": "Required"}} the result is "summary :
// Required".
QString JiraAPIClient::errorMessage(const QJsonObject &json)
{
    const QJsonValue messages = json.value(u"errorMessages");
    if (messages.isArray()) {
        const QJsonArray array = messages.toArray();
        QStringList lines;
        // An empty list says nothing, so it must not count as a usable message; otherwise the
        // field errors would never be looked at.
        bool allTexts = !array.isEmpty();
        for (const QJsonValue &element : array) {
            // One element that is not a string discards the lines gathered so far and sends the
            // search on to "errors".
            if (!element.isString()) {
                allTexts = false;
                break;
            }
            lines.append(element.toString());
        }
        if (allTexts)
            return lines.join(u'\n');
    }
    if (const auto errors = textMap(json.value(u"errors"))) {
        QStringList lines;
        for (auto it = errors->cbegin(); it != errors->cend(); ++it)
            lines.append(it.key() + u" : "_qs + it.value());
        return lines.join(u'\n');
    }
    // Neither form was usable. The caller still makes an error from the empty text, so a failed
    // status is not taken for a success.
    return {};
}

// MARK: - Operations

void JiraAPIClient::currentUser(const std::optional<QString> &webProtocol, const std::optional<QString> &domain,
                                Completion completionBlock)
{
    // With both parts given, the account is not read at all. If one is missing, just that part is
    // taken from the current account, and the request goes out without the account's credentials
    // either way.
    const CurrentAccountValues account = (webProtocol && domain) ? CurrentAccountValues{} : accountValues();
    sendUnsigned(Request::CurrentUser{}, webProtocol.value_or(account.webProtocol),
                 domain ? domain : account.hostname, std::nullopt, std::move(completionBlock));
}

void JiraAPIClient::currentUser(const QString &webProtocol, const QString &domain, const QString &username,
                                const QString &password, Completion completionBlock)
{
    // The credentials come from the arguments and go to the given domain, so the comparison with
    // the signed-in account's site does not apply here.
    sendUnsigned(Request::CurrentUser{}, webProtocol, domain, basicAuthorizationValue(username, password),
                 std::move(completionBlock));
}

void JiraAPIClient::signOut()
{
    HTTPCookieStorage &storage = HTTPCookieStorage::shared();
    // A copy of the list, so deleting while looping is fine. Each deleteCookie() call takes the
    // storage's lock anew and, without a URL, removes the cookie from every origin.
    const QList<QNetworkCookie> cookies = storage.cookies();
    for (const QNetworkCookie &cookie : cookies)
        storage.deleteCookie(cookie);
    // The signed-in account's secrets leave the keychain with it.
    if (const std::shared_ptr<AccountManagerService> manager = accountManager())
        manager->signOut();
}

void JiraAPIClient::projects(Completion completionBlock)
{
    send(Request::Projects{}, std::move(completionBlock));
}

void JiraAPIClient::projectStatuses(qint64 projectId, Completion completionBlock)
{
    send(Request::ProjectStatuses{projectId}, std::move(completionBlock));
}

// Looks for users by project, optionally narrowed by a user name. The overload taking an issue key
// asks for the users of that one issue.
void JiraAPIClient::findAssignableUsers(const QString &projectKey, const std::optional<QString> &username,
                                        Completion completionBlock)
{
    send(Request::AssignableUsersPerProject{projectKey, username}, std::move(completionBlock));
}

// startAt is the offset of the wanted page. One call fetches one page; asking for the next is up
// to the caller, here and in the other methods that take startAt.
void JiraAPIClient::boards(qint64 startAt, Completion completionBlock)
{
    send(Request::Boards{startAt}, std::move(completionBlock));
}

void JiraAPIClient::rapidViews(Completion completionBlock)
{
    send(Request::RapidViews{}, std::move(completionBlock));
}

void JiraAPIClient::boardConfiguration(qint64 boardId, Completion completionBlock)
{
    send(Request::BoardConfiguration{boardId}, std::move(completionBlock));
}

void JiraAPIClient::boardProjects(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    send(Request::BoardProjects{boardId, startAt}, std::move(completionBlock));
}

void JiraAPIClient::boardEpics(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    send(Request::BoardEpics{boardId, startAt}, std::move(completionBlock));
}

void JiraAPIClient::boardSprints(qint64 boardId, qint64 startAt, Completion completionBlock)
{
    send(Request::BoardSprints{boardId, startAt}, std::move(completionBlock));
}

void JiraAPIClient::boardIssues(qint64 boardId, Completion completionBlock)
{
    send(Request::BoardIssues{boardId}, std::move(completionBlock));
}

void JiraAPIClient::backlog(qint64 boardId, Completion completionBlock)
{
    send(Request::BoardBacklog{boardId}, std::move(completionBlock));
}

void JiraAPIClient::autocomplete(const QUrl &url, Completion completionBlock)
{
    const CurrentAccountValues account = accountValues();
    // The URL comes from the server's answer; only the signed-in site gets our credentials.
    if (!isAccountSiteURL(url, account)) {
        //% "Suggestions can only be loaded from the signed-in Jira site."
        fail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                      localized(QT_TRID_NOOP("ZuvoError_autocomplete_other_site"),
                                                "Suggestions can only be loaded from the signed-in Jira site.")),
             std::move(completionBlock));
        return;
    }
    URLRequest request(url, URLRequest::CachePolicy::UseProtocolCachePolicy, URLRequest::defaultTimeoutInterval);
    // This request is made from a complete URL and not by asURLRequest(), so its headers have to
    // be added by hand.
    request.addValue(QByteArrayLiteral("application/json"), QByteArrayLiteral("Accept"));
    // Uses the same snapshot that the site check used, so the check and the signature cannot refer
    // to different accounts.
    authenticateIfNeeded(request, account);
    start(request, std::move(completionBlock));
}

void JiraAPIClient::editMeta(const QString &issueIdOrKey, Completion completionBlock)
{
    send(Request::EditMeta{issueIdOrKey}, std::move(completionBlock));
}

void JiraAPIClient::updateIssue(qint64 issueId, const QJsonObject &updatedFields, Completion completionBlock)
{
    send(Request::UpdateIssue{issueId, updatedFields}, std::move(completionBlock));
}

void JiraAPIClient::flagIssues(const Ids &issueIds, bool flagged, Completion completionBlock)
{
    send(Request::FlagIssues{issueIds, flagged}, std::move(completionBlock));
}

void JiraAPIClient::addComment(qint64 issueId, const QString &comment, Completion completionBlock)
{
    send(Request::AddComment{issueId, comment}, std::move(completionBlock));
}

void JiraAPIClient::findAssignableUsers(const QString &issueKey, Completion completionBlock)
{
    send(Request::AssignableUsersPerIssue{issueKey}, std::move(completionBlock));
}

// Picks the identity by account type: a server account is assigned by user name, any other type,
// or no known type, by account id. A server account given just an account id therefore fails
// without a request.
void JiraAPIClient::assignTo(qint64 issueId, const std::optional<QString> &accountId,
                             const std::optional<QString> &username, Completion completionBlock)
{
    const auto manager = accountManager();
    const auto type = manager ? manager->currentAccountType() : std::nullopt;
    const bool isServer = type == AccountType::server;
    // Refers to one of the two parameters without copying it; both outlive its use.
    const std::optional<QString> &identity = isServer ? username : accountId;
    if (!identity || identity->isEmpty()) {
        //% "The issue cannot be assigned: the site does not know the user."
        fail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                      localized(QT_TRID_NOOP("ZuvoError_assign_no_user"),
                                                "The issue cannot be assigned: the site does not know the user.")),
             std::move(completionBlock));
        return;
    }
    // Exactly one of the two identities is filled in, and the other is left unset.
    send(isServer ? Request::AssignTo{issueId, std::nullopt, identity} : Request::AssignTo{issueId, identity, std::nullopt},
         std::move(completionBlock));
}

void JiraAPIClient::addAttachment(qint64 issueId, const QList<QUrl> &fileURLs, Completion completionBlock)
{
    // The same boundary must appear in the Content-Type header and in the body; with two different
    // ones the server could not split the parts.
    const QString boundary = URLSessionProtocol::generateBoundaryString();
    const CurrentAccountValues account = accountValues();
    auto request = Request(Request::AddAttachment{issueId}).asURLRequest(account.webProtocol, account.hostname);
    if (!request) {
        fail(request.error(), std::move(completionBlock));
        return;
    }
    URLRequest &urlRequest = request.value();
    // Jira refuses multipart uploads that lack this header as possible cross-site requests.
    urlRequest.setValue(QByteArrayLiteral("no-check"), QByteArrayLiteral("X-Atlassian-Token"));
    urlRequest.setValue(QByteArrayLiteral("multipart/form-data; boundary=") + boundary.toUtf8(),
                        QByteArrayLiteral("Content-Type"));
    authenticateIfNeeded(urlRequest, account);
    // Each file is sent under the field name "file", which Jira expects for attachments. If the
    // body cannot be made, nothing is uploaded.
    auto body = m_defaultSession->createBodyWithParameters(std::nullopt, QStringLiteral("file"), fileURLs, boundary);
    if (!body) {
        fail(body.error(), std::move(completionBlock));
        return;
    }
    // Uploads do not pass through start(), but they share answerHandler(), so errors and the
    // main-thread delivery work as for other requests.
    auto task = m_defaultSession->uploadTask(urlRequest, body.value(), answerHandler(std::move(completionBlock)));
    task->resume();
}

// Both neighbours are optional and are handed on unchecked, so the caller has to name the issue to
// rank before or after.
void JiraAPIClient::rank(const Ids &issueIds, const std::optional<QString> &rankBeforeIssue,
                         const std::optional<QString> &rankAfterIssue, qint64 rankCustomFieldId,
                         Completion completionBlock)
{
    send(Request::Rank{issueIds, rankBeforeIssue, rankAfterIssue, rankCustomFieldId}, std::move(completionBlock));
}

void JiraAPIClient::addWatcher(const QString &issueIdOrKey, const QString &accountIdOrUsername,
                               Completion completionBlock)
{
    send(Request::AddWatcher{issueIdOrKey, accountIdOrUsername}, std::move(completionBlock));
}

// Takes account id and user name separately, unlike addWatcher(), where the caller has already
// chosen which of the two to pass.
void JiraAPIClient::removeWatcher(const QString &issueIdOrKey, const std::optional<QString> &accountId,
                                  const std::optional<QString> &username, Completion completionBlock)
{
    send(Request::RemoveWatcher{issueIdOrKey, accountId, username}, std::move(completionBlock));
}

// The start time must already be formatted text, and the seconds are text as well; nothing is
// converted here, whereas createSprint() formats its dates itself.
void JiraAPIClient::addWorklog(const QString &issueIdOrKey, const std::optional<QString> &comment,
                               const QString &started, const std::optional<QString> &timeSpent,
                               const std::optional<QString> &timeSpentSeconds, Completion completionBlock)
{
    send(Request::AddWorklog{issueIdOrKey, comment, started, timeSpent, timeSpentSeconds}, std::move(completionBlock));
}

// The enum values are turned into the server's spelling: gitHub with pullRequest is sent as
// "GitHub" and "pullrequest".
void JiraAPIClient::developmentStatus(qint64 issueId, DevelopmentStatus::ApplicationType applicationType,
                                      DevelopmentStatus::DataType dataType, Completion completionBlock)
{
    send(Request::DevelopmentStatus{issueId, DevelopmentStatus::rawValue(applicationType),
                                    DevelopmentStatus::rawValue(dataType)},
         std::move(completionBlock));
}

void JiraAPIClient::deleteIssue(const QString &issueIdOrKey, Completion completionBlock)
{
    send(Request::DeleteIssue{issueIdOrKey}, std::move(completionBlock));
}

void JiraAPIClient::transitionIssue(qint64 issueId, qint64 transitionId, Completion completionBlock)
{
    send(Request::TransitionIssue{issueId, transitionId}, std::move(completionBlock));
}

void JiraAPIClient::issueTransitions(qint64 issueId, Completion completionBlock)
{
    send(Request::IssueTransitions{issueId}, std::move(completionBlock));
}

void JiraAPIClient::createIssue(const QJsonObject &updatedFields, Completion completionBlock)
{
    send(Request::CreateIssue{updatedFields}, std::move(completionBlock));
}

void JiraAPIClient::createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
                                 const QDateTime &endDate, qint64 boardId, Completion completionBlock)
{
    // Both dates go through the one formatter, so start and end have the same format.
    const DateFormatter &formatter = DateFormatter::jiraDateTime();
    send(Request::CreateSprint{name, goal, formatter.stringFrom(startDate), formatter.stringFrom(endDate), boardId},
         std::move(completionBlock));
}

void JiraAPIClient::createMeta(const Ids &projectIds, Completion completionBlock)
{
    send(Request::CreateMeta{projectIds}, std::move(completionBlock));
}

void JiraAPIClient::createMetaIssueTypes(const QString &projectIdOrKey, qint64 startAt, Completion completionBlock)
{
    send(Request::CreateMetaIssueTypes{projectIdOrKey, startAt}, std::move(completionBlock));
}

void JiraAPIClient::createMetaIssueTypeFields(const QString &projectIdOrKey, const QString &issueTypeId,
                                              qint64 startAt, Completion completionBlock)
{
    send(Request::CreateMetaIssueTypeFields{projectIdOrKey, issueTypeId, startAt}, std::move(completionBlock));
}

void JiraAPIClient::fetchStatus(Completion completionBlock)
{
    send(Request::Status{}, std::move(completionBlock));
}

void JiraAPIClient::moveToSprint(qint64 sprintId, const Ids &issueIds, Completion completionBlock)
{
    send(Request::MoveToSprint{sprintId, issueIds}, std::move(completionBlock));
}

void JiraAPIClient::moveToBoard(qint64 boardId, const Ids &issueIds, Completion completionBlock)
{
    send(Request::MoveToBoard{boardId, issueIds}, std::move(completionBlock));
}

// This and the two server variants below do not look at the account type, so the caller must
// choose the one that suits the site and the kind of board.
void JiraAPIClient::cloudMoveToBacklog(qint64 boardId, const Ids &issueIds, Completion completionBlock)
{
    send(Request::CloudMoveToBacklog{boardId, issueIds}, std::move(completionBlock));
}

void JiraAPIClient::serverMoveToBacklog(qint64 boardId, qint64 currentSprintId, const Ids &issueIds,
                                        Completion completionBlock)
{
    send(Request::ServerSprintBoardMoveToBacklog{boardId, currentSprintId, issueIds}, std::move(completionBlock));
}

void JiraAPIClient::serverMoveToBacklogOrToBoard(qint64 boardId, qint64 targetColumnId, const Ids &issueIds,
                                                 Completion completionBlock)
{
    send(Request::ServerKanbanBoardMoveToBacklogOrToBoard{boardId, targetColumnId, issueIds},
         std::move(completionBlock));
}

// Chooses the request by account type. The server form takes no offset, so startAt has no effect
// there; without a known type the paged form is used.
void JiraAPIClient::fetchEvents(qint64 startAt, Completion completionBlock)
{
    const auto manager = accountManager();
    const auto type = manager ? manager->currentAccountType() : std::nullopt;
    if (type == AccountType::server)
        send(Request::ServerEvents{}, std::move(completionBlock));
    else
        send(Request::Events{startAt}, std::move(completionBlock));
}

void JiraAPIClient::eventsAllRead(Completion completionBlock)
{
    send(Request::EventsAllRead{}, std::move(completionBlock));
}

void JiraAPIClient::epicPicker(Completion completionBlock)
{
    send(Request::EpicPicker{}, std::move(completionBlock));
}

// Searches by offset unless the account is a cloud one; a missing manager or type also takes the
// offset form. For a cloud account, startAt 0 asks for the first page, while 50 fails without a
// request, and later pages come from searchNextPage().
void JiraAPIClient::search(const QString &jql, qint64 startAt, Completion completionBlock)
{
    const auto manager = accountManager();
    const auto type = manager ? manager->currentAccountType() : std::nullopt;
    if (type != AccountType::cloud) {
        send(Request::Search{startAt, jql}, std::move(completionBlock));
        return;
    }
    if (startAt != 0) {
        // Answering with the first page again would make an offset pager loop for ever.
        //% "Jira Cloud pages search results with a token, not an offset."
        fail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                      localized(QT_TRID_NOOP("ZuvoError_search_offset_cloud"),
                                                "Jira Cloud pages search results with a token, not an offset.")),
             std::move(completionBlock));
        return;
    }
    // No token means the first page.
    send(Request::CloudSearch{jql, std::nullopt}, std::move(completionBlock));
}

// Continues a cloud search with the token of the page before, sending the query along again. Other
// accounts get an error, since their search takes an offset.
void JiraAPIClient::searchNextPage(const QString &jql, const QString &nextPageToken, Completion completionBlock)
{
    const auto manager = accountManager();
    const auto type = manager ? manager->currentAccountType() : std::nullopt;
    if (type != AccountType::cloud) {
        //% "Jira Server pages search results with an offset, not a token."
        fail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                      localized(QT_TRID_NOOP("ZuvoError_search_token_server"),
                                                "Jira Server pages search results with an offset, not a token.")),
             std::move(completionBlock));
        return;
    }
    send(Request::CloudSearch{jql, nextPageToken}, std::move(completionBlock));
}

// Asks the signed-in site, with the account's credentials. The overloads below ask a named site
// instead, without credentials or with the given user name and password, and so work before anyone
// has signed in.
void JiraAPIClient::serverInfo(Completion completionBlock)
{
    send(Request::ServerInfo{}, std::move(completionBlock));
}

void JiraAPIClient::serverInfo(const QString &webProtocol, const QString &domain, Completion completionBlock)
{
    sendUnsigned(Request::ServerInfo{}, webProtocol, domain, std::nullopt, std::move(completionBlock));
}

void JiraAPIClient::serverInfo(const QString &webProtocol, const QString &domain, const QString &username,
                               const QString &password, Completion completionBlock)
{
    sendUnsigned(Request::ServerInfo{}, webProtocol, domain, basicAuthorizationValue(username, password),
                 std::move(completionBlock));
}

// Project and issue are each optional and narrow the question; they are passed on as given, even
// when both are unset.
void JiraAPIClient::permissions(const std::optional<qint64> &projectId, const std::optional<qint64> &issueId,
                                Completion completionBlock)
{
    send(Request::Permissions{projectId, issueId}, std::move(completionBlock));
}
