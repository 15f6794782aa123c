#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/IssueOutlinePresenterDelegate.h"
#include "IssueCollections/IssueOutlineSections.h"

#include <QModelIndex>
#include <QString>

#include <memory>
#include <optional>

class Issue;
class IssueOutlineModel;
class IssueTableCellViewModel;
class ManagedObjectContext;

// What the presenter of an outline of issues (the backlog, an issue list, the search
// results) gives the outline's view controller: the rows' model, each row's kind, what an
// issue row shows, a group row's header, and what a selection and a double click do. The
// view controller reads the rows through it alone; each presenter answers with its own rows.
class IssueOutlinePresenter
{
public:
    enum class RowKind { issue, newIssue, group, none };
    using Badge = IssueOutlineSections::Badge;

    // A group row's header.
    struct Group
    {
        QString title;
        int count = 0;
        bool isAddIssueEnabled = false;
        bool isAddIssueHidden = true;
        std::optional<Badge> badge;
    };

    virtual ~IssueOutlinePresenter() = default;

    // The outline's rows; null before there are any.
    virtual IssueOutlineModel *results() const = 0;
    // The group in force, by which sections are named, and the store their objects are in.
    virtual GroupByMenuItem groupItem() const = 0;
    virtual ManagedObjectContext *outlineContext() const = 0;

    // A group row per section, an issue row per issue; none for a row of another model.
    virtual RowKind rowKind(const QModelIndex &index) const;
    // None for a row that is no issue's.
    virtual std::shared_ptr<IssueTableCellViewModel> rowViewModel(const QModelIndex &index) const = 0;
    // A section's title and badge by the group in force (IssueOutlineSections); none past
    // the last section.
    virtual std::optional<QString> groupTitle(int section) const;
    virtual std::optional<Badge> groupBadge(int section) const;
    // The header of a section's row: its title, badge and count of rows, without the button
    // that adds an issue; empty for any other row.
    virtual Group group(const QModelIndex &index) const;

    virtual void didSelect(Issue *issue) = 0;
    virtual void didDoubleClick(Issue *issue) = 0;

    // The window's choices, through the presenter's delegate: nothing while it is gone.
    virtual std::shared_ptr<IssueOutlinePresenterDelegate> outlineDelegate() const = 0;
    QList<QuickFilter *> selectedQuickFilters() const;
    std::optional<QList<Sprint *>> selectedSprints() const;
    std::optional<QStringList> selectedAssignees() const;

protected:
    // The window's sort or group, else the screen's own.
    SortByMenuItem chosenSort(const SortByMenuItem &fallback) const;
    GroupByMenuItem chosenGroup(const GroupByMenuItem &fallback) const;
};
