/*
 * Runs each request of the presenter against the main context, which context() looks up anew
 * through the local data manager. Fetching, creating, deleting and reordering quick filters go on
 * to that manager, while users are read here and reduced to one per account. Without a manager or
 * a context nothing is changed and the results are empty, null or nullopt.
 */
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"

#include "Model/User.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarRemoteDataManager.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"

#include <QSet>

QuickFiltersTitlebarInteractor::~QuickFiltersTitlebarInteractor()
{
    traceDeinit("QuickFiltersTitlebarInteractor");
}

ManagedObjectContext *QuickFiltersTitlebarInteractor::context() const
{
    // A non-null result also proves that m_localDataManager is set, so the callers use it without
    // a check of their own.
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

void QuickFiltersTitlebarInteractor::createDefaultQuickFiltersIfNeeded()
{
    ManagedObjectContext *main = context();
    // One stored quick filter is enough to hold the defaults back, even if it is not one of them.
    if (!main || !m_localDataManager->fetchQuickFilters(*main).isEmpty())
        return;
    m_localDataManager->createDefaultQuickFilters(*main);
}

QList<QuickFilter *> QuickFiltersTitlebarInteractor::fetchQuickFilters()
{
    ManagedObjectContext *main = context();
    return main ? m_localDataManager->fetchQuickFilters(*main) : QList<QuickFilter *>();
}

QuickFilter *QuickFiltersTitlebarInteractor::createQuickFilter(const QString &name, const Query &query)
{
    ManagedObjectContext *main = context();
    return main ? m_localDataManager->createQuickFilter(name, query, *main) : nullptr;
}

void QuickFiltersTitlebarInteractor::deleteQuickFilter(QuickFilter *quickFilter)
{
    if (ManagedObjectContext *main = context())
        m_localDataManager->deleteQuickFilter(quickFilter, *main);
}

void QuickFiltersTitlebarInteractor::reorderQuickFilters(const QList<QuickFilterButtonItem> &items)
{
    if (ManagedObjectContext *main = context())
        m_localDataManager->reorderQuickFilters(items, *main);
}

// Having no context and a failed fetch both give nullopt, which callers can tell from an empty
// list: the store was read and holds no users.
std::optional<QList<User *>> QuickFiltersTitlebarInteractor::uniqueUsers()
{
    ManagedObjectContext *main = context();
    if (!main)
        return std::nullopt;
    auto users = User::findAll(*main);
    if (!users)
        return std::nullopt;
    return distinctUsers(users.value());
}

QList<User *> QuickFiltersTitlebarInteractor::distinctUsers(const QList<User *> &users)
{
    // One user per user name (server sites) or account id (cloud sites), the first one
    // winning; users with neither count as one.
    QSet<QString> seen;
    QList<User *> distinct;
    for (User *user : users) {
        // Tests for a null name, not an empty one, before falling back to the account id. Users
        // named "ann", null with account id "5", and "ann" again give the keys "ann", "5", "ann",
        // so the third is dropped.
        const QString key = user->name().isNull() ? user->accountId() : user->name();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        distinct.append(user);
    }
    return distinct;
}
