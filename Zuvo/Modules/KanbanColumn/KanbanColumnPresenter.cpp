// The board column's presenter: its chain to the window, and the column's issues, filtered
// and handed to the table as cards.
#include "Modules/KanbanColumn/KanbanColumnPresenter.h"

#include "Conversion/QuickFilterPredicate.h"
#include "IssueCollections/IssueActions.h"
#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterProtocol.h"
#include "Operations/IssueCreationRegistry.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using IssueActions::isUsable;

// Each sprint is wrapped as a pointer to its base class, the same form in which the column is
// passed to the predicate in arrayController.
QVariantList objectArguments(const QList<Sprint *> &sprints)
{
    QVariantList objects;
    for (Sprint *sprint : sprints)
        objects.append(QVariant::fromValue<ManagedObject *>(sprint));
    return objects;
}

} // namespace

// The column and board are kept as plain pointers and are not owned, so both must outlive the
// presenter.
KanbanColumnPresenter::KanbanColumnPresenter(Column *column, Board *board, SettingReader settings)
    : m_column(column)
    , m_board(board)
    , m_settings(std::move(settings))
    , m_loaders([](KanbanMainWindowPresenterProtocol &window) { window.setLoading(false); },
          [](KanbanMainWindowPresenterProtocol &window) { window.hideLoader(); })
{ }

KanbanColumnPresenter::~KanbanColumnPresenter()
{
    // Pairs with the last hold taken in holdPendingIssue; without it the registry would go on
    // holding an issue for a column that is gone.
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

// The interface pointer can't tell when its object dies, but the QPointer beside it turns null
// then. Both must therefore name the same view controller, and code here asks this method instead
// of reading the member.
KanbanColumnViewControllerProtocol *KanbanColumnPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

// MARK: - The chain to the window

std::shared_ptr<KanbanMainWindowPresenterProtocol> KanbanColumnPresenter::mainWindowPresenter() const
{
    // Locked anew on each call, so a broken link shows up as null. The getters below then answer
    // with no search text, no quick filters, and no choice of sprints or assignees.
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
    // The interactor and the delegate must be set before the first call: the context and the
    // window's sort choice are read only while the controller is made, and later calls return that
    // same controller.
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
            // The captured pointer stays valid because the presenter owns the controller. A row
            // without a view model gives an empty text.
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
    // Reads the member, so that asking doesn't create the controller. The search covers only the
    // arranged rows, which works because filterIssues lets pending issues through whatever the
    // filters are.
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
        // Has to come after the fetch: the pending issue is looked up among the arranged rows.
        holdPendingIssue();
        if (ManagedObjectContext *context = m_interactor->mainManagedObjectContext()) {
            // The array controller listens first (it was made first), so the rows are up
            // to date when the presenter looks them up.
            std::weak_ptr<KanbanColumnPresenter> weakSelf = weak_from_this();
            // Loading the view again replaces the old connection; otherwise each change would be
            // handled twice. The new one ends with the array controller, its context object, and
            // its weak pointer locks only while a shared pointer owns the presenter.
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
    // Done before the early return, so that the hold follows the rows even when there is no view.
    holdPendingIssue();
    auto *view = viewController();
    if (!view || !m_arrayController)
        return;
    if (m_createdIssueToReveal) {
        const QList<Issue *> &rows = m_arrayController->arrangedObjectsIssues();
        const int row = int(rows.indexOf(m_createdIssueToReveal));
        // The row is tested first, so an issue that has left the rows is forgotten without being
        // dereferenced. One still being created keeps waiting for a later change; one that now
        // stands as a card, say at row 5, is forgotten and row 5 is scrolled into view.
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
    // One pass builds the lookup, sparing a scan of the rows for each changed object. It runs from
    // the bottom up because a later insert replaces an earlier one: an issue at rows 2 and 7 would
    // be found at 2.
    QHash<const Issue *, int> rowOf;
    rowOf.reserve(arranged.size());
    for (int row = int(arranged.size()) - 1; row >= 0; --row)
        rowOf.insert(arranged.at(row), row);
    QList<int> rows;
    QList<qint64> ids;
    for (ManagedObject *object : std::as_const(changed)) {
        // The change set can hold objects of other entities, so the name is checked before the
        // static cast.
        if (object->entity().name != Issue::entityName())
            continue;
        auto *issue = static_cast<Issue *>(object);
        if (issue->isBeingCreated() || !rowOf.contains(issue))
            continue;
        // The two lists run in parallel: entries at the same position belong to the same issue.
        // They follow the set's order, so the rows are not sorted.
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
    // With sprints enabled but none present the answer is no, whatever the permission says.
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
    // Any row may be asked for, -1 included: outside the arranged rows the answer is null, which
    // the callers here check.
    return row >= 0 && row < arranged.size() ? arranged.at(row) : nullptr;
}

KanbanColumnPresenter::CardOptions KanbanColumnPresenter::cardOptions() const
{
    // The fallback counts only when the reader gives an invalid value; a stored false is valid and
    // wins. The settings are read on every call, so a changed one takes effect with the next view
    // model made.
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
    // The position counts from the first visible row, the measure selectIssue takes, so the
    // selection can stay at about the same height in the next column. With rows 10 to 15 visible
    // and row 12 selected it is 2. A selected row that is out of view gives -1 and the key does
    // nothing.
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
    // A position outside the visible rows, negative ones included, falls to the last issue. The
    // row is also capped by the issue count: with rows 8, 9 and 10 visible but only 10 issues,
    // position 2 names row 10 and selects row 9.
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
    // The conditions are joined by AND, starting with the quick filters. An absent choice and an
    // empty one mean the same: no condition is added, so the column isn't narrowed by it.
    QList<Predicate> conditions { quickFilterPredicate(quickFilters, currentUser) };
    if (sprints && !sprints->isEmpty())
        conditions.append(
            Predicate::fromFormat(QStringLiteral("sprint IN %@"), { QVariant(objectArguments(*sprints)) }));
    if (assignees && !assignees->isEmpty())
        conditions.append(
            Predicate::fromFormat(QStringLiteral("assignee.displayName IN %@"), { QVariant(*assignees) }));
    if (searchText && !searchText->isEmpty()) {
        // The format has five places for the text, so the argument list repeats it five times; the
        // two must stay in step. The name, summary and key fields need only contain the text, but
        // a label must equal it: "ui" finds the summary "Build" but not the label "ui-kit".
        const QVariant text(*searchText);
        conditions.append(Predicate::fromFormat(
            QStringLiteral(
                "(self.epic.name CONTAINS[cd] %@ OR self.summary CONTAINS[cd] %@ OR self.key CONTAINS[cd] %@ "
                "OR self.assignee.displayName CONTAINS[cd] %@ OR isBeingCreated = 1 OR ANY self.labels.name "
                "= %@)"),
            { text, text, text, text, text }));
    }
    // The pending issue is let in by an OR around the whole AND, since a sprint or assignee
    // condition could otherwise drop it. Because arrayController() is used here, filtering before
    // the view loads creates the controller.
    arrayController()->setFilterPredicate(Predicate::orPredicate({ Predicate::andPredicate(conditions),
        Predicate::fromFormat(QStringLiteral("self.isBeingCreated == true")) }));
}

void KanbanColumnPresenter::refilter()
{
    // All five inputs are fetched afresh, so the result matches the window's choices at the moment
    // of the call.
    filterIssues(selectedQuickFilters(), selectedSprints(), searchText(), selectedAssignees(), currentUser());
}

void KanbanColumnPresenter::holdPendingIssue()
{
    Issue *pending = issuesBeingCreated();
    // A deleted issue may still stand among the rows; it counts as none, so its hold is given
    // back.
    if (pending && pending->isDeleted())
        pending = nullptr;
    // Keeps holds and releases paired: this runs on every context change, and an unchanged issue
    // must not be held again. When the issue changes from one to another, the old one is released
    // before the new one is held.
    if (pending == m_heldPendingIssue)
        return;
    IssueCreationRegistry::release(m_heldPendingIssue);
    m_heldPendingIssue = pending;
    IssueCreationRegistry::hold(pending);
}

QList<Issue *> KanbanColumnPresenter::issuesAtRows(const QList<int> &rows) const
{
    // Sorted and without repeats, so the issues come in row order and each row counts once: rows
    // 5, 2, 5 become 2, 5. Rows that are out of range or whose issue isn't usable are dropped, so
    // the result can be shorter than the input and must not be matched to it by index.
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
