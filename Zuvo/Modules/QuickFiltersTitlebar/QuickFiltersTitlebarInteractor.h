/*
 * Declares the step between the bar's presenter and its data managers: the managers are set after
 * construction, and the requests then work on the main context of the local one. Until a local
 * manager is set, requests find no context and come back empty.
 */
#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarProtocols.h"

#include <memory>

class QuickFiltersTitlebarRemoteDataManager;

// The bar's quick filters and users on the main context.
class QuickFiltersTitlebarInteractor final : public QuickFiltersTitlebarInteractorInputProtocol
{
public:
    QuickFiltersTitlebarInteractor() = default;
    ~QuickFiltersTitlebarInteractor() override;

    void setLocalDataManager(std::shared_ptr<QuickFiltersTitlebarLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    const std::shared_ptr<QuickFiltersTitlebarLocalDataManagerInputProtocol> &localDataManager() const
    {
        return m_localDataManager;
    }
    void setRemoteDataManager(std::shared_ptr<QuickFiltersTitlebarRemoteDataManager> manager)
    {
        m_remoteDataManager = std::move(manager);
    }

    // Lets the presenter find out beforehand whether creating a quick filter can work at all.
    bool hasLocalDataManager() const override { return m_localDataManager != nullptr; }
    void createDefaultQuickFiltersIfNeeded() override;
    QList<QuickFilter *> fetchQuickFilters() override;
    QuickFilter *createQuickFilter(const QString &name, const Query &query) override;
    void deleteQuickFilter(QuickFilter *quickFilter) override;
    void reorderQuickFilters(const QList<QuickFilterButtonItem> &items) override;
    std::optional<QList<User *>> uniqueUsers() override;

    // The users in their order, keeping the first of each user name (else account id).
    static QList<User *> distinctUsers(const QList<User *> &users);

private:
    // The main context, or null when no local data manager is set or it has none; each request
    // must check it before going on.
    ManagedObjectContext *context() const;

    // Shared ownership: the manager lives at least as long as this interactor.
    std::shared_ptr<QuickFiltersTitlebarLocalDataManagerInputProtocol> m_localDataManager;
    // The type is only declared above, which is enough for a shared_ptr: the way to delete the
    // object was fixed when the pointer was first made.
    std::shared_ptr<QuickFiltersTitlebarRemoteDataManager> m_remoteDataManager;
};
