/*
 * Passes the window's site-wide requests down to the remote data manager and deals with the raw
 * JSON that comes back. Statuses, epics and the user are checked for their outer shape and handed
 * to the local data manager to store, while the server's version, errors and connection changes go
 * up to the presenter. An answer of the wrong shape is dropped without a word, and so is anything
 * meant for a presenter that has gone.
 */
#include "Modules/MainWindow/MainWindowInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Account.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

MainWindowInteractor::~MainWindowInteractor()
{
    traceDeinit("MainWindowInteractor");
}

void MainWindowInteractor::fetchStatuses()
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchStatuses();
}

void MainWindowInteractor::fetchEpics()
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchEpics();
}

void MainWindowInteractor::fetchServerInfo()
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchServerInfo();
}

void MainWindowInteractor::fetchCurrentUser()
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchCurrentUser();
}

// The list's query is evaluated for the signed-in user, so none is returned until an account with
// a known user is current.
std::optional<QList<Sprint *>> MainWindowInteractor::activeSprints(IssueList *issueList)
{
    if (!m_remoteDataManager || !m_localDataManager || !issueList)
        return std::nullopt;
    const auto client = m_remoteDataManager->jiraAPIClient();
    const auto accounts = client ? client->accountManager() : nullptr;
    Account *account = accounts ? accounts->currentAccount() : nullptr;
    User *user = account ? account->user() : nullptr;
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!user || !context)
        return std::nullopt;
    return m_localDataManager->activeSprints(issueList, user, *context);
}

// One element that is no object drops the whole answer, so the store gets either the full array or
// nothing. The bytes go on unchanged and are parsed again on the worker context.
void MainWindowInteractor::didFetchStatuses(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isArray())
        return;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return;
    }
    if (m_localDataManager)
        m_localDataManager->saveStatuses(data);
}

void MainWindowInteractor::didFailFetchingStatuses(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->showError(error);
}

// Takes the epics out of their envelope: from
// {"epicLists":[{"epicNames":[A,B]},{"epicNames":[C]}]} the array [A,B] is written out again and
// saved. An empty epicLists saves nothing, which also makes first() below valid.
void MainWindowInteractor::didFetchEpics(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return;
    const QJsonValue lists = document.object().value(QStringLiteral("epicLists"));
    if (!lists.isArray() || lists.toArray().isEmpty())
        return;
    for (const QJsonValue &list : lists.toArray()) {
        if (!list.isObject())
            return;
    }
    // Only the first list's epics are kept.
    const QJsonValue names = lists.toArray().first().toObject().value(QStringLiteral("epicNames"));
    if (!names.isArray())
        return;
    for (const QJsonValue &epic : names.toArray()) {
        if (!epic.isObject())
            return;
    }
    if (m_localDataManager)
        m_localDataManager->saveEpics(QJsonDocument(names.toArray()).toJson(QJsonDocument::Compact));
}

void MainWindowInteractor::didFetchServerInfo(const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Reading before the check is harmless: object() of a document that is no object is empty, and
    // its missing version is no string.
    const QJsonValue version = document.object().value(QStringLiteral("version"));
    if (!document.isObject() || !version.isString())
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->didFetchServerVersion(version.toString());
}

void MainWindowInteractor::didFetchCurrentUser(const QByteArray &data)
{
    if (!QJsonDocument::fromJson(data).isObject() || !m_localDataManager || !m_remoteDataManager)
        return;
    const auto client = m_remoteDataManager->jiraAPIClient();
    const auto accounts = client ? client->accountManager() : nullptr;
    // The user is attached to the account that is current when the answer arrives; without a
    // current account the answer is dropped.
    if (Account *account = accounts ? accounts->currentAccount() : nullptr)
        m_localDataManager->saveCurrentUser(data, account);
}

void MainWindowInteractor::connectionDidChange(NetworkConnection connection)
{
    if (const auto presenter = m_presenter.lock())
        presenter->connectionDidChange(connection);
}

void MainWindowInteractor::didReceiveUnauthorised()
{
    if (const auto presenter = m_presenter.lock())
        presenter->presentSignInSheet();
}
