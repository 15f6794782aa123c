#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GroupByMenuItem;
class Issue;
class IssueList;
class IssueOutlinePresenterDelegate;
class QObject;
class QuickFilter;
class SortByMenuItem;
class Sprint;

// The issue list module as the central view holds it.
class IssueListPresenterProtocol
{
public:
    virtual ~IssueListPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    // Shows the list's issues from the store.
    virtual void load(IssueList *issueList) = 0;
    virtual void reloadData(Issue *selectedIssue) = 0;

    // The central view above the list (the services every outline of issues asks of it),
    // held weakly.
    virtual void setDelegate(const std::weak_ptr<IssueOutlinePresenterDelegate> &) { }
    // The window's sort or group choice changed.
    virtual void changeSorting(const SortByMenuItem &, const GroupByMenuItem &) { }
    // The quick-filter bar changed: its quick filters, sprints, assignees' display names
    // and text.
    virtual void applyFilters(const QList<QuickFilter *> &, const std::optional<QList<Sprint *>> &,
        const std::optional<QStringList> &, const std::optional<QString> &)
    { }
};
