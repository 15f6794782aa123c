#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarProtocols.h"

#include <memory>

// The quick filters of the store. Only the application makes them: no import touches
// them, and a reset of the store keeps them.
class QuickFiltersTitlebarLocalDataManager final : public QuickFiltersTitlebarLocalDataManagerInputProtocol
{
public:
    explicit QuickFiltersTitlebarLocalDataManager(std::shared_ptr<CoreDataStackService> stack = nullptr);
    ~QuickFiltersTitlebarLocalDataManager() override;

    ManagedObjectContext *mainManagedObjectContext() const override;
    ManagedObjectContext *workerManagedObjectContext() const override;

    QList<QuickFilter *> fetchQuickFilters(ManagedObjectContext &context) override;
    void reorderQuickFilters(const QList<QuickFilterButtonItem> &items, ManagedObjectContext &context) override;
    QuickFilter *createQuickFilter(const QString &name, const Query &query, ManagedObjectContext &context) override;
    void createDefaultQuickFilters(ManagedObjectContext &context) override;
    void deleteQuickFilter(QuickFilter *quickFilter, ManagedObjectContext &context) override;

private:
    std::shared_ptr<CoreDataStackService> m_stack;
};
