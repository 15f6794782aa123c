#pragma once

#include "Modules/MainView/MainViewProtocols.h"

#include <QList>

#include <memory>

class IssueTransition;

// The central view's work in the local store, on the main context: resets a board or a
// project so that its next synchronisation is a full one, and tells whether the store
// holds any issue of an issue list.
class MainViewLocalDataManager final : public MainViewLocalDataManagerInputProtocol
{
public:
    explicit MainViewLocalDataManager(std::shared_ptr<CoreDataStackService> stack = std::make_shared<CoreDataStackService>());

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    // Sets lastFullSync to 0, deletes the board's columns and capabilities and every
    // transition of the store that belongs to no issue, and unlinks the board's projects,
    // sprints and backlog issues (which stay in the store); then saves.
    void resetBoard(Board *board) override;
    void resetProject(Project *project) override;
    // True when the list has no query, or one that does not convert; false when counting
    // fails.
    bool hasNoIssues(IssueList *issueList, User *currentUser, ManagedObjectContext &context) override;

    // The transitions that belong to no issue; empty when the fetch fails.
    static QList<IssueTransition *> orphanTransitions(ManagedObjectContext &context);

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
