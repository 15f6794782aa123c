#pragma once

#include <QList>
#include <QString>

#include <optional>

class QuickFilter;
class Sprint;
class User;

// What the quick-filter bar tells the main window.
class QuickFiltersTitlebarPresenterDelegate
{
public:
    virtual ~QuickFiltersTitlebarPresenterDelegate() = default;

    virtual void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters, const QList<Sprint *> &sprints,
        const QList<User *> &assignees, const std::optional<QString> &filterText)
        = 0;
    virtual void quickFiltersDidRequestNewQuickFilter() = 0;
};
