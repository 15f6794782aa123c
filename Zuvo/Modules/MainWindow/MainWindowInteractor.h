/*
 * Sits between the window's presenter and its two data managers: requests go down through the
 * input methods, and answers and connection events come back through the output methods. It is
 * wired with setters after construction, and until a manager is set the requests that need it do
 * nothing. The managers are owned here while the presenter is held weakly, so the presenter can
 * own the interactor without the two keeping each other alive.
 */
#pragma once

#include "Modules/MainWindow/MainWindowProtocols.h"

#include <memory>

// The main window's requests for the whole site (statuses, epics, the server's version,
// the signed-in user), its connectivity, and the active sprints of an issue list.
class MainWindowInteractor final : public MainWindowInteractorInputProtocol,
                                   public MainWindowRemoteDataManagerOutputProtocol,
                                   public MainWindowLocalDataManagerOutputProtocol,
                                   public std::enable_shared_from_this<MainWindowInteractor>
{
public:
    MainWindowInteractor() = default;
    ~MainWindowInteractor() override;

    // The store it works on; the application's without one.
    void setStack(std::shared_ptr<CoreDataStackService> stack) { m_stack = std::move(stack); }
    ManagedObjectContext *mainManagedObjectContext() const override
    {
        // The qualified call matters: an unqualified one would come back to this override and
        // recurse without end.
        return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
    }
    ManagedObjectContext *workerManagedObjectContext() const override
    {
        return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
    }

    void setPresenter(const std::weak_ptr<MainWindowInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<MainWindowLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<MainWindowRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }
    std::shared_ptr<MainWindowRemoteDataManagerInputProtocol> remoteDataManager() const override
    {
        return m_remoteDataManager;
    }
    std::shared_ptr<MainWindowLocalDataManagerInputProtocol> localDataManager() const override
    {
        return m_localDataManager;
    }

    void fetchStatuses() override;
    void fetchEpics() override;
    void fetchServerInfo() override;
    void fetchCurrentUser() override;
    // None when a manager, the list, the user or the context is missing, or when the local data
    // manager finds no answer.
    std::optional<QList<Sprint *>> activeSprints(IssueList *issueList) override;

    void didFetchStatuses(const QByteArray &data) override;
    void didFailFetchingStatuses(const ZuvoDataKitError &error) override;
    void didFetchEpics(const QByteArray &data) override;
    void didFetchServerInfo(const QByteArray &data) override;
    void didFetchCurrentUser(const QByteArray &data) override;
    void connectionDidChange(NetworkConnection connection) override;
    void didReceiveUnauthorised() override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
    // Locked for each call, so an answer that arrives after the presenter has gone is ignored.
    std::weak_ptr<MainWindowInteractorOutputProtocol> m_presenter;
    std::shared_ptr<MainWindowLocalDataManagerInputProtocol> m_localDataManager;
    // Also the way to the API client and, through it, to the current account.
    std::shared_ptr<MainWindowRemoteDataManagerInputProtocol> m_remoteDataManager;
};
