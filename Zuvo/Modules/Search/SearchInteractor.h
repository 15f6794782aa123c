#pragma once

#include "Modules/Search/SearchProtocols.h"

#include <memory>
#include <optional>

// Runs a search twice: at once in the store, then on the server, whose answer is imported
// on the worker context and marked in the main one. Only the latest search reports: the
// answers of one that a later search replaced are dropped (what the server sent is still
// kept in the store, unmarked). Main thread only.
class SearchInteractor final : public SearchInteractorInputProtocol,
                               public SearchRemoteDataManagerOutputProtocol,
                               public std::enable_shared_from_this<SearchInteractor>
{
public:
    using ResponseOrigin = SearchResponseOrigin;

    // The server's search for a text: its summary or description hold it, or (for a text of
    // the issue key's form) it is the key. The text goes in as a JQL string, escaped.
    static QString jql(const QString &text);
    // The same without the key clause.
    static QString textJql(const QString &text);

    ~SearchInteractor() override;

    void setPresenter(const std::weak_ptr<SearchInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<SearchLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<SearchRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }
    const std::shared_ptr<SearchLocalDataManagerInputProtocol> &localDataManager() const { return m_localDataManager; }
    const std::shared_ptr<SearchRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    // SearchInteractorInputProtocol
    void search(const QString &text) override;
    void search(const std::optional<QString> &query) override;
    void deleteIssues(const QList<Issue *> &issues) override;
    ManagedObjectContext *mainManagedObjectContext() const override;
    User *currentUser() const override;

    // SearchRemoteDataManagerOutputProtocol
    void remoteSearchDidSucceed(const QByteArray &data, quint64 search) override;
    void remoteSearchDidFail(const ZuvoDataKitError &error, quint64 search) override;
    void remoteDeleteDidSucceed(Issue *issue) override;
    void remoteDeleteDidFail(const ZuvoDataKitError &error) override;

private:
    // The marked issues of an imported answer, unless a later search started meanwhile.
    void reportImported(const QList<ObjectId> &issueIds, quint64 search);
    void fail(const ZuvoDataKitError &error);

    std::weak_ptr<SearchInteractorOutputProtocol> m_presenter;
    std::shared_ptr<SearchLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<SearchRemoteDataManagerInputProtocol> m_remoteDataManager;
    // Counts the searches; an answer carries the number of the search that asked.
    quint64 m_search = 0;
    // The current text search without its key clause, asked if the site refuses it.
    std::optional<QString> m_keylessRetry;
};
