/*
 * A search takes the next number from m_search, clears the old marks, reports what the store finds
 * at once and then asks the server under that number. The answer brings the number back, and it is
 * compared on arrival and again after the import, so a replaced search reports nothing. The import
 * runs on the worker context and hands only object ids to the main thread, where the issues are
 * marked.
 */
#include "Modules/Search/SearchInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Conversion/Query.h"
#include "Model/Account.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/JqlText.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/MainThread.h"
#include "Services/SearchAnswerImport.h"
#include "Support/DataKitStrings.h"

#include <QCoreApplication>

#include <utility>

SearchInteractor::~SearchInteractor()
{
    traceDeinit("SearchInteractor");
}

QString SearchInteractor::jql(const QString &text)
{
    // A text that cannot be a key is left out of the key clause: a site refuses the whole
    // query for a key it does not know.
    const QString key = JqlText::isIssueKey(text)
        ? QStringLiteral("issueKey = ") + Query::jqlQuoted(text) + QStringLiteral(" OR ")
        : QString();
    return key + textJql(text);
}

// The clauses are joined by OR without parentheses. AND binds tighter in JQL, so a condition added
// to this text needs parentheses around it first.
QString SearchInteractor::textJql(const QString &text)
{
    const QString quoted = Query::jqlQuoted(text);
    return QStringLiteral("summary ~ ") + quoted + QStringLiteral(" OR description ~ ") + quoted;
}

ManagedObjectContext *SearchInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

// The user is reached through the network client's current account, so without a remote manager or
// a signed-in account there is none.
User *SearchInteractor::currentUser() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    const auto accounts = client ? client->accountManager() : nullptr;
    Account *account = accounts ? accounts->currentAccount() : nullptr;
    return account ? account->user() : nullptr;
}

void SearchInteractor::search(const QString &text)
{
    // Numbered before anything else, so that whatever is still under way for the previous search
    // fails its comparison from here on.
    const quint64 search = ++m_search;
    // Must come before the local search, which only sets flags: issues left flagged would show up
    // among the new results.
    if (m_localDataManager)
        m_localDataManager->clearPreviousSearch();
    if (const auto presenter = m_presenter.lock()) {
        // A store search that fails is reported as an empty list, so that the presenter still
        // counts the local answer as received.
        const auto found = m_localDataManager ? m_localDataManager->search(text) : std::nullopt;
        presenter->didReceive(found.value_or(QList<Issue *>()), ResponseOrigin::local);
    }
    // A key of the key's form that the site does not know makes it refuse the whole query:
    // the text's own clauses are then asked alone, once.
    m_keylessRetry = JqlText::isIssueKey(text) ? std::optional<QString>(textJql(text)) : std::nullopt;
    if (m_remoteDataManager)
        m_remoteDataManager->search(jql(text), search);
}

void SearchInteractor::search(const std::optional<QString> &query)
{
    const quint64 search = ++m_search;
    // A query has no key clause to drop, and the retry left by an earlier text search must not be
    // sent in its place.
    m_keylessRetry.reset();
    if (m_localDataManager)
        m_localDataManager->clearPreviousSearch();
    User *user = m_remoteDataManager ? currentUser() : nullptr;
    // Tested after the clearing, so a query that cannot be run leaves no earlier results marked.
    if (!user || !query || query->isEmpty()) {
        fail(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                      QStringLiteral("Unable to find the query, or your account")));
        return;
    }
    if (const auto presenter = m_presenter.lock()) {
        const auto found = m_localDataManager ? m_localDataManager->search(*query, user) : std::nullopt;
        presenter->didReceive(found.value_or(QList<Issue *>()), ResponseOrigin::local);
    }
    // No test is needed: a user was found, and that is only possible through the remote manager.
    m_remoteDataManager->search(Query(*query).jqlString(), search);
}

// Sends one request for each issue. The store's copy is removed later, in
// remoteDeleteDidSucceed(), so a refused deletion leaves it in place.
void SearchInteractor::deleteIssues(const QList<Issue *> &issues)
{
    if (!m_remoteDataManager)
        return;
    for (Issue *issue : issues)
        m_remoteDataManager->deleteIssue(issue);
}

void SearchInteractor::remoteSearchDidSucceed(const QByteArray &data, quint64 search)
{
    if (search != m_search)
        return;
    ManagedObjectContext *worker = m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
    if (!worker)
        return;
    // Keeps the interactor alive until the worker is done with it. It must therefore be owned by a
    // shared_ptr, or this call throws.
    auto self = shared_from_this();
    // The answer is read and imported off the main thread; only identifiers come back.
    worker->perform([self, worker, data, search] {
        const auto imported = importSearchAnswer(data, *worker);
        if (!imported) {
            // An answer that cannot be imported takes the same way as a failed request, with the
            // same comparison of numbers.
            onMainThread([self, error = imported.error(), search] { self->remoteSearchDidFail(error, search); });
            return;
        }
        onMainThread([self, ids = imported.value(), search] { self->reportImported(ids, search); });
    });
}

void SearchInteractor::reportImported(const QList<ObjectId> &issueIds, quint64 search)
{
    // Compared again because another search may have started while the worker was importing.
    if (search != m_search || !m_localDataManager)
        return;
    const QList<Issue *> issues = m_localDataManager->markRemoteResults(issueIds);
    if (const auto presenter = m_presenter.lock())
        presenter->didReceive(issues, ResponseOrigin::remote);
}

void SearchInteractor::remoteSearchDidFail(const ZuvoDataKitError &error, quint64 search)
{
    if (search != m_search)
        return;
    if (m_keylessRetry && error.isCustom() && m_remoteDataManager) {
        // The retry is emptied before it is sent, so a second refusal goes on to fail(). It keeps
        // the search's number, so its answer still counts as current.
        const QString retry = *std::exchange(m_keylessRetry, std::nullopt);
        m_remoteDataManager->search(retry, search);
        return;
    }
    fail(error);
}

void SearchInteractor::fail(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(error, ResponseOrigin::remote);
}

void SearchInteractor::remoteDeleteDidSucceed(Issue *issue)
{
    if (m_localDataManager && issue)
        m_localDataManager->deleteIssue(issue);
    if (const auto presenter = m_presenter.lock())
        presenter->issueDidDelete(issue);
}

void SearchInteractor::remoteDeleteDidFail(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->deleteDidFail(error);
}
