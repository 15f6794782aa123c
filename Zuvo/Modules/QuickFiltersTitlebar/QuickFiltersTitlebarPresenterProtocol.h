#pragma once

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
// reach it: what it has selected, its filter text, and the sprints it offers.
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
};
