#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QuickFilter;
class Sprint;

// What the quick-filter bar tells the main window: the selected quick filters, sprints
// (none while the bar offers none), assignees by display name, and the search text.
class QuickFiltersTitlebarPresenterDelegate
{
public:
    virtual ~QuickFiltersTitlebarPresenterDelegate() = default;

    virtual void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters,
        const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees,
        const std::optional<QString> &filterText)
        = 0;
    virtual void quickFiltersDidRequestNewQuickFilter() = 0;
};
