#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Board;
class Column;
class Issue;
class IssueArrayController;
class IssueCardTableCellViewModel;
class KanbanColumnPresenterDelegate;
class QMimeData;
class QObject;
class QuickFilter;
class Sprint;
class User;

// A board column's presenter, as its view controller and the board presenter call it.
// Rows are rows of the column's table: the rows of the array controller.
class KanbanColumnPresenterProtocol
{
public:
    virtual ~KanbanColumnPresenterProtocol() = default;

    virtual Column *column() const = 0;
    virtual Board *board() const = 0;
    virtual IssueArrayController *arrayController() = 0;
    virtual std::shared_ptr<KanbanColumnPresenterDelegate> delegate() const = 0;

    virtual std::optional<QString> searchText() const = 0;
    virtual QList<QuickFilter *> selectedQuickFilters() const = 0;
    virtual std::optional<QList<Sprint *>> selectedSprints() const = 0;
    virtual std::optional<QStringList> selectedAssignees() const = 0;
    virtual User *currentUser() const = 0;
    virtual Issue *issuesBeingCreated() const = 0;

    virtual void viewDidLoad() = 0;
    virtual bool canCreateIssue() const = 0;
    virtual void addIssue() = 0;
    // The inline new-issue row's view (a widget), shown at the pending issue's row.
    virtual QObject *newIssueRowView() const { return nullptr; }
    virtual bool isIssueBeingCreated(int row) const = 0;
    virtual Issue *issue(int row) const = 0;
    virtual std::shared_ptr<IssueCardTableCellViewModel> cellViewModel(int row) const = 0;
    virtual bool selectIssue(int visiblePosition) = 0;
    // Qt::Key_Left and Qt::Key_Right hand the selection to the neighbouring column.
    virtual void handleKeyDown(int key) = 0;
    virtual void filterIssues(const QList<QuickFilter *> &quickFilters,
        const std::optional<QList<Sprint *>> &sprints, const std::optional<QString> &searchText,
        const std::optional<QStringList> &assignees, User *currentUser)
        = 0;

    // Dragging: rows of this column being dragged, set when a drag starts here.
    virtual const std::optional<QList<int>> &dragSourceRowIndexes() const = 0;
    virtual void setDragSourceRowIndexes(const std::optional<QList<int>> &rows) = 0;
    virtual void writeIssues(const QList<int> &rows, QMimeData *pasteboard) = 0;
    // Whether the drop would change something: source is the drag's source widget, null
    // for a drag from another program.
    virtual bool validateDrop(const QMimeData *pasteboard, const QObject *source) = 0;
    virtual std::optional<QList<Issue *>> issues(const QMimeData *pasteboard) = 0;
    virtual void moveIssues(const QList<Issue *> &issues, int row, Column *fromColumn) = 0;
    virtual void reorderIssues(const QList<Issue *> &issues, int sourceRow, int targetRow) = 0;
    virtual void dragEnded() = 0;

    // Context menu actions.
    virtual bool canMoveIssuesToBacklog() const = 0;
    virtual void moveIssuesToBacklog(const QList<int> &rows) = 0;
    virtual void confirmDelete(const QList<int> &rows) = 0;
    virtual void deleteIssues(const QList<Issue *> &issues) = 0;
};
