#pragma once

// The seams between the parts of the search module: its presenter, interactor, data
// managers and view controller.

#include "Persistence/ObjectRef.h"
#include "Services/ErrorHandler.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Issue;
class IssueOutlineModel;
class JiraAPIClientProtocol;
class ManagedObjectContext;
class User;

// Where an answer of a search comes from: the store, or the server.
enum class SearchResponseOrigin { local, remote };

// The store's side of the module, on the main context.
class SearchLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // Takes both search flags off every issue that carries one, and saves later.
    virtual void clearPreviousSearch() = 0;
    // The issues whose epic name, summary, key or assignee's name holds the text, without
    // regard to case and accents, flagged as local results (saved later); none when the
    // fetch fails.
    virtual std::optional<QList<Issue *>> search(const QString &text) = 0;
    // The issues the stored query matches, the user standing for the current user, flagged
    // likewise; none when the query does not convert or the fetch fails.
    virtual std::optional<QList<Issue *>> search(const QString &query, User *currentUser) = 0;
    // The issues of a server's answer, in its order, flagged as remote results with their
    // position (saved later); identifiers that name no issue of the main context are left
    // out.
    virtual QList<Issue *> markRemoteResults(const QList<ObjectId> &issueIds) = 0;
    // Deletes the issue from the main context, and saves on the context's next turn.
    virtual void deleteIssue(Issue *issue) = 0;
};

// The server's side. Answers come on the main thread; `search` tells which search asked.
class SearchRemoteDataManagerInputProtocol
{
public:
    virtual ~SearchRemoteDataManagerInputProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // The first page of the search, at most 150 issues.
    virtual void search(const QString &jql, quint64 search) = 0;
    virtual void deleteIssue(Issue *issue) = 0;
};

class SearchRemoteDataManagerOutputProtocol
{
public:
    virtual ~SearchRemoteDataManagerOutputProtocol() = default;

    virtual void remoteSearchDidSucceed(const QByteArray &data, quint64 search) = 0;
    virtual void remoteSearchDidFail(const ZuvoDataKitError &error, quint64 search) = 0;
    // Null when the issue left the store while the request ran.
    virtual void remoteDeleteDidSucceed(Issue *issue) = 0;
    virtual void remoteDeleteDidFail(const ZuvoDataKitError &error) = 0;
};

// What the presenter asks of the interactor, on the main thread.
class SearchInteractorInputProtocol
{
public:
    virtual ~SearchInteractorInputProtocol() = default;

    // Clears the previous search, reports the store's answer at once, then asks the server.
    virtual void search(const QString &text) = 0;
    // The same for a stored query (none: nothing to search, reported as a failure).
    virtual void search(const std::optional<QString> &query) = 0;
    // One deletion request per issue, all at once; each confirmed issue leaves the store.
    virtual void deleteIssues(const QList<Issue *> &issues) = 0;

    // The store the results are read from, and the signed-in user; none without them.
    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    virtual User *currentUser() const = 0;
};

// The interactor's reports to the presenter, on the main thread. Answers of a search that
// a later one replaced are not reported.
class SearchInteractorOutputProtocol
{
public:
    virtual ~SearchInteractorOutputProtocol() = default;

    virtual void didReceive(const QList<Issue *> &issues, SearchResponseOrigin origin) = 0;
    virtual void didFail(const ZuvoDataKitError &error, SearchResponseOrigin origin) = 0;
    // Null when the issue had left the store before the server confirmed.
    virtual void issueDidDelete(Issue *issue) = 0;
    virtual void deleteDidFail(const ZuvoDataKitError &error) = 0;
};

// What the results area shows: nothing found, a search under way, the results, or the
// failure of a search that found nothing in the store (its message, not "no result").
enum class SearchResultsState { empty, loading, results, failed };

// The search's view controller, as the presenter sees it. Errors show as sheets on its
// window (ErrorHandler).
class SearchViewControllerProtocol : public ErrorHandler
{
public:
    // The outline shows the model's rows (a new one after every rebuild of the fetch).
    virtual void bind(IssueOutlineModel *model) = 0;
    // The failure's message with `failed`.
    virtual void setLoading(SearchResultsState state, const QString &message = QString()) = 0;
    // Shows the rows anew with every section unfolded, keeping the scroll position and the
    // selection (none when its issue left the results).
    virtual void reloadResults() = 0;
    virtual void focusResults() = 0;
    // The query editor starts anew with rows for the searched text.
    virtual void showSearchText(const QString &text) = 0;
    // Asks before deleting; the confirmation hands the issues back to the presenter.
    virtual void showDeleteAlert(const QString &text, const QList<Issue *> &issues) = 0;
};
