#pragma once

#include "Modules/MainView/MainViewProtocols.h"

#include <QHash>

#include <functional>
#include <memory>

class ManagedObject;

// Hands the presenter's synchronisation requests to the remote data manager, with
// closures that carry every report back to the presenter (dropped once it is gone), and
// records when a board or project was synchronised. The closures hold the interactor, so
// a module with a chain still queued stays alive until the chain has finished.
class MainViewInteractor final : public MainViewInteractorInputProtocol,
                                 public std::enable_shared_from_this<MainViewInteractor>
{
public:
    using SyncType = MainViewSyncType;
    // Seconds since 1 January 2001, the reference of lastFullSync.
    using Clock = std::function<double()>;

    explicit MainViewInteractor(std::shared_ptr<CoreDataStackService> stack = std::make_shared<CoreDataStackService>(),
        Clock clock = systemClock());

    static Clock systemClock();

    void setPresenter(const std::weak_ptr<MainViewInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<MainViewLocalDataManagerInputProtocol> manager);
    void setRemoteDataManager(std::shared_ptr<MainViewRemoteDataManagerInputProtocol> manager);
    const std::shared_ptr<MainViewRemoteDataManagerInputProtocol> &remoteDataManager() const { return m_remote; }

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    // An incremental request for a board that was never synchronised does nothing.
    bool syncBoard(Board *board, SyncType type) override;
    bool syncProject(Project *project, SyncType type) override;
    bool syncIssueList(IssueList *issueList) override;
    bool hasNoLocalIssues(IssueList *issueList) override;
    // lastFullSync becomes the time the last synchronisation of the object was asked
    // for: an issue updated on the server while the chain ran is then fetched by the next
    // incremental synchronisation instead of being skipped. Without a recorded start, now.
    void markBoardSynced(Board *board) override;
    void markProjectSynced(Project *project) override;
    void resetBoard(Board *board) override;
    void resetProject(Project *project) override;
    bool isIdle() override;

private:
    void markSynced(ManagedObject *object, const std::function<void(double)> &setLastFullSync);

    std::weak_ptr<MainViewInteractorOutputProtocol> m_presenter;
    std::shared_ptr<MainViewLocalDataManagerInputProtocol> m_local;
    std::shared_ptr<MainViewRemoteDataManagerInputProtocol> m_remote;
    std::shared_ptr<CoreDataStackService> m_stack;
    Clock m_clock;
    QHash<ManagedObject *, double> m_syncStartedAt;
};
