/*
 * Keeps a list of column presenters in step with the slots of the view, so that one index
 * addresses both; a rebuild empties and refills the two together. Showing or reloading a board
 * compares its columns with those listed, builds modules through the wireframe where they differ,
 * then applies the collapsed states. Calls coming from a column are matched by its Column object
 * and turned into a position in that list. The window and the central view are reached through the
 * weak delegate, locked anew for each call, so either may be gone at any time.
 */
#include "Modules/Kanban/KanbanPresenter.h"

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Status.h"
#include "Modules/Kanban/KanbanPresenterDelegate.h"
#include "Modules/Kanban/KanbanViewControllerProtocol.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The columns in their order; equal orders keep the order they were given in.
QList<Column *> sortedByOrder(QList<Column *> columns)
{
    // The board hands over its columns from a set, whose order is arbitrary, so orders 2, 0, 1
    // have to be brought to 0, 1, 2 here before slots are made.
    std::stable_sort(columns.begin(), columns.end(),
        [](const Column *a, const Column *b) { return a->order() < b->order(); });
    return columns;
}

} // namespace

KanbanPresenter::KanbanPresenter() = default;

// The drag ends first, while the flag and the delegate can still carry the message to the window.
// The widget may already have been destroyed by its parent; the guarded pointer is then null and
// both view steps are skipped.
KanbanPresenter::~KanbanPresenter()
{
    // A drag whose column goes with the board ends with it.
    dragDidEnd();
    // The column widgets go before the presenters whose models they show.
    if (KanbanViewControllerProtocol *view = viewControllerProtocol())
        view->removeAllColumns();
    // A view that no window holds (never shown, or taken out of the central area) goes
    // with the module.
    if (QObject *object = m_viewControllerObject.data(); object && !object->parent())
        delete object;
}

void KanbanPresenter::setViewController(KanbanViewControllerProtocol *viewController, QObject *object)
{
    // Both arguments must stand for the same object: the interface pointer cannot tell when its
    // widget is destroyed, so the guarded QObject pointer beside it does.
    m_viewController = viewController;
    m_viewControllerObject = object;
}

KanbanViewControllerProtocol *KanbanPresenter::viewControllerProtocol() const
{
    // The raw pointer is handed out only while the guarded one is alive, so callers test the
    // result for null and ask again instead of storing it.
    return m_viewControllerObject ? m_viewController : nullptr;
}

QObject *KanbanPresenter::viewController() const
{
    return m_viewControllerObject.data();
}

std::shared_ptr<KanbanMainWindowPresenterProtocol> KanbanPresenter::mainWindowPresenter() const
{
    const auto mainView = m_delegate.lock();
    return mainView ? mainView->mainWindowPresenter() : nullptr;
}

void KanbanPresenter::syncShownBoardOrProject()
{
    if (const auto mainView = m_delegate.lock())
        mainView->syncShownBoardOrProject();
}

QList<QuickFilter *> KanbanPresenter::selectedQuickFilters() const
{
    const auto window = mainWindowPresenter();
    const auto titlebar = window ? window->quickFilterPresenter() : nullptr;
    return titlebar ? titlebar->selectedQuickFilters() : QList<QuickFilter *>();
}

// MARK: - Columns

void KanbanPresenter::show(Board *board)
{
    m_board = board;
    // Emptying the slots first forces a rebuild: with 3 presenters still listed, 0 slots against 3
    // counts as a difference, even when the same board is shown again. A null board gives an empty
    // column list and so clears the presenters.
    if (KanbanViewControllerProtocol *view = viewControllerProtocol())
        view->removeAllColumns();
    buildColumnModules(board, board ? board->columns().values() : QList<Column *>());
    applyCollapsedStates();
}

void KanbanPresenter::reloadColumns()
{
    if (!m_board)
        return;
    // Unlike show(), this leaves the slots in place, so an unchanged set of columns keeps its
    // modules, and with them their selection and filters.
    buildColumnModules(m_board, m_board->columns().values());
    applyCollapsedStates();
}

bool KanbanPresenter::columnsDiffer(const QList<Column *> &columns) const
{
    KanbanViewControllerProtocol *view = viewControllerProtocol();
    // A missing view, or slots out of step with the presenters, counts as a difference too, which
    // lets the next build bring them back together.
    if (!view || view->columnCount() != m_columnPresenters.size()
        || columns.size() != m_columnPresenters.size())
        return true;
    QSet<const Column *> shown;
    for (const auto &presenter : m_columnPresenters)
        shown.insert(presenter->column());
    // The counts are equal by now and the board's columns hold no duplicates, so looking one way
    // is enough: with A, B, C shown and A, B, D given, D is not found and the answer is true.
    // Order is not compared.
    return std::any_of(
        columns.cbegin(), columns.cend(), [&shown](const Column *column) { return !shown.contains(column); });
}

void KanbanPresenter::buildColumnModules(Board *board, const QList<Column *> &columns)
{
    if (!columnsDiffer(columns))
        return;
    KanbanViewControllerProtocol *view = viewControllerProtocol();
    // The widgets go before the presenters whose models they show; a drag out of one of
    // them ends there.
    dragDidEnd();
    if (view)
        view->removeAllColumns();
    m_columnPresenters.clear();
    const std::shared_ptr<JiraAPIClientProtocol> client
        = m_interactor ? m_interactor->jiraAPIClient() : nullptr;
    // The old columns are already gone at this point, so without a client or a wireframe the board
    // stays empty until a later call builds it.
    if (!client || !m_wireframe)
        return;
    for (Column *column : sortedByOrder(columns)) {
        // The weak link to this presenter is the column's delegate; it is empty unless a
        // shared_ptr owns this object, so the board must be created through one.
        const KanbanColumnModule module
            = m_wireframe->createColumnModule(column, board, client, weak_from_this());
        // An incomplete module is left out of both the list and the view to keep their indices
        // equal. The list is then shorter than the board's columns, so the next reload builds
        // again.
        if (!module.presenter || !module.viewController)
            continue;
        m_columnPresenters.append(module.presenter);
        if (view)
            view->addColumn(module.viewController);
    }
}

void KanbanPresenter::applyCollapsedStates()
{
    KanbanViewControllerProtocol *view = viewControllerProtocol();
    if (!m_board || !view)
        return;
    const QSet<Column *> columns = m_board->columns();
    for (Column *column : columns) {
        // The set gives no positions, so each column's slot is found through the presenter showing
        // it. A column without a module is passed over.
        for (int j = 0; j < m_columnPresenters.size(); ++j) {
            if (m_columnPresenters.at(j)->column() != column)
                continue;
            if (column->isCollapsed())
                view->collapseColumn(j);
            else
                view->expandColumn(j);
            break;
        }
    }
}

bool KanbanPresenter::setColumnCollapsed(Column *column, bool collapsed)
{
    KanbanViewControllerProtocol *view = viewControllerProtocol();
    for (int j = 0; view && j < m_columnPresenters.size(); ++j) {
        if (m_columnPresenters.at(j)->column() != column)
            continue;
        // Changes the slot only; the column's own collapsed flag is not written here.
        if (collapsed)
            view->collapseColumn(j);
        else
            view->expandColumn(j);
        return true;
    }
    return false;
}

void KanbanPresenter::refreshColumns()
{
    const QList<QuickFilter *> quickFilters = selectedQuickFilters();
    const auto window = mainWindowPresenter();
    const std::optional<QString> searchText = window ? window->filterText() : std::nullopt;
    for (const auto &presenter : std::as_const(m_columnPresenters)) {
        (void)presenter->arrayController()->fetch();
        // Filtering follows the fetch so that it works on the issues just read. Quick filters come
        // from the title bar and the text from the window, while sprints, assignees and user stay
        // as each column has them.
        presenter->filterIssues(quickFilters, presenter->selectedSprints(), searchText,
            presenter->selectedAssignees(), presenter->currentUser());
    }
}

void KanbanPresenter::sortColumns(const SortDescriptor &sort)
{
    // Columns are sorted, never grouped. A column already in that order is not read again:
    // the window applies its sort to every board it shows, which its columns already took
    // when they were made.
    for (const auto &presenter : std::as_const(m_columnPresenters)) {
        IssueArrayController *rows = presenter->arrayController();
        const QList<SortDescriptor> &current = rows->fetchRequest().sortDescriptors();
        // Two descriptors do not match even if the first is equal, so a column sorted by more than
        // one key is reset to the single given one.
        if (current.size() == 1 && current.first().keyPath == sort.keyPath && current.first().ascending == sort.ascending)
            continue;
        rows->setSortDescriptors({ sort });
    }
}

void KanbanPresenter::filterColumns(const std::optional<QStringList> &assignees)
{
    const auto window = mainWindowPresenter();
    const std::optional<QString> searchText = window ? window->filterText() : std::nullopt;
    // Only the assignees and the search text are new here; each column passes its own quick
    // filters and sprints back to itself.
    for (const auto &presenter : std::as_const(m_columnPresenters))
        presenter->filterIssues(presenter->selectedQuickFilters(), presenter->selectedSprints(), searchText,
            assignees, presenter->currentUser());
}

// MARK: - Selection

void KanbanPresenter::clearSelection(KanbanColumnPresenterProtocol *columnPresenter)
{
    // The column's table shares the array controller's selection.
    columnPresenter->arrayController()->selectionModel()->clearSelection();
}

void KanbanPresenter::deselectIssues(KanbanColumnPresenterProtocol *exceptIn)
{
    for (const auto &presenter : std::as_const(m_columnPresenters)) {
        // Compared by column, not by presenter address, so the exception holds for whichever
        // presenter object stands for that column.
        if (!exceptIn || presenter->column() != exceptIn->column())
            clearSelection(presenter.get());
    }
}

void KanbanPresenter::deselectAllIssues()
{
    deselectIssues(nullptr);
}

void KanbanPresenter::select(Issue *issue)
{
    deselectAllIssues();
    if (!issue)
        return;
    // The issue is offered to every column instead of first looking up its holder. A null issue
    // has returned above, leaving nothing selected.
    for (const auto &presenter : std::as_const(m_columnPresenters))
        presenter->arrayController()->setSelectedObjects({ issue });
}

void KanbanPresenter::columnPresenterDidSelectIssues(
    KanbanColumnPresenterProtocol *columnPresenter, const QList<Issue *> &issues)
{
    deselectIssues(columnPresenter);
    const auto window = mainWindowPresenter();
    // One card fills the detail pane and takes the selection from the backlog; none or several,
    // say 3, hide the pane and leave the backlog as it is.
    if (issues.size() == 1) {
        if (window)
            window->selectIssue(issues.first());
        if (const auto mainView = m_delegate.lock())
            mainView->deselectAllBacklogIssues();
    } else if (window) {
        window->hideIssueDetail();
    }
}

void KanbanPresenter::columnDidClickOutsideRows()
{
    deselectAllIssues();
    if (const auto window = mainWindowPresenter())
        window->hideIssueDetail();
}

// MARK: - Keys

std::optional<int> KanbanPresenter::positionOf(const KanbanColumnPresenterProtocol *columnPresenter) const
{
    if (!columnPresenter)
        return std::nullopt;
    // The position found is also the view's slot index. A presenter whose column is no longer
    // shown gets none, and its key presses and moves are ignored.
    for (int i = 0; i < m_columnPresenters.size(); ++i) {
        if (m_columnPresenters.at(i)->column() == columnPresenter->column())
            return i;
    }
    return std::nullopt;
}

bool KanbanPresenter::columnPresenterHandlesKeyDown(KanbanColumnPresenterProtocol *columnPresenter, int key)
{
    const std::optional<int> i = positionOf(columnPresenter);
    if (!i)
        return false;
    // True only where a neighbour exists: of 3 columns, the right arrow is handled in 0 and 1, the
    // left arrow in 1 and 2.
    if (key == Qt::Key_Right)
        return *i != m_columnPresenters.size() - 1;
    if (key == Qt::Key_Left)
        return *i != 0;
    return false;
}

void KanbanPresenter::moveSelectionRightOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow)
{
    const std::optional<int> i = positionOf(columnPresenter);
    if (i && *i + 1 < m_columnPresenters.size())
        selectIssue(*i + 1, visibleRow);
}

void KanbanPresenter::moveSelectionLeftOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow)
{
    const std::optional<int> i = positionOf(columnPresenter);
    if (i && *i > 0)
        selectIssue(*i - 1, visibleRow);
}

void KanbanPresenter::selectIssue(int column, int visibleRow)
{
    // The column may be scrolled out of sight, or stand where the detail pane now is.
    if (m_columnPresenters.at(column)->selectIssue(visibleRow)) {
        if (KanbanViewControllerProtocol *view = viewControllerProtocol())
            view->scrollColumnToVisible(column);
    }
}

// MARK: - Drops

void KanbanPresenter::columnPresenterDidAcceptDrop(
    KanbanColumnPresenterProtocol *columnPresenter, const QList<Issue *> &issues, int row)
{
    if (!columnPresenter)
        return;
    // Ids are gathered for a second comparison below, since a dropped issue may be a different
    // object from the one the column holds.
    QSet<qint64> ids;
    for (const Issue *issue : issues)
        ids.insert(issue->id());
    for (const auto &source : std::as_const(m_columnPresenters)) {
        Issue *first = nullptr;
        const QSet<Issue *> held = source->column()->issues();
        for (Issue *issue : issues) {
            if (held.contains(issue)) {
                first = issue;
                break;
            }
        }
        // The match by id yields the column's own object, so the check of its columns below
        // compares pointers of the board's kind.
        if (!first) {
            for (Issue *issue : held) {
                if (ids.contains(issue->id())) {
                    first = issue;
                    break;
                }
            }
        }
        if (!first)
            continue;
        // A drop on the column it came from is the column's own reorder.
        if (first->columns().contains(columnPresenter->column()))
            return;
        // The first column found to hold any of the cards is taken as the source for all of them,
        // and the search ends. If none holds one, nothing moves.
        columnPresenter->moveIssues(issues, row, source->column());
        return;
    }
}

void KanbanPresenter::autoscroll(const QPoint &draggingLocation)
{
    if (KanbanViewControllerProtocol *view = viewControllerProtocol())
        view->autoscroll(draggingLocation);
}

void KanbanPresenter::stopAutoscroll()
{
    if (KanbanViewControllerProtocol *view = viewControllerProtocol())
        view->stopAutoscroll();
}

void KanbanPresenter::dragDidBegin()
{
    // Set even without a window, so that the matching end still clears it.
    m_dragUnderWay = true;
    if (const auto window = mainWindowPresenter())
        window->dragDidBegin();
}

void KanbanPresenter::dragDidEnd()
{
    // The flag is cleared before the window is told, so repeated ends, as from the column and then
    // from a rebuild or the destructor, reach the window once.
    if (!std::exchange(m_dragUnderWay, false))
        return;
    if (const auto window = mainWindowPresenter())
        window->dragDidEnd();
}

// MARK: - Up to the window

void KanbanPresenter::openIssueInNewWindow(Issue *issue)
{
    const auto window = mainWindowPresenter();
    // Checked before tracking, so that only an opening that goes ahead is counted.
    if (!window || !issue)
        return;
    Analytics::track(AnalyticsEvent::openIssueInANewWindow);
    window->openIssueWindow(issue, false);
}

void KanbanPresenter::reloadBacklogAndIssueDetails(const QList<Issue *> &issues)
{
    if (const auto mainView = m_delegate.lock())
        mainView->reloadBacklog();
    if (const auto window = mainWindowPresenter())
        window->refreshIssueDetails(issues);
}

// MARK: - Outside changes

void KanbanPresenter::reassignColumns(Issue *issue)
{
    if (!issue || !m_board)
        return;
    // Copies are taken because the issue's columns change inside the loops. An issue sharing no
    // column with this board is left alone.
    const QSet<Column *> boardColumns = m_board->columns();
    const QSet<Column *> issueColumns = issue->columns();
    if (!boardColumns.intersects(issueColumns))
        return;
    // An issue in a column for status 1 that now has status 3 leaves it and joins the board's
    // columns listing 3. If every column already fits, nothing is added; without a status the step
    // is skipped.
    if (Status *status = issue->status()) {
        bool removed = false;
        for (Column *column : issueColumns) {
            const QSet<Status *> statuses = column->status();
            if (statuses.isEmpty() || !statuses.contains(status)) {
                issue->removeFromColumns(column);
                removed = true;
            }
        }
        if (removed) {
            for (Column *column : boardColumns) {
                if (column->status().contains(status))
                    issue->addToColumns(column);
            }
        }
    }
    bool selected = false;
    for (const auto &presenter : std::as_const(m_columnPresenters)) {
        if (presenter->arrayController()->selectedObjects().contains(issue))
            selected = true;
    }
    if (!selected)
        return;
    // After the columns have rearranged for the change.
    const std::weak_ptr<KanbanPresenter> weakSelf = weak_from_this();
    // The context and id are kept instead of the issue pointer, since the issue may be gone when
    // the timer fires. It is then looked up again, and a vanished presenter, context or issue ends
    // the step.
    const QPointer<ManagedObjectContext> context = issue->managedObjectContext();
    const ObjectId id = issue->objectID();
    QTimer::singleShot(0, [weakSelf, context, id] {
        const auto self = weakSelf.lock();
        auto *again = context ? static_cast<Issue *>(context->existingObject(id)) : nullptr;
        if (!self || !again || again->isDeleted())
            return;
        for (const auto &presenter : std::as_const(self->m_columnPresenters))
            presenter->arrayController()->setSelectedObjects({ again });
    });
}
