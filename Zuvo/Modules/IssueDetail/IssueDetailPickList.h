#pragma once

#include "Conversion/IssueField.h"
#include "Modules/IssueDetail/IssueDetailProtocols.h"

#include <QList>

class QObject;

// The pick list that the issue detail shows in its popover (assignees, transitions,
// mentions), as the presenter drives it.
class IssueDetailPickList
{
public:
    enum class State { loading, loaded, empty };

    virtual ~IssueDetailPickList() = default;

    // The list's view controller, shown in the popover.
    virtual QObject *viewController() const = 0;
    virtual void show(const QList<IssueDetailUserRow> &rows, const IssueField &field) = 0;
    virtual void setState(State state) = 0;
    virtual void setSearchEnabled(bool enabled) = 0;
    virtual void selectPrevious() = 0;
    virtual void selectNext() = 0;
    virtual void selectCurrentItem() = 0;
    // Selects the row at that place of the shown rows (arranged by order).
    virtual void selectRow(int row) = 0;
};

// What the pick list reports to its owner.
class IssueDetailPickListDelegate
{
public:
    virtual ~IssueDetailPickListDelegate() = default;

    virtual void didSelect(const QVariant &object, const IssueField &issueField) = 0;
    virtual void searchTextDidChange(const QString &text, const IssueField &issueField) = 0;
};

// A dialog or panel of the issue detail's popover (work log, estimate, pull requests): the
// module, kept alive here, and its view controller.
struct IssueDetailChildModule
{
    std::shared_ptr<void> module;
    QObject *viewController = nullptr;
    // Told whenever another issue is shown, with its id (the pull requests fetch theirs).
    std::function<void(qint64 issueId)> showIssue;
};
