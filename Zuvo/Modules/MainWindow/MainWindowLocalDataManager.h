#pragma once

#include "Modules/MainWindow/MainWindowProtocols.h"

#include <memory>

// The main window's part of the local store: statuses and epics saved on the worker
// context, the signed-in user on the main context, and the active sprints of a list.
class MainWindowLocalDataManager final : public MainWindowLocalDataManagerInputProtocol
{
public:
    MainWindowLocalDataManager() = default;
    ~MainWindowLocalDataManager() override;

    // The store it works on; the application's without one.
    void setStack(std::shared_ptr<CoreDataStackService> stack) { m_stack = std::move(stack); }
    ManagedObjectContext *mainManagedObjectContext() const override
    {
        return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
    }
    ManagedObjectContext *workerManagedObjectContext() const override
    {
        return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
    }

    void setLocalRequestHandler(const std::weak_ptr<MainWindowLocalDataManagerOutputProtocol> &handler) override
    {
        m_localRequestHandler = handler;
    }

    std::optional<QList<Sprint *>> activeSprints(IssueList *issueList, User *user, ManagedObjectContext &context) override;
    void saveStatuses(const QByteArray &statusesArray) override;
    void saveEpics(const QByteArray &epicsArray) override;
    void saveCurrentUser(const QByteArray &userObject, Account *account) override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
    std::weak_ptr<MainWindowLocalDataManagerOutputProtocol> m_localRequestHandler;
};
