#pragma once

// The seams between the parts of the quick-filter bar: its presenter, interactor, data
// managers and view controller.

#include "Modules/QuickFiltersTitlebar/QuickFilterState.h"
#include "Store/CoreDataStackService.h"

#include <QList>
#include <QString>

#include <optional>

class ManagedObjectContext;
class Query;
class QuickFilter;
class User;

// The stored quick filters, in the context given. Nothing here asks the site.
class QuickFiltersTitlebarLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // Every quick filter, unsaved ones included, in the store's order; empty when the
    // fetch fails.
    virtual QList<QuickFilter *> fetchQuickFilters(ManagedObjectContext &context) = 0;
    // Each button's position becomes its quick filter's order; saved before it returns.
    virtual void reorderQuickFilters(const QList<QuickFilterButtonItem> &items, ManagedObjectContext &context) = 0;
    // A new quick filter after every other one, saved before it returns.
    virtual QuickFilter *createQuickFilter(const QString &name, const Query &query, ManagedObjectContext &context) = 0;
    virtual void createDefaultQuickFilters(ManagedObjectContext &context) = 0;
    // Deleted at once; saved on a later turn of the main loop.
    virtual void deleteQuickFilter(QuickFilter *quickFilter, ManagedObjectContext &context) = 0;
};

// What the presenter asks of the interactor; everything on the main context.
class QuickFiltersTitlebarInteractorInputProtocol
{
public:
    virtual ~QuickFiltersTitlebarInteractorInputProtocol() = default;

    virtual bool hasLocalDataManager() const = 0;
    // The two defaults, when the store holds no quick filter.
    virtual void createDefaultQuickFiltersIfNeeded() = 0;
    virtual QList<QuickFilter *> fetchQuickFilters() = 0;
    virtual QuickFilter *createQuickFilter(const QString &name, const Query &query) = 0;
    virtual void deleteQuickFilter(QuickFilter *quickFilter) = 0;
    virtual void reorderQuickFilters(const QList<QuickFilterButtonItem> &items) = 0;
    // The users for the assignee menu, one per user name (or account id); none when the
    // fetch fails.
    virtual std::optional<QList<User *>> uniqueUsers() = 0;
};

// What the presenter asks of the bar's view controller: the controls' current entries in
// their displayed order, with their states, and the changes to them.
class QuickFiltersTitlebarViewControllerProtocol
{
public:
    virtual ~QuickFiltersTitlebarViewControllerProtocol() = default;

    virtual QList<QuickFilterSprintItem> sprintMenuItems() const = 0;
    virtual QList<QuickFilterAssigneeItem> assigneeMenuItems() const = 0;
    virtual QList<QuickFilterButtonItem> quickFilterButtonItems() const = 0;
    // The text of the search field (empty when it is empty).
    virtual QString searchText() const = 0;

    // Rebuilds the sprint menu from the presenter's sprint items.
    virtual void reloadSprintsMenu() = 0;
    // One button per item at the end of the row, each off.
    virtual void addQuickFilterButtons(const QList<QuickFilterButtonItem> &items) = 0;
    virtual void removeQuickFilterButton(const QString &uuid) = 0;
    virtual void updateSprintFilterButton(bool isEnabled, bool isOn) = 0;
};
