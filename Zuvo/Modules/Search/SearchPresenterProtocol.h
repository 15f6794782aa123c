#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class IssueOutlinePresenterDelegate;
class QObject;
class QuickFilter;
class SearchPresenterDelegate;
class Sprint;

// The search module as the central view holds it.
class SearchPresenterProtocol
{
public:
    virtual ~SearchPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    // The central view above the search, held weakly: the services every outline of issues
    // asks of it, and the search's own.
    virtual void setDelegate(const std::weak_ptr<IssueOutlinePresenterDelegate> &) { }
    virtual void setSearchDelegate(const std::weak_ptr<SearchPresenterDelegate> &) { }
    // Searches the store and then the server.
    virtual void search(const QString &text) = 0;
    virtual void reloadData() = 0;
    // The window's sort or group choice changed: read again from the delegate.
    virtual void sortDidChange() { }
    // The quick-filter bar changed: its quick filters, sprints, assignees' display names
    // and text.
    virtual void applyQuickFilters(const QList<QuickFilter *> &, const std::optional<QList<Sprint *>> &,
        const std::optional<QStringList> &, const std::optional<QString> &)
    { }
    // The distinct sprints of the results.
    virtual QList<Sprint *> sprints() const { return {}; }
};
