#pragma once

#include "Accounts/AccountType.h"
#include "Modules/KanbanColumn/KanbanColumnProtocols.h"

#include <memory>

// The business logic of a board column: whether an issue may enter the column, the
// pending issue of the new-issue row and its creation, transitions, ranks, moves to the
// backlog and deletions. It decides which request or chain is needed, hands the work to
// its data managers and turns their results into reports to the presenter, applying their
// local effects to the main context on the way.
class KanbanColumnInteractor final : public KanbanColumnInteractorInputProtocol,
                                     public KanbanColumnRemoteDataManagerOutputProtocol,
                                     public KanbanColumnLocalDataManagerOutputProtocol,
                                     public std::enable_shared_from_this<KanbanColumnInteractor>
{
public:
    KanbanColumnInteractor() = default;

    void setPresenter(const std::weak_ptr<KanbanColumnInteractorOutputProtocol> &presenter)
    {
        m_presenter = presenter;
    }
    void setLocalDataManager(std::shared_ptr<KanbanColumnLocalDataManagerInputProtocol> localDataManager)
    {
        m_localDataManager = std::move(localDataManager);
    }
    void setRemoteDataManager(std::shared_ptr<KanbanColumnRemoteDataManagerInputProtocol> remoteDataManager)
    {
        m_remoteDataManager = std::move(remoteDataManager);
    }
    const std::shared_ptr<KanbanColumnLocalDataManagerInputProtocol> &localDataManager() const
    {
        return m_localDataManager;
    }
    const std::shared_ptr<KanbanColumnRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    ManagedObjectContext *mainManagedObjectContext() const override;
    Issue *pendingIssue(Column *column) override;
    void deletePendingIssue(Issue *issue) override;
    User *currentUser() const override;

    bool canMove(Issue *issue, const QList<Status *> &statuses) override;
    // Cloud sites: a board with sprints or a backlog. Server sites: a board with sprints,
    // or one with a backlog column. Never without an account type.
    bool canMoveToBacklog(Board *board) const override;

    Issue *createPendingIssue(Column *column, Project *project, IssueType *issueType) override;
    void createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields, Board *board,
        Sprint *sprint, Status *status, Column *column) override;
    void cancelIssueCreation() override;
    // An issue that already stands in the status needs no request: the completion hears
    // of success at once.
    void transition(
        Issue *issue, Status *status, Column *column, KanbanColumnOperationCompletion completion) override;
    bool rank(const QList<Issue *> &issues, Issue *before, Issue *after,
        const std::optional<QString> &rankCustomFieldKey, KanbanColumnAnswerCompletion completion) override;
    int moveToBacklog(const QList<Issue *> &issues, Board *board) override;
    int deleteIssues(const QList<Issue *> &issues) override;

    void didCreateIssue(const ObjectId &objectID, ConcurrentOperation::Kind kind) override;
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override;
    void didFailToCreateIssue(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) override;
    void didDeleteIssue(Issue *issue) override;
    void didFailToDeleteIssue(const ZuvoDataKitError &error) override;
    void didMoveIssuesToBacklog(const QList<Issue *> &issues, Board *board) override;
    void didFailToMoveIssuesToBacklog(const ZuvoDataKitError &error) override;

private:
    std::optional<AccountType> accountType() const;

    std::weak_ptr<KanbanColumnInteractorOutputProtocol> m_presenter;
    std::shared_ptr<KanbanColumnLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<KanbanColumnRemoteDataManagerInputProtocol> m_remoteDataManager;
};
