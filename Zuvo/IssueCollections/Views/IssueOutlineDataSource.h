#pragma once

#include "IssueCollections/IssueOutlinePresenter.h"
#include "IssueCollections/Views/GroupIssueTableCellView.h"

#include <QModelIndex>
#include <QString>

#include <memory>
#include <optional>

class IssueCardImageLoader;
class IssueTableCellViewModel;
class QMenu;
class QMimeData;
class QObject;
class QWidget;

// What an outline of issues (the backlog, an issue list, the search results) asks of its
// owner about its rows: which kind a row is, what it shows, and the owner's answers to
// clicks on a group's add button. The rows themselves come from the outline's model.
class IssueOutlineDataSource
{
public:
    using RowKind = IssueOutlinePresenter::RowKind;
    using Group = IssueOutlinePresenter::Group;

    virtual ~IssueOutlineDataSource() = default;

    virtual RowKind rowKind(const QModelIndex &index) const = 0;
    virtual std::shared_ptr<IssueTableCellViewModel> issueViewModel(const QModelIndex &index) const = 0;
    virtual Group group(const QModelIndex &index) const = 0;
    // The height of the inline new-issue row.
    virtual qreal newIssueRowHeight() const { return 300; }
    virtual IssueCardImageLoader *imageLoader() const { return nullptr; }
    virtual void didClickAddIssue(const QModelIndex &) { }
    // The context menu of a row, or none.
    virtual QMenu *menu(const QModelIndex &) { return nullptr; }
    virtual void didDoubleClick(const QModelIndex &) { }
};

// The drags of an outline's rows, and the drops onto it: the data of a drag (none: no drag
// starts), and whether data may drop into a section (by its row), before the issue at a
// position of it (negative: at its end).
class IssueOutlineDragDelegate
{
public:
    virtual ~IssueOutlineDragDelegate() = default;

    virtual QMimeData *dragData(const QModelIndexList &rows) = 0;
    virtual bool validateDrop(const QMimeData *data, const QObject *source, int section) = 0;
    virtual bool acceptDrop(const QMimeData *data, const QObject *source, int section, int childIndex) = 0;
};
