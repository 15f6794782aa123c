#pragma once

#include <QList>
#include <QStringList>

#include <optional>

class QuickFilter;
class Sprint;

// What the quick filter title bar of a main window has selected.
class QuickFiltersTitlebarPresenterProtocol
{
public:
    virtual ~QuickFiltersTitlebarPresenterProtocol() = default;

    // In button order.
    virtual QList<QuickFilter *> selectedQuickFilters() const = 0;
    virtual std::optional<QList<Sprint *>> selectedSprints() const = 0;
    // Display names.
    virtual std::optional<QStringList> selectedAssignees() const = 0;
};
