#pragma once

#include "Modules/QuickFiltersTitlebar/QuickFilterState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Query;
class QObject;
class QuickFilter;
class QuickFiltersTitlebarPresenterDelegate;
class Sprint;

// The quick-filter bar under a main window's toolbar, as the window and the issue views
// reach it: what it has selected, its filter text, and the sprints it offers; and, below,
// as its view controller reports to it.
class QuickFiltersTitlebarPresenterProtocol
{
public:
    virtual ~QuickFiltersTitlebarPresenterProtocol() = default;

    // In button order.
    virtual QList<QuickFilter *> selectedQuickFilters() const = 0;
    virtual std::optional<QList<Sprint *>> selectedSprints() const = 0;
    // Display names.
    virtual std::optional<QStringList> selectedAssignees() const = 0;

    virtual QObject *viewController() const { return nullptr; }
    virtual void setDelegate(const std::weak_ptr<QuickFiltersTitlebarPresenterDelegate> &) { }
    // The text of the bar's search field; none without a view.
    virtual std::optional<QString> filterText() const { return std::nullopt; }
    // The sprints offered in the bar's sprint menu.
    virtual void update(const std::optional<QList<Sprint *>> &) { }
    virtual void createQuickFilter(const QString &, const Query &) { }

    // The view controller's side.
    virtual QList<QuickFilterSprintItem> sprintItems() const { return {}; }
    virtual QList<QuickFilterAssigneeItem> assigneeItems() const { return {}; }
    virtual void viewDidLoad() { }
    // A button or menu entry was switched, or the search text changed.
    virtual void filtersDidChange() { }
    virtual void deleteQuickFilter(const QString &) { }
    // The bar's add button.
    virtual void addQuickFilter() { }
    // The buttons stand in a new order.
    virtual void reorderQuickFilters() { }
};
