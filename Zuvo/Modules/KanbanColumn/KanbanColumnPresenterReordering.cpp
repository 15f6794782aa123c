// Cards reordered within their column under rank sorting: their new ranks between their
// neighbours and the rank requests that tell the site, one after the other.
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"

#include "IssueCollections/IssueActions.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/LexoRank.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/DataKitStrings.h"

#include <algorithm>

namespace {

using IssueActions::isUsable;

// The parent whose rank places a subtask in a column sorted by rank: the subtask's rank is
// its parent's followed by its own.
Issue *placingParent(const Issue *issue)
{
    Issue *parent = issue->parent();
    return parent && !parent->lexoRank().isEmpty() ? parent : nullptr;
}

// The issue to rank `moved` against so that it keeps its place beside the card `shown`. A
// rank request sets only the moved issue's own rank, and the column orders a subtask by its
// parent's rank first: a card beside another parent's subtask is ranked against that parent,
// a subtask only against its siblings (among other cards its parent places it). None when
// no rank of `moved` can order it against `shown`.
Issue *rankNeighbour(const Issue *moved, Issue *shown)
{
    const Issue *movedParent = placingParent(moved);
    Issue *shownParent = placingParent(shown);
    if (movedParent)
        return shownParent == movedParent ? shown : nullptr;
    return shownParent ? shownParent : shown;
}

} // namespace

std::optional<QString> KanbanColumnPresenter::rankOf(const Issue *issue)
{
    const QString rank = issue ? issue->lexoRank() : QString();
    return rank.isEmpty() ? std::nullopt : std::optional<QString>(rank);
}

bool KanbanColumnPresenter::isSortedByRank()
{
    return arrayController()->isSortedBy(rankKeyPath);
}

void KanbanColumnPresenter::reorderIssues(const QList<Issue *> &issues, int sourceRow, int targetRow)
{
    IssueArrayController *arranged = arrayController();
    const QList<Issue *> rows = arranged->arrangedObjectsIssues();
    if (sourceRow < 0 || sourceRow >= rows.size())
        return;
    // Under another sort a card's place in the column is not its rank: it cannot be moved
    // there, and the user is told why rather than seeing nothing happen.
    if (!isSortedByRank()) {
        if (auto *view = viewController())
            //% "Cards are not in their ranked order"
            view->showAlert(DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnPresenter_not_ranked_title"),
                                "Cards are not in their ranked order"),
                //% "The board is sorted by another order than the rank, so a card cannot be moved within its column. Choose Rank in the Sort menu to order cards by dragging them."
                DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnPresenter_not_ranked_message"),
                    "The board is sorted by another order than the rank, so a card cannot be moved within its "
                    "column. Choose Rank in the Sort menu to order cards by dragging them."));
        return;
    }
    const int dropRow = std::clamp(targetRow, 0, int(rows.size()));
    QList<Issue *> moved;
    for (Issue *issue : issues) {
        if (isUsable(issue) && rows.contains(issue) && !moved.contains(issue))
            moved.append(issue);
    }
    if (moved.isEmpty())
        return;
    // They keep the order in which the column shows them.
    std::stable_sort(moved.begin(), moved.end(),
        [&rows](Issue *a, Issue *b) { return rows.indexOf(a) < rows.indexOf(b); });

    // The new neighbours are the cards that stay, around the drop row; the moved cards go
    // between them in their drag order, whichever side of the drop row each came from.
    QList<Issue *> staying;
    int at = 0;
    for (int r = 0; r < rows.size(); ++r) {
        Issue *standing = rows.at(r);
        if (!isUsable(standing) || moved.contains(standing))
            continue;
        staying.append(standing);
        if (r < dropRow)
            ++at;
    }
    const auto prev = at > 0 ? rankOf(staying.at(at - 1)) : std::nullopt;
    const auto next = at < staying.size() ? rankOf(staying.at(at)) : std::nullopt;
    const LexoRank lexoRank;
    QStringList ranks(moved.size());
    if (sourceRow >= dropRow) {
        // Moving up: from the last card, each in front of the one placed after it.
        std::optional<QString> upper = next;
        for (qsizetype i = moved.size() - 1; i >= 0; --i) {
            ranks[i] = lexoRank.insert(prev, upper);
            upper = ranks[i];
        }
    } else {
        std::optional<QString> lower = prev;
        for (qsizetype i = 0; i < moved.size(); ++i) {
            ranks[i] = lexoRank.insert(lower, next);
            lower = ranks[i];
        }
    }
    for (qsizetype i = 0; i < moved.size(); ++i) {
        Issue *issue = moved.at(i);
        issue->setLexoRank(ranks.at(i));
        // Subtasks in this column follow their parent, in their own order.
        for (Issue *subtask : issue->subtasks()) {
            if (!subtask->columns().contains(m_column))
                continue;
            const QString own = subtask->originalLexoRank();
            subtask->setLexoRank(ranks.at(i) + (own.isEmpty() ? LexoRank::minCharacter : own));
        }
    }
    arranged->rearrangeObjects();
    sendRank(moved, arranged->arrangedObjectsIssues());
}

void KanbanColumnPresenter::sendRank(const QList<Issue *> &moved, const QList<Issue *> &arranged)
{
    QList<Issue *> cards;
    for (Issue *issue : arranged) {
        if (isUsable(issue))
            cards.append(issue);
    }
    QList<int> rows;
    for (Issue *issue : moved) {
        const int row = int(cards.indexOf(issue));
        if (row >= 0 && !rows.contains(row))
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i;
        while (end + 1 < rows.size() && rows.at(end + 1) == rows.at(end) + 1)
            ++end;
        const int first = rows.at(i);
        const int last = rows.at(end);
        const QList<Issue *> run = cards.mid(first, last - first + 1);
        // The nearest card that can order the run's end, going away from the run.
        const auto nearest = [&cards, &run](const Issue *end, int from, int step) -> Issue * {
            for (int r = from; r >= 0 && r < cards.size(); r += step) {
                Issue *neighbour = rankNeighbour(end, cards.at(r));
                if (neighbour && !run.contains(neighbour))
                    return neighbour;
            }
            return nullptr;
        };
        Issue *after = nearest(run.first(), first - 1, -1);
        Issue *before = after ? nullptr : nearest(run.last(), last + 1, 1);
        if (!after && !before) {
            // A subtask without siblings in the column: its parent places it whatever its
            // own rank, which still goes next to the card shown beside it.
            after = first > 0 ? cards.at(first - 1) : nullptr;
            before = !after && last + 1 < cards.size() ? cards.at(last + 1) : nullptr;
        }
        const IssueRankRequest request = IssueRankRequest::of(run, before, after);
        // A run that fills the column has no neighbour to be ranked against.
        if (request.after || request.before)
            m_rankRequests.append(request);
        i = end + 1;
    }
    sendNextRank();
}

void KanbanColumnPresenter::sendNextRank()
{
    const QString key = m_board ? m_board->rankCustomFieldKey() : QString();
    const std::weak_ptr<KanbanColumnPresenter> weakSelf = weak_from_this();
    m_rankRequests.sendNext(m_interactor ? m_interactor->mainManagedObjectContext() : nullptr,
        [this, &key, &weakSelf](const IssueRankRequest::Resolved &request) {
            showLoader();
            const bool answers
                = m_interactor->rank(request.issues, request.before, request.after,
                    key.isNull() ? std::nullopt : std::optional(key),
                    [weakSelf](const std::optional<ZuvoDataKitError> &error) {
                        if (const auto self = weakSelf.lock())
                            self->rankDidAnswer(error);
                    });
            if (!answers) {
                m_rankRequests.clear();
                hideLoader();
            }
            return answers;
        });
}

void KanbanColumnPresenter::rankDidAnswer(const std::optional<ZuvoDataKitError> &error)
{
    if (error) {
        // The synchronisation that follows brings the server's ranks back; the rest of the
        // drop's requests would place cards against ranks that are about to change.
        m_rankRequests.didFail();
        didFail(*error);
        return;
    }
    m_rankRequests.didAnswer();
    didRank();
    sendNextRank();
}

void KanbanColumnPresenter::didRank()
{
    hideLoader();
}
