#pragma once

#include "Modules/IssueList/IssueListProtocols.h"

// Carries out the list's deletions and moves to a sprint: the requests through the remote
// data manager, their answers into the store's main context, and reports to the presenter.
class IssueListInteractor final : public IssueListInteractorInputProtocol, public IssueListRemoteDataManagerOutputProtocol
{
public:
    IssueListInteractor() = default;
    ~IssueListInteractor() override;

    void setPresenter(const std::weak_ptr<IssueListInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<IssueListLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<IssueListRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    User *currentUser() const override;
    void deleteIssues(const QList<Issue *> &issues) override;
    void moveToSprint(const QList<Issue *> &issues, qint64 sprintId) override;

    void deleteLocally(Issue *issue) override;
    void didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint) override;
    void didFail(const ZuvoDataKitError &error) override;

private:
    std::weak_ptr<IssueListInteractorOutputProtocol> m_presenter;
    std::shared_ptr<IssueListLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<IssueListRemoteDataManagerInputProtocol> m_remoteDataManager;
};
