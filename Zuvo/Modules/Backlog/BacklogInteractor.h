#pragma once

#include "Accounts/AccountType.h"
#include "Modules/Backlog/BacklogProtocols.h"

#include <memory>

// The business logic of a backlog: the sprints offered as targets, the moves to a sprint,
// out of a sprint and onto the board, ranks, deletions and the issue of the inline row
// with its creation. A move to a sprint and a rank change the main context at once and
// are undone when the server refuses them; a move out of a sprint or onto the board and
// a deletion change it once the server has accepted. The main context is not saved here,
// but after a deletion; the issue of an inline row is saved only when its creation starts,
// so that a row the user gives up never reaches the disk.
class BacklogInteractor final : public BacklogInteractorInputProtocol,
                                public BacklogRemoteDataManagerOutputProtocol,
                                public std::enable_shared_from_this<BacklogInteractor>
{
public:
    BacklogInteractor() = default;

    void setPresenter(const std::weak_ptr<BacklogInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<BacklogLocalDataManagerInputProtocol> localDataManager)
    {
        m_localDataManager = std::move(localDataManager);
    }
    void setRemoteDataManager(std::shared_ptr<BacklogRemoteDataManagerInputProtocol> remoteDataManager)
    {
        m_remoteDataManager = std::move(remoteDataManager);
    }
    const std::shared_ptr<BacklogLocalDataManagerInputProtocol> &localDataManager() const { return m_localDataManager; }
    const std::shared_ptr<BacklogRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    // The key of the sprint field of the issue's project and type: of its edit screen,
    // else of its create screen; none when neither has one.
    static std::optional<QString> sprintFieldKey(Issue *issue);

    ManagedObjectContext *mainManagedObjectContext() const override;
    User *currentUser() const override;
    std::optional<QList<Sprint *>> sprints(Board *board) const override;
    std::optional<QList<Sprint *>> sprints(Project *project) const override;

    // Cloud sites: onto the board. Server sites: into the board's first column (by order).
    int moveToBoard(const QList<Issue *> &issues, Board *board) override;
    int moveToSprint(const QList<Issue *> &issues, qint64 sprintId, Board *board) override;
    int moveToBacklog(const QList<Issue *> &issues, qint64 sprintId) override;
    int rank(const QList<Issue *> &issues, Issue *before, Issue *after,
        const std::optional<QString> &rankCustomFieldKey) override;
    int deleteIssues(const QList<Issue *> &issues) override;

    Issue *createPendingIssue(Board *board) override;
    Issue *createPendingIssue(Project *project) override;
    void discardPendingIssue(Issue *issue) override;
    QList<Issue *> leftoverPendingIssues(Board *board, Project *project) override;
    // Sprint: the sprint (the creation moves the issue there). Priority: the priority and
    // its request field. Type: the issue type. Epic: the epic, and its key in the project's
    // epic link field when the project has one. Other groups give nothing.
    Fields applyGroup(Issue *pendingIssue, const GroupByMenuItem &groupBy, const QString &groupName,
        const QList<Issue *> &issues) override;
    void createIssue(Issue *pendingIssue, const Fields &fields) override;
    void cancelIssueCreation() override;

    // BacklogRemoteDataManagerOutputProtocol
    void didMoveToBoard(const QList<Issue *> &issues, Board *board) override;
    void didMoveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board) override;
    void didFailToMoveToBoard(const ZuvoDataKitError &error) override;
    void didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint, Board *board) override;
    void didFailToMoveToSprint(const ZuvoDataKitError &error, const BacklogPreviousSprints &previousSprints) override;
    void didClearSprint(Issue *issue) override;
    void didFailToClearSprint(Issue *issue, Sprint *sprint, const ZuvoDataKitError &error) override;
    void didRank() override;
    void didFailToRank(const ZuvoDataKitError &error, const QList<Issue *> &issues) override;
    void didDelete(Issue *issue) override;
    void didFailToDelete(const ZuvoDataKitError &error) override;
    void didCreateIssue(const ObjectId &objectID) override;
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override;
    void didFailToCreateIssue(const ZuvoDataKitError &error) override;

private:
    std::optional<AccountType> accountType() const;
    // Into the first column of the board (in the order its columns are read) that shows
    // the issue's status, or into the column of that id.
    static void addIssue(Issue *issue, std::optional<qint64> columnId, Board *board);
    Issue *insertPendingIssue();

    std::weak_ptr<BacklogInteractorOutputProtocol> m_presenter;
    std::shared_ptr<BacklogLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<BacklogRemoteDataManagerInputProtocol> m_remoteDataManager;
};
