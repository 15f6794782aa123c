// Cards dragged into, out of and onto a column: what a drag carries, whether a drop is taken,
// the status a moved card ends in and the transition that takes it there.
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"

#include "IssueCollections/IssueActions.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/LexoRank.h"
#include "Model/Status.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"

#include <algorithm>

namespace {

using Kind = ConcurrentOperation::Kind;

template<class T> QList<T *> orderedToMany(ManagedObject *object, const QString &key)
{
    // The members in the order they were read, so that every walk over them is the same.
    QList<T *> members;
    if (!object)
        return members;
    for (ManagedObject *member : object->valueForKey(key).value<QList<ManagedObject *>>())
        members.append(static_cast<T *>(member));
    return members;
}

QList<Status *> transitionTargets(Issue *issue)
{
    QList<Status *> targets;
    for (IssueTransition *transition : orderedToMany<IssueTransition>(issue, QStringLiteral("transitions"))) {
        if (Status *status = transition->toStatus())
            targets.append(status);
    }
    return targets;
}

using IssueActions::isUsable;

} // namespace

QList<Status *> KanbanColumnPresenter::columnStatuses() const
{
    return orderedToMany<Status>(m_column, QStringLiteral("status"));
}

void KanbanColumnPresenter::writeIssues(const QList<int> &rows, QMimeData *pasteboard)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<int> written;
    QList<qint64> ids;
    for (int row : std::as_const(sorted)) {
        Issue *dragged = issue(row);
        if (!isUsable(dragged))
            continue;
        written.append(row);
        ids.append(dragged->id());
    }
    if (ids.isEmpty())
        return;
    m_dragSourceRowIndexes = written;
    KanbanColumnPasteboard::write(ids, pasteboard);
}

std::optional<QList<Issue *>> KanbanColumnPresenter::issues(const QMimeData *pasteboard)
{
    const auto ids = KanbanColumnPasteboard::read(pasteboard);
    if (!ids)
        return std::nullopt;
    QList<Issue *> found;
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!context)
        return found;
    for (qint64 id : *ids) {
        // Issues not yet created have no id of the server's (0); they are never dragged.
        if (id <= 0)
            continue;
        const auto issue = Issue::find(id, *context);
        if (issue && isUsable(issue.value()) && !found.contains(issue.value()))
            found.append(issue.value());
    }
    return found;
}

bool KanbanColumnPresenter::validateDrop(const QMimeData *pasteboard, const QObject *source)
{
    // Drags from other programs have no source here; their data is never read.
    if (!source || !source->inherits("QAbstractItemView"))
        return false;
    if (!KanbanColumnPasteboard::hasData(pasteboard))
        return false;
    const auto dropped = issues(pasteboard);
    if (!dropped || dropped->isEmpty())
        return false;
    const QList<Status *> statuses = columnStatuses();
    if (statuses.isEmpty())
        return false;
    if (m_dragSourceRowIndexes && !m_dragSourceRowIndexes->isEmpty()) {
        // Under another sort than the rank the drop is still taken, to say why the card
        // does not move (reorderIssues).
        return std::all_of(dropped->begin(), dropped->end(), [this, &statuses](Issue *issue) {
            return m_interactor && m_interactor->canMove(issue, statuses);
        });
    }
    return !moveCandidates(*dropped).isEmpty();
}

QList<Status *> KanbanColumnPresenter::statusesReachable(const QList<Issue *> &issues) const
{
    QList<Status *> candidates;
    for (Issue *issue : issues) {
        for (Status *status : transitionTargets(issue)) {
            if (!candidates.contains(status))
                candidates.append(status);
        }
    }
    for (Issue *issue : issues) {
        const QList<Status *> targets = transitionTargets(issue);
        candidates.removeIf([&targets](Status *status) { return !targets.contains(status); });
    }
    return candidates;
}

QList<Status *> KanbanColumnPresenter::moveCandidates(const QList<Issue *> &issues) const
{
    const auto endings = [](Issue *issue) {
        QList<Status *> statuses = transitionTargets(issue);
        if (issue->status())
            statuses.append(issue->status());
        return statuses;
    };
    const QList<Status *> ofColumn = columnStatuses();
    QList<Status *> candidates;
    for (Issue *issue : issues) {
        for (Status *status : endings(issue)) {
            if (ofColumn.contains(status) && !candidates.contains(status))
                candidates.append(status);
        }
    }
    for (Issue *issue : issues) {
        const QList<Status *> reached = endings(issue);
        candidates.removeIf([&reached](Status *status) { return !reached.contains(status); });
    }
    return candidates;
}

void KanbanColumnPresenter::moveIssues(const QList<Issue *> &issues, int row, Column *fromColumn)
{
    const QList<Status *> candidates = moveCandidates(issues);
    if (candidates.isEmpty())
        return;
    if (candidates.size() == 1)
        return moveIssues(issues, candidates.first(), row, fromColumn);
    if (m_wireframe)
        m_wireframe->presentPickStatus(
            viewController(), candidates, issues, row, fromColumn, weak_from_this());
}

void KanbanColumnPresenter::moveIssues(
    const QList<Issue *> &issues, Status *status, int row, Column *fromColumn)
{
    QList<Issue *> moving;
    for (Issue *issue : issues) {
        if (isUsable(issue) && !moving.contains(issue))
            moving.append(issue);
    }
    IssueArrayController *arranged = arrayController();
    if (!moving.isEmpty() && status) {
        const bool ranked = isSortedByRank();
        // The cards around the drop row, without the pending issue and the moved issues.
        // The row was the drop row when the status picker opened; the column may have
        // changed since, so it is kept within the column.
        const QList<Issue *> &rows = arranged->arrangedObjectsIssues();
        const int dropRow = std::clamp(row, 0, int(rows.size()));
        QList<Issue *> neighbours;
        int at = 0;
        for (int r = 0; r < rows.size(); ++r) {
            Issue *standing = rows.at(r);
            if (!isUsable(standing) || moving.contains(standing))
                continue;
            neighbours.append(standing);
            if (r < dropRow)
                ++at;
        }
        const std::weak_ptr<KanbanColumnPresenter> weakSelf = weak_from_this();
        // From the last to the first: each goes in at the drop row, in front of those
        // placed before it, so that together they keep their order.
        for (auto it = moving.crbegin(); it != moving.crend(); ++it) {
            Issue *issue = *it;
            if (m_interactor && fromColumn && fromColumn != m_column)
                issue->removeFromColumns(fromColumn);
            issue->addToColumns(m_column);
            if (ranked) {
                const auto prev = at > 0 ? rankOf(neighbours.at(at - 1)) : std::nullopt;
                const auto next = at < neighbours.size() ? rankOf(neighbours.at(at)) : std::nullopt;
                issue->setLexoRank(LexoRank().insert(prev, next));
                neighbours.insert(at, issue);
            }
            if (m_interactor) {
                m_interactor->transition(
                    issue, status, m_column, [weakSelf](Kind, std::optional<ZuvoDataKitError> error) {
                        const auto self = weakSelf.lock();
                        if (self && error)
                            self->transitionDidFail(*error);
                    });
            }
        }
        arranged->rearrangeObjects();
        if (moving.size() == 1) {
            arranged->setSelectedObjects(moving);
            // The keys go on from the card where it now stands.
            if (auto *view = viewController())
                view->focusTable();
        }
        if (ranked)
            sendRank(moving, arranged->arrangedObjectsIssues());
    }
    if (m_wireframe)
        m_wireframe->dismissPickStatus(viewController());
}

void KanbanColumnPresenter::transitionDidFail(const ZuvoDataKitError &error)
{
    if (const auto board = m_delegate.lock())
        board->syncShownBoardOrProject();
    if (auto *view = viewController())
        view->handle(error);
}

void KanbanColumnPresenter::dragEnded()
{
    m_dragSourceRowIndexes.reset();
    if (const auto board = m_delegate.lock())
        board->stopAutoscroll();
}

void KanbanColumnPresenter::pickStatusWindowDidPick(
    const QList<Issue *> &issues, Status *status, int row, Column *fromColumn)
{
    moveIssues(issues, status, row, fromColumn);
}

void KanbanColumnPresenter::pickStatusWindowDidCancel()
{
    if (m_wireframe)
        m_wireframe->dismissPickStatus(viewController());
}
