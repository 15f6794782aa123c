/*
 * Reads and changes quick filters in the context the caller passes in, which must be the one the
 * objects belong to. Creating and reordering save through performAndWait before they return, while
 * deleting leaves the save to saveContextLater. The two context getters prefer the stack given at
 * construction and otherwise use the static ones of CoreDataStackService.
 */
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarLocalDataManager.h"

#include "Conversion/Query.h"
#include "Model/QuickFilter.h"
#include "Modules/QuickFiltersTitlebar/QuickFilterDefault.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"

#include <QUuid>

#include <algorithm>

namespace {

// Upper case without braces, 36 characters. Uuids are compared as plain text, case included, so
// the stored form must be kept unchanged wherever it is passed around.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QuickFiltersTitlebarLocalDataManager::QuickFiltersTitlebarLocalDataManager(std::shared_ptr<CoreDataStackService> stack)
    : m_stack(std::move(stack))
{ }

QuickFiltersTitlebarLocalDataManager::~QuickFiltersTitlebarLocalDataManager()
{
    traceDeinit("QuickFiltersTitlebarLocalDataManager");
}

ManagedObjectContext *QuickFiltersTitlebarLocalDataManager::mainManagedObjectContext() const
{
    return m_stack ? m_stack->mainManagedObjectContext() : CoreDataStackService::mainManagedObjectContext();
}

ManagedObjectContext *QuickFiltersTitlebarLocalDataManager::workerManagedObjectContext() const
{
    return m_stack ? m_stack->workerManagedObjectContext() : CoreDataStackService::workerManagedObjectContext();
}

QList<QuickFilter *> QuickFiltersTitlebarLocalDataManager::fetchQuickFilters(ManagedObjectContext &context)
{
    auto fetched = context.fetch<QuickFilter>(QuickFilter::fetchRequest());
    // A failed fetch looks like an empty store to the callers.
    return fetched ? fetched.value() : QList<QuickFilter *>();
}

void QuickFiltersTitlebarLocalDataManager::reorderQuickFilters(
    const QList<QuickFilterButtonItem> &items, ManagedObjectContext &context)
{
    const QList<QuickFilter *> stored = fetchQuickFilters(context);
    // The position in items becomes the order: with A, B, C stored as 0, 1, 2 and items C, A, B,
    // the result is C 0, A 1, B 2. An item whose uuid is not stored is skipped but still uses up
    // its number, and a stored filter missing from items keeps its order.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto found = std::find_if(stored.cbegin(), stored.cend(),
            [&](const QuickFilter *filter) { return filter->uuid() == items.at(i).uuid; });
        // An order that is already right is not set again, so filters that did not move are left
        // untouched.
        if (found != stored.cend() && (*found)->order() != i)
            (*found)->setOrder(i);
    }
    context.performAndWait(saveWeakContextIfChanged(&context));
}

QuickFilter *QuickFiltersTitlebarLocalDataManager::createQuickFilter(
    const QString &name, const Query &query, ManagedObjectContext &context)
{
    // After the last one: one more than the highest order, so that orders stay unique when
    // some quick filters were deleted (counting them would repeat an order still in use).
    qint64 order = 0;
    // Orders 0 and 2 give 3, where a count would give 2 again; with no filters the order stays 0.
    for (const QuickFilter *filter : fetchQuickFilters(context))
        order = std::max(order, filter->order() + 1);
    QuickFilter *filter = QuickFilter::insertNew(context);
    filter->setUuid(newUuid());
    filter->setName(name);
    filter->setOrder(order);
    // Only the text of the query is stored.
    filter->setQuery(query.query);
    context.performAndWait(saveWeakContextIfChanged(&context));
    return filter;
}

void QuickFiltersTitlebarLocalDataManager::createDefaultQuickFilters(ManagedObjectContext &context)
{
    const QList<QuickFilterDefault::Case> cases = QuickFilterDefault::allCases();
    for (qsizetype i = 0; i < cases.size(); ++i) {
        QuickFilter *filter = QuickFilter::insertNew(context);
        // Numbered from 0 without a look at what is stored, which fits because the interactor
        // calls this only when its fetch came back empty.
        filter->setOrder(i);
        filter->setUuid(newUuid());
        filter->setName(QuickFilterDefault::name(cases.at(i)));
        filter->setQuery(QuickFilterDefault::query(cases.at(i)));
    }
    context.performAndWait(saveWeakContextIfChanged(&context));
}

void QuickFiltersTitlebarLocalDataManager::deleteQuickFilter(QuickFilter *quickFilter, ManagedObjectContext &context)
{
    // Null or an already deleted filter is ignored, so deleting twice does no harm.
    if (!quickFilter || quickFilter->isDeleted())
        return;
    context.deleteObject(quickFilter);
    saveContextLater(&context);
}
