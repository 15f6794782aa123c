#include "Modules/KanbanColumn/KanbanColumnPresenter.h"

#include "Conversion/QuickFilterPredicate.h"
#include "IssueCollections/IssueActions.h"
#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/LexoRank.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Operations/IssueCreationRegistry.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"

#include <QHash>
#include <QSet>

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

std::optional<QString> rankOf(const Issue *issue)
{
    const QString rank = issue ? issue->lexoRank() : QString();
    return rank.isEmpty() ? std::nullopt : std::optional<QString>(rank);
}

using IssueActions::isUsable;

QVariantList objectArguments(const QList<Sprint *> &sprints)
{
    QVariantList objects;
    for (Sprint *sprint : sprints)
        objects.append(QVariant::fromValue<ManagedObject *>(sprint));
    return objects;
}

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

KanbanColumnPresenter::KanbanColumnPresenter(Column *column, Board *board, SettingReader settings)
    : m_column(column)
    , m_board(board)
    , m_settings(std::move(settings))
    , m_loaders([](KanbanMainWindowPresenterProtocol &window) { window.setLoading(false); },
          [](KanbanMainWindowPresenterProtocol &window) { window.hideLoader(); })
{ }

KanbanColumnPresenter::~KanbanColumnPresenter()
{
    IssueCreationRegistry::release(m_heldPendingIssue);
    QObject::disconnect(m_contextConnection);
    // Answers that come after the column is gone find no presenter: the loader they would
    // have hidden is hidden now.
    m_loaders.hideAll();
}

KanbanColumnPresenter::SettingReader KanbanColumnPresenter::settingsReader()
{
    return [](const QString &key) { return Settings::standard().value(key); };
}

void KanbanColumnPresenter::setViewController(
    KanbanColumnViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

KanbanColumnViewControllerProtocol *KanbanColumnPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

// MARK: - The chain to the window

std::shared_ptr<KanbanMainWindowPresenterProtocol> KanbanColumnPresenter::mainWindowPresenter() const
{
    const auto board = m_delegate.lock();
    return board ? board->mainWindowPresenter() : nullptr;
}

std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> KanbanColumnPresenter::quickFilterPresenter() const
{
    const auto window = mainWindowPresenter();
    return window ? window->quickFilterPresenter() : nullptr;
}

std::optional<QString> KanbanColumnPresenter::searchText() const
{
    const auto window = mainWindowPresenter();
    return window ? window->filterText() : std::nullopt;
}

QList<QuickFilter *> KanbanColumnPresenter::selectedQuickFilters() const
{
    const auto titlebar = quickFilterPresenter();
    return titlebar ? titlebar->selectedQuickFilters() : QList<QuickFilter *>();
}

std::optional<QList<Sprint *>> KanbanColumnPresenter::selectedSprints() const
{
    const auto titlebar = quickFilterPresenter();
    return titlebar ? titlebar->selectedSprints() : std::nullopt;
}

std::optional<QStringList> KanbanColumnPresenter::selectedAssignees() const
{
    const auto titlebar = quickFilterPresenter();
    return titlebar ? titlebar->selectedAssignees() : std::nullopt;
}

User *KanbanColumnPresenter::currentUser() const
{
    return m_interactor ? m_interactor->currentUser() : nullptr;
}

void KanbanColumnPresenter::showLoader()
{
    m_loaders.show(mainWindowPresenter());
}

void KanbanColumnPresenter::hideLoader()
{
    m_loaders.hide();
}

void KanbanColumnPresenter::showLoaderForReports(const std::function<int()> &send)
{
    m_loaders.showForReports(mainWindowPresenter(), send);
}

// MARK: - Issues

IssueArrayController *KanbanColumnPresenter::arrayController()
{
    if (!m_arrayController) {
        ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
        SortDescriptor sort { rankKeyPath, true };
        if (const auto window = mainWindowPresenter()) {
            if (const auto chosen = window->sortDescriptor())
                sort = *chosen;
        }
        m_arrayController = std::make_unique<IssueArrayController>(context,
            Predicate::fromFormat(
                QStringLiteral("ANY self.columns = %@"), { QVariant::fromValue<ManagedObject *>(m_column) }),
            QList<SortDescriptor> { sort });
        // A screen reader hears of a card what the card shows.
        m_arrayController->setAccessibleText([this](const QModelIndex &index, int role) {
            const auto viewModel = cellViewModel(index.row());
            if (!viewModel)
                return QString();
            return role == Qt::AccessibleTextRole ? viewModel->accessibleName() : viewModel->accessibleDescription();
        });
    }
    return m_arrayController.get();
}

Issue *KanbanColumnPresenter::issuesBeingCreated() const
{
    if (!m_arrayController)
        return nullptr;
    for (Issue *issue : m_arrayController->arrangedObjectsIssues()) {
        if (issue->isBeingCreated())
            return issue;
    }
    return nullptr;
}

void KanbanColumnPresenter::viewDidLoad()
{
    IssueArrayController *issues = arrayController();
    if (auto *view = viewController())
        view->bind(issues);
    (void)issues->fetch();
    if (m_interactor) {
        // The column's pending issue is among the rows just read (always the first of them):
        // no query of its own.
        Issue *pending = m_newIssueTableCellPresenter ? issuesBeingCreated() : nullptr;
        if (pending)
            m_newIssueTableCellPresenter->configure(pending, m_board->projects().values());
        holdPendingIssue();
        if (ManagedObjectContext *context = m_interactor->mainManagedObjectContext()) {
            // The array controller listens first (it was made first), so the rows are up
            // to date when the presenter looks them up.
            std::weak_ptr<KanbanColumnPresenter> weakSelf = weak_from_this();
            QObject::disconnect(m_contextConnection);
            m_contextConnection = QObject::connect(context, &ManagedObjectContext::objectsDidChange, issues,
                [weakSelf](const ObjectsDidChangeNotification &note) {
                    if (const auto self = weakSelf.lock())
                        self->contextDidChange(note);
                });
        }
    }
}

void KanbanColumnPresenter::contextDidChange(const ObjectsDidChangeNotification &note)
{
    holdPendingIssue();
    auto *view = viewController();
    if (!view || !m_arrayController)
        return;
    if (m_createdIssueToReveal) {
        const QList<Issue *> &rows = m_arrayController->arrangedObjectsIssues();
        const int row = int(rows.indexOf(m_createdIssueToReveal));
        if (row < 0 || !m_createdIssueToReveal->isBeingCreated()) {
            m_createdIssueToReveal = nullptr;
            if (row >= 0)
                view->scrollRowToVisible(row);
        }
    }
    QSet<ManagedObject *> changed = note.updated;
    changed.unite(note.refreshed);
    if (changed.isEmpty())
        return;
    const QList<Issue *> &arranged = m_arrayController->arrangedObjectsIssues();
    QHash<const Issue *, int> rowOf;
    rowOf.reserve(arranged.size());
    for (int row = int(arranged.size()) - 1; row >= 0; --row)
        rowOf.insert(arranged.at(row), row);
    QList<int> rows;
    QList<qint64> ids;
    for (ManagedObject *object : std::as_const(changed)) {
        if (object->entity().name != Issue::entityName())
            continue;
        auto *issue = static_cast<Issue *>(object);
        if (issue->isBeingCreated() || !rowOf.contains(issue))
            continue;
        rows.append(rowOf.value(issue));
        ids.append(issue->id());
    }
    if (!rows.isEmpty())
        view->noteHeightsChanged(rows, ids);
}

bool KanbanColumnPresenter::canCreateIssue() const
{
    if (!m_board)
        return false;
    if (m_board->isSprintEnabled() && m_board->sprintsCount() == 0)
        return false;
    return m_board->hasPermissionToCreateIssues();
}

bool KanbanColumnPresenter::isIssueBeingCreated(int row) const
{
    const Issue *found = issue(row);
    return found && found->isBeingCreated();
}

Issue *KanbanColumnPresenter::issue(int row) const
{
    if (!m_arrayController)
        return nullptr;
    const QList<Issue *> &arranged = m_arrayController->arrangedObjectsIssues();
    return row >= 0 && row < arranged.size() ? arranged.at(row) : nullptr;
}

KanbanColumnPresenter::CardOptions KanbanColumnPresenter::cardOptions() const
{
    const auto read = [this](const QString &key, bool fallback) {
        const QVariant value = m_settings ? m_settings(key) : QVariant();
        return value.isValid() ? value.toBool() : fallback;
    };
    CardOptions options;
    options.showEpics = read(UserDefaultKeys::issuesShowEpics, true);
    options.showLabels = read(UserDefaultKeys::issuesShowLabels, true);
    options.showDueDate = read(UserDefaultKeys::issuesShowDueDate, false);
    options.showPriority = read(UserDefaultKeys::issuesShowPriority, true);
    return options;
}

std::shared_ptr<IssueCardTableCellViewModel> KanbanColumnPresenter::cellViewModel(int row) const
{
    Issue *shown = issue(row);
    if (!shown || !m_cellViewModelFactory)
        return nullptr;
    return m_cellViewModelFactory(shown, cardOptions());
}

void KanbanColumnPresenter::handleKeyDown(int key)
{
    auto *view = viewController();
    if (!view || !m_arrayController || (key != Qt::Key_Left && key != Qt::Key_Right))
        return;
    const auto selected = m_arrayController->selectionIndex();
    const int position = selected ? int(view->visibleRows().indexOf(*selected)) : -1;
    if (position < 0)
        return;
    const auto board = m_delegate.lock();
    if (!board)
        return;
    if (key == Qt::Key_Left)
        board->moveSelectionLeftOf(this, position);
    else
        board->moveSelectionRightOf(this, position);
}

bool KanbanColumnPresenter::selectIssue(int visiblePosition)
{
    auto *view = viewController();
    const int count = m_arrayController ? int(m_arrayController->arrangedObjectsIssues().size()) : 0;
    if (!view || count == 0)
        return false;
    const QList<int> visible = view->visibleRows();
    const int row = visiblePosition >= 0 && visiblePosition < visible.size()
        ? std::min(visible.at(visiblePosition), count - 1)
        : count - 1;
    m_arrayController->setSelectionIndex(row);
    view->scrollRowToVisible(row);
    view->focusTable();
    return true;
}

void KanbanColumnPresenter::filterIssues(const QList<QuickFilter *> &quickFilters,
    const std::optional<QList<Sprint *>> &sprints, const std::optional<QString> &searchText,
    const std::optional<QStringList> &assignees, User *currentUser)
{
    QList<Predicate> conditions { quickFilterPredicate(quickFilters, currentUser) };
    if (sprints && !sprints->isEmpty())
        conditions.append(
            Predicate::fromFormat(QStringLiteral("sprint IN %@"), { QVariant(objectArguments(*sprints)) }));
    if (assignees && !assignees->isEmpty())
        conditions.append(
            Predicate::fromFormat(QStringLiteral("assignee.displayName IN %@"), { QVariant(*assignees) }));
    if (searchText && !searchText->isEmpty()) {
        const QVariant text(*searchText);
        conditions.append(Predicate::fromFormat(
            QStringLiteral(
                "(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key CONTAINS[cd] %@ "
                "OR self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 OR ANY self.labels.name "
                "= %@)"),
            { text, text, text, text, text }));
    }
    arrayController()->setFilterPredicate(Predicate::orPredicate({ Predicate::andPredicate(conditions),
        Predicate::fromFormat(QStringLiteral("self.isBeingCreated == true")) }));
}

void KanbanColumnPresenter::refilter()
{
    filterIssues(selectedQuickFilters(), selectedSprints(), searchText(), selectedAssignees(), currentUser());
}

void KanbanColumnPresenter::holdPendingIssue()
{
    Issue *pending = issuesBeingCreated();
    if (pending && pending->isDeleted())
        pending = nullptr;
    if (pending == m_heldPendingIssue)
        return;
    IssueCreationRegistry::release(m_heldPendingIssue);
    m_heldPendingIssue = pending;
    IssueCreationRegistry::hold(pending);
}

QList<Status *> KanbanColumnPresenter::columnStatuses() const
{
    return orderedToMany<Status>(m_column, QStringLiteral("status"));
}

QList<Issue *> KanbanColumnPresenter::issuesAtRows(const QList<int> &rows) const
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QList<Issue *> found;
    for (int row : std::as_const(sorted)) {
        Issue *atRow = issue(row);
        if (isUsable(atRow))
            found.append(atRow);
    }
    return found;
}

// MARK: - Dragging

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
        Issue *after = first > 0 ? cards.at(first - 1) : nullptr;
        Issue *before = !after && last + 1 < cards.size() ? cards.at(last + 1) : nullptr;
        const IssueRankRequest request = IssueRankRequest::of(cards.mid(first, last - first + 1), before, after);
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

// MARK: - Column actions

QObject *KanbanColumnPresenter::newIssueRowView() const
{
    return m_newIssueTableCellPresenter ? m_newIssueTableCellPresenter->viewController() : nullptr;
}

void KanbanColumnPresenter::addIssue()
{
    if (!m_interactor || issuesBeingCreated())
        return;
    Board *board = m_column->board();
    Issue *pending
        = m_interactor->createPendingIssue(m_column, board ? board->lastProjectUsedForNewIssue() : nullptr,
            board ? board->lastIssueTypeUsedForNewIssue() : nullptr);
    if (!pending)
        return;
    refilter();
    holdPendingIssue();
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->configure(
            pending, board ? std::optional(board->projects().values()) : std::nullopt);
}

void KanbanColumnPresenter::newIssueTableCellDidChangeHeight()
{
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
    if (Board *board = m_column->board()) {
        board->setLastProjectUsedForNewIssue(pending->project());
        board->setLastIssueTypeUsedForNewIssue(pending->issueType());
    }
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
    Sprint *sprint = sprintForNewIssue();
    pending->setSprint(sprint);
    Board *board = boardForNewIssue();
    if (m_interactor)
        m_interactor->createIssue(pending, fields, board, sprint, statuses.first(), m_column);
}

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

Board *KanbanColumnPresenter::boardForNewIssue() const
{
    Board *board = m_column->board();
    if (!board || board->isSprintEnabled())
        return nullptr;
    return board->isBacklogEnabled() ? board : nullptr;
}

void KanbanColumnPresenter::didFail(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind)
{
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
    if (kind != Kind::completionAdaptor)
        return;
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    IssueArrayController *issues = arrayController();
    (void)issues->fetch();
    refilter();
    issues->setSelectedObjects({ issue });
    if (auto *view = viewController()) {
        const QList<Issue *> &rows = issues->arrangedObjectsIssues();
        const int row = int(rows.indexOf(issue));
        view->scrollRowToVisible(row >= 0 ? row : int(rows.size()) - 1);
    }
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
    showLoaderForReports([this, &moving] { return m_interactor->moveToBacklog(moving, m_board); });
}

void KanbanColumnPresenter::didMoveToBacklog(const QList<Issue *> &issues)
{
    hideLoader();
    (void)arrayController()->fetch();
    if (const auto board = m_delegate.lock())
        board->reloadBacklogAndIssueDetails(issues);
}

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
    if (auto *view = viewController())
        view->reloadData();
}
