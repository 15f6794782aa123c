// The column's own actions: the new-issue row, moving cards to the backlog, and deleting them.
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"

#include "IssueCollections/IssueActions.h"
#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Support/DataKitStrings.h"

#include <QHash>

#include <algorithm>

namespace {

using Kind = ConcurrentOperation::Kind;

// Picks the active sprint with the lowest id, so the answer does not depend on the order in which
// the sprints were handed in. With 12 active, 7 not active and 9 active it returns 9. The list is
// taken by value, so sorting it leaves the caller's list as it was. Null when none is active.
Sprint *firstActive(QList<Sprint *> sprints)
{
    std::stable_sort(
        sprints.begin(), sprints.end(), [](const Sprint *a, const Sprint *b) { return a->id() < b->id(); });
    for (Sprint *sprint : sprints) {
        if (sprint->state() == u"active")
            return sprint;
    }
    return nullptr;
}

} // namespace

QObject *KanbanColumnPresenter::newIssueRowView() const
{
    return m_newIssueTableCellPresenter ? m_newIssueTableCellPresenter->viewController() : nullptr;
}

void KanbanColumnPresenter::addIssue()
{
    // One pending issue at a time: a second request while the row is open changes nothing.
    if (!m_interactor || issuesBeingCreated())
        return;
    Board *board = m_column->board();
    // The new row starts with the project and type stored on the board by the last
    // newIssueTableCellDidCreate; without a board both start as null.
    Issue *pending
        = m_interactor->createPendingIssue(m_column, board ? board->lastProjectUsedForNewIssue() : nullptr,
            board ? board->lastIssueTypeUsedForNewIssue() : nullptr);
    if (!pending)
        return;
    refilter();
    holdPendingIssue();
    // No board is passed as nullopt, which the cell can tell apart from a board whose project list
    // is empty.
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->configure(
            pending, board ? std::optional(board->projects().values()) : std::nullopt);
}

void KanbanColumnPresenter::newIssueTableCellDidChangeHeight()
{
    // The new-issue row is row 0, so only that height is measured again.
    if (auto *view = viewController())
        view->noteHeightsChanged({ 0 }, {});
}

void KanbanColumnPresenter::newIssueTableCellDidCancel()
{
    Issue *pending = issuesBeingCreated();
    if (pending && m_interactor)
        m_interactor->deletePendingIssue(pending);
    holdPendingIssue();
}

// Checks the pending issue, then hands it to the interactor with its sprint or board and its
// status. The checks that stop after an alert leave the pending issue in place and end the
// progress display, so the user can correct the row and try again.
void KanbanColumnPresenter::newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields)
{
    Issue *pending = issuesBeingCreated();
    if (!pending)
        return;
    const auto stopProgress = [this] {
        if (m_newIssueTableCellPresenter)
            m_newIssueTableCellPresenter->showProgress(false);
    };
    auto *view = viewController();
    if (!pending->project() || !pending->issueType()) {
        if (view) {
            //% "Choose a project and an issue type"
            view->showAlert(DataKitStrings::localized(
                                QT_TRID_NOOP("KanbanColumnPresenter_no_project_or_issue_type_title"),
                                "Choose a project and an issue type"),
                //% "The new issue needs a project and an issue type before it can be created."
                DataKitStrings::localized(
                    QT_TRID_NOOP("KanbanColumnPresenter_no_project_or_issue_type_message"),
                    "The new issue needs a project and an issue type before it can be created."));
        }
        return stopProgress();
    }
    // Stored before the status check, so the choice is remembered even when the column turns out
    // to have no status.
    if (Board *board = m_column->board()) {
        board->setLastProjectUsedForNewIssue(pending->project());
        board->setLastIssueTypeUsedForNewIssue(pending->issueType());
    }
    // The new issue gets the column's status with the lowest id, whatever order they were read in:
    // of 5 and 3 it is 3.
    QList<Status *> statuses = columnStatuses();
    std::stable_sort(
        statuses.begin(), statuses.end(), [](const Status *a, const Status *b) { return a->id() < b->id(); });
    if (statuses.isEmpty()) {
        if (view) {
            //% "This column has no status for a new issue."
            view->showAlert(DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnPresenter_no_status"),
                                "This column has no status for a new issue."),
                QString());
        }
        return stopProgress();
    }
    // At most one of sprint and board is set: sprintForNewIssue gives null on a board without
    // sprints, boardForNewIssue on a board with them.
    Sprint *sprint = sprintForNewIssue();
    pending->setSprint(sprint);
    Board *board = boardForNewIssue();
    if (m_interactor)
        m_interactor->createIssue(pending, fields, board, sprint, statuses.first(), m_column);
}

// An active sprint among the selected ones wins. If the selection holds none, or there is no
// selection, all sprints of the board are searched, so selecting only a finished sprint still
// yields the board's active one. Null when sprints are off or none is active.
Sprint *KanbanColumnPresenter::sprintForNewIssue() const
{
    Board *board = m_column->board();
    if (!board || !board->isSprintEnabled())
        return nullptr;
    if (const auto selected = selectedSprints()) {
        if (Sprint *sprint = firstActive(*selected))
            return sprint;
    }
    return firstActive(board->sprints().values());
}

// The board is passed on only when it has a backlog but no sprints; otherwise null.
Board *KanbanColumnPresenter::boardForNewIssue() const
{
    Board *board = m_column->board();
    if (!board || board->isSprintEnabled())
        return nullptr;
    return board->isBacklogEnabled() ? board : nullptr;
}

void KanbanColumnPresenter::didFail(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind)
{
    // Only a failed creation is cancelled at the interactor; failures of other kinds just end the
    // progress and are shown.
    if (kind == Kind::createNewIssue && m_interactor)
        m_interactor->cancelIssueCreation();
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    if (auto *view = viewController())
        view->handle(error);
}

void KanbanColumnPresenter::didCreateIssueNotKept(const ZuvoDataKitError &error)
{
    // The site has the issue: the row goes rather than be offered again, and the issue
    // comes with the next synchronisation.
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    if (Issue *pending = issuesBeingCreated(); pending && m_interactor)
        m_interactor->deletePendingIssue(pending);
    holdPendingIssue();
    if (auto *view = viewController())
        view->handle(error);
}

void KanbanColumnPresenter::didFinish(Issue *issue, ConcurrentOperation::Kind kind)
{
    // Reports of other kinds are ignored, so the row keeps its progress display until this one
    // arrives.
    if (kind != Kind::completionAdaptor)
        return;
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    IssueArrayController *issues = arrayController();
    (void)issues->fetch();
    // Fetch and refilter come before selecting and scrolling, since the row is looked up in the
    // arranged issues.
    refilter();
    issues->setSelectedObjects({ issue });
    if (auto *view = viewController()) {
        const QList<Issue *> &rows = issues->arrangedObjectsIssues();
        const int row = int(rows.indexOf(issue));
        // A filter may hide the new issue; indexOf then gives -1 and the last row is shown
        // instead, row 4 of 5.
        view->scrollRowToVisible(row >= 0 ? row : int(rows.size()) - 1);
    }
    // Kept only while the issue still counts as being created; otherwise an earlier value is
    // cleared.
    m_createdIssueToReveal = issue->isBeingCreated() ? issue : nullptr;
}

bool KanbanColumnPresenter::canMoveIssuesToBacklog() const
{
    return m_interactor && m_interactor->canMoveToBacklog(m_board);
}

void KanbanColumnPresenter::moveIssuesToBacklog(const QList<int> &rows)
{
    const QList<Issue *> moving = issuesAtRows(rows);
    if (moving.isEmpty() || !m_interactor)
        return;
    // The lambda holds the list by reference, so it must run before this method returns. The same
    // goes for deleteIssues.
    showLoaderForReports([this, &moving] { return m_interactor->moveToBacklog(moving, m_board); });
}

void KanbanColumnPresenter::didMoveToBacklog(const QList<Issue *> &issues)
{
    hideLoader();
    (void)arrayController()->fetch();
    if (const auto board = m_delegate.lock())
        board->reloadBacklogAndIssueDetails(issues);
}

// For failures of actions that show the loader; the overload with a kind serves the new-issue row.
// The synchronisation brings the shown cards back in line with the server.
void KanbanColumnPresenter::didFail(const ZuvoDataKitError &error)
{
    hideLoader();
    if (const auto board = m_delegate.lock())
        board->syncShownBoardOrProject();
    if (auto *view = viewController())
        view->handle(error);
}

void KanbanColumnPresenter::confirmDelete(const QList<int> &rows)
{
    const QList<Issue *> deleting = issuesAtRows(rows);
    auto *view = viewController();
    if (deleting.isEmpty() || !view)
        return;
    // Nothing is deleted yet. The view gets the issues rather than their rows, so the choice holds
    // even if rows shift while the question is open.
    view->showDeleteConfirmation(IssueActions::deleteConfirmationText(deleting, true), deleting);
}

void KanbanColumnPresenter::deleteIssues(const QList<Issue *> &issues)
{
    const QList<Issue *> deleting = IssueActions::chosen(issues);
    if (deleting.isEmpty() || !m_interactor)
        return;
    showLoaderForReports([this, &deleting] { return m_interactor->deleteIssues(deleting); });
}

void KanbanColumnPresenter::didDelete(Issue *issue)
{
    // Hidden before the null check, so a report without an issue still ends the loader.
    hideLoader();
    if (!issue)
        return;
    if (const auto window = mainWindowPresenter())
        window->issueDidDelete(issue);
}

void KanbanColumnPresenter::didFailToDelete(const ZuvoDataKitError &error)
{
    hideLoader();
    if (auto *view = viewController())
        view->handle(error);
    (void)arrayController()->fetch();
    // Reloaded after the fetch, so the table draws the rows as they stand after the failed
    // deletion.
    if (auto *view = viewController())
        view->reloadData();
}
