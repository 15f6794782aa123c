/*
 * Drives the outline of one board's backlog or one project. A mode, sort, grouping or filter is
 * turned into a new outline model, which is fetched, bound to the view and kept in m_results.
 * Moves, ranks and deletions go to the interactor under a loader, and its reports come back to the
 * didX methods, which take the loader down and tell the view or the window. Ranks are set locally
 * at once but sent one request after another from a queue. There is one inline row at most; its
 * issue is held in the registry until it is created or discarded.
 */
#include "Modules/Backlog/BacklogPresenter.h"

#include "IssueCollections/IssueActions.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueOutlineSections.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "Model/Board.h"
#include "Model/CustomField.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/BacklogDropPlan.h"
#include "Modules/Backlog/BacklogFetch.h"
#include "Modules/Backlog/BacklogPasteboard.h"
#include "Modules/Backlog/BacklogPresenterDelegate.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Operations/IssueCreationRegistry.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Settings.h"
#include "Support/DataKitStrings.h"

#include <QMimeData>

#include <algorithm>

namespace {

using Kind = BacklogPresenterMode::Kind;
using GroupCase = GroupByMenuItem::Case;

using IssueActions::isUsable;

// A failed lookup gives null, so callers test one pointer instead of the result and then its
// value.
template<class T> T *found(ImportResult<T *> result)
{
    return result ? result.value() : nullptr;
}

// Texts compared with their runs of digits as numbers, the rest by code point.
int compareNaturally(const QString &a, const QString &b)
{
    // The two positions move separately because equal numbers may have runs of different length:
    // in "a007b" and "a7b" the digits end at 4 and 2, the "b"s are then compared with each other,
    // and the texts come out equal.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype endA = i, endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Without leading zeros the longer run is the larger number.
            const QStringView runA = QStringView(a).mid(i, endA - i);
            const QStringView runB = QStringView(b).mid(j, endB - j);
            const auto trimmed = [](QStringView run) {
                // One digit stays in any case, so "000" becomes "0" and not an empty run.
                while (run.size() > 1 && run.front() == u'0')
                    run = run.mid(1);
                return run;
            };
            const QStringView numberA = trimmed(runA), numberB = trimmed(runB);
            // Lengths decide before digits, and nothing is converted to an integer, so a run of
            // any length cannot overflow: "9" against "10" is one digit against two, hence
            // smaller.
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size() ? -1 : 1;
            // Runs of the same length order as text just as they do as numbers.
            if (const int order = numberA.compare(numberB))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one text is used up. The one with less left comes first: "Sprint" has 0 characters
    // left against 2 of "Sprint 2", which gives -1.
    return (a.size() - i) < (b.size() - j) ? -1 : ((a.size() - i) > (b.size() - j) ? 1 : 0);
}

} // namespace

BacklogPresenter::BacklogPresenter(SettingReader settings)
    : m_settings(std::move(settings))
    , m_loaders([](BacklogPresenterDelegate &window) { window.showLoader(); },
          [](BacklogPresenterDelegate &window) { window.hideLoader(); })
{ }

BacklogPresenter::~BacklogPresenter()
{
    // Only the hold on the row's issue is given up; the issue itself is not discarded here.
    // Leftovers of this kind are what tidyLeftoverPendingIssues() looks for when a backlog is
    // shown.
    IssueCreationRegistry::release(m_heldPendingIssue);
    QObject::disconnect(m_contentConnection);
    // Answers that come after the backlog is gone find no presenter: the loader they would
    // have hidden is hidden now.
    m_loaders.hideAll();
}

BacklogPresenter::SettingReader BacklogPresenter::settingsReader()
{
    // The setting is looked up at each call and not once, so a view model that reads it later sees
    // the value of that moment.
    return [](const QString &key) { return Settings::standard().value(key); };
}

// Both arguments must stand for the same view: the object's lifetime decides whether the protocol
// pointer may still be used.
void BacklogPresenter::setViewController(BacklogViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

BacklogViewControllerProtocol *BacklogPresenter::view() const
{
    // The protocol pointer is a plain one and does not notice the view's end; the guarded object
    // pointer turns null then. Callers therefore ask view() each time and test the answer instead
    // of keeping it.
    return m_viewControllerObject ? m_viewController : nullptr;
}

QObject *BacklogPresenter::viewController() const
{
    return m_viewControllerObject.data();
}

void BacklogPresenter::setNewIssueTableCellPresenter(std::shared_ptr<NewIssueTableCellPresenterProtocol> presenter)
{
    m_newIssueTableCellPresenter = std::move(presenter);
    // The backlog presenter must already be owned by a shared_ptr at this point: before that
    // weak_from_this() gives an empty pointer, and the row would have no one to report its
    // creation or cancelling to.
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->setDelegate(weak_from_this());
}

Board *BacklogPresenter::shownBoard() const
{
    return m_mode ? m_mode->board() : nullptr;
}

Project *BacklogPresenter::shownProject() const
{
    return m_mode ? m_mode->project() : nullptr;
}

Issue *BacklogPresenter::newPendingIssue() const
{
    // An issue already deleted in its context counts as no row, so callers need no check of their
    // own and a new row can be opened after it.
    Issue *issue = m_newPendingIssue.get();
    return issue && !issue->isDeleted() ? issue : nullptr;
}

// MARK: - What the window chose

User *BacklogPresenter::currentUser() const
{
    return m_interactor ? m_interactor->currentUser() : nullptr;
}

SortByMenuItem BacklogPresenter::sortItem() const
{
    return chosenSort(SortByMenuItem(SortByMenuItem::Case::rank, true));
}

GroupByMenuItem BacklogPresenter::groupItem() const
{
    return chosenGroup(GroupByMenuItem(GroupCase::sprint, false));
}

// MARK: - Showing

void BacklogPresenter::showBoard(Board *board)
{
    if (board)
        show(Mode::board(board));
}

void BacklogPresenter::showProject(Project *project)
{
    if (project)
        show(Mode::project(project));
}

void BacklogPresenter::show(const Mode &mode)
{
    m_mode = mode;
    if (auto *controller = view()) {
        // Expansion and selection belong to the rows of the previous mode, so they are dropped
        // before the new rows are bound.
        controller->forgetExpansion();
        controller->deselectAll();
    }
    // The search text does not carry over to another board or project, hence none is passed; the
    // chosen sprints and assignees are read again.
    rebuild(sortItem(), groupItem(), std::nullopt, selectedSprints(), selectedAssignees());
    showRows(nullptr);
    // The row's issue is not wanted here; neither is the rest of its creation, which would
    // otherwise go on with an issue that no longer exists.
    if (m_interactor)
        m_interactor->cancelIssueCreation();
    discardPendingIssue();
    tidyLeftoverPendingIssues();
}

void BacklogPresenter::rebuild(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy,
    const std::optional<QString> &searchText, const std::optional<QList<Sprint *>> &sprints,
    const std::optional<QStringList> &assignees)
{
    // A whole new model is built because the request and the section key path are handed over when
    // a model is made. This only fetches and binds: callers follow it with showRows(). Without a
    // mode or a main context nothing happens and the old model stays.
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!m_mode || !context)
        return;
    IssueOutlineFilters filters;
    filters.searchText = searchText;
    filters.quickFilters = selectedQuickFilters();
    filters.sprints = sprints;
    filters.assignees = assignees;
    filters.currentUser = currentUser();
    const SortDescriptor group = groupBy.sortDescriptor();
    const SortDescriptor sort = sortBy.sortDescriptor();
    auto results = std::make_unique<IssueOutlineModel>(context,
        BacklogFetch::request(*m_mode, sort, group, filters, newPendingIssue()),
        group.keyPath, BacklogFetch::subtaskRequest(*m_mode, sort));
    // Every active and future sprint of the board stands as a section, one without issues
    // (a sprint just created, say) too, so that issues can be dragged into it. Under a text,
    // a quick filter or an assignee, a sprint without rows may well hold issues: it is not
    // shown as empty.
    const bool narrowed = (searchText && !searchText->isEmpty()) || !filters.quickFilters.isEmpty()
        || (assignees && !assignees->isEmpty());
    // Only a board grouped by sprint gets these sections: their names are sprint ids, which would
    // fit no section of another grouping.
    if (!narrowed && m_mode->isBoard() && m_mode->board()->isSprintEnabled() && groupBy.value() == GroupCase::sprint) {
        Board *board = m_mode->board();
        // An empty choice of sprints means no choice. With sprints 7 and 8 open, an empty list
        // gives the names "7" and "8", and a choice of 8 alone gives just "8".
        const std::optional<QList<Sprint *>> chosen = sprints && !sprints->isEmpty() ? sprints : std::nullopt;
        results->setSectionsShownEmpty(
            [board, chosen] {
                QStringList names;
                // The model keeps this function, so it may be asked after the board has been
                // deleted from the context.
                if (board->isDeleted())
                    return names;
                for (Sprint *sprint : board->activeAndFutureSprints())
                    if (!chosen || chosen->contains(sprint))
                        names.append(QString::number(sprint->id()));
                return names;
            },
            { Sprint::entityName(), Board::entityName() });
    }
    // A failing fetch leaves the outline empty; the next change of the store tries again.
    (void)results->performFetch();
    // The member remembers a single connection: the old model's is cut before the new one takes
    // its place, since nothing could cut it afterwards.
    QObject::disconnect(m_contentConnection);
    std::weak_ptr<BacklogPresenter> weakSelf = weak_from_this();
    m_contentConnection = QObject::connect(results.get(), &FetchedResultsNodeModel::contentChanged, results.get(),
        [weakSelf] {
            // The weak pointer keeps the connection from prolonging the presenter's life, and a
            // signal that comes after its end does nothing.
            if (const auto self = weakSelf.lock())
                self->updateHasContent();
        });
    // The outline lets go of the old rows before they go.
    std::unique_ptr<IssueOutlineModel> old = std::move(m_results);
    m_results = std::move(results);
    if (auto *controller = view())
        controller->bind(m_results.get());
}

void BacklogPresenter::refetch()
{
    // The shown model runs its own request again, which suits a change of the store but not one of
    // sort, grouping or filters: those need rebuild(). A failure is not reported.
    if (m_results)
        (void)m_results->performFetchKeepingRows();
}

void BacklogPresenter::reloadData(Issue *selectedIssue)
{
    refetch();
    showRows(selectedIssue);
}

void BacklogPresenter::showRows(Issue *selectedIssue)
{
    if (auto *controller = view())
        controller->reloadData(selectedIssue, selectedIssue);
    updateHasContent();
}

void BacklogPresenter::updateHasContent()
{
    // Content means a section, not an issue: a sprint shown empty counts. Before the first model
    // there is nothing to judge by, and the view is told that there is content.
    if (auto *controller = view())
        controller->setHasContent(!m_results || m_results->sectionCount() > 0);
}

void BacklogPresenter::sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    // Taken before rebuild(), which replaces the model and with it the key path that was shown.
    const QString shownKey = m_results ? m_results->sectionKeyPath() : QString();
    // Only the key path is compared. Turning the direction of the same grouping round leaves the
    // sections what they were, so they are not all expanded; another grouping brings new sections,
    // which are.
    const bool groupingChanged = shownKey != groupBy.sortDescriptor().keyPath;
    const auto delegate = m_delegate.lock();
    rebuild(sortBy, groupBy, delegate ? delegate->filterText() : std::nullopt, selectedSprints(), selectedAssignees());
    showRows(nullptr);
    if (groupingChanged)
        expandAll();
}

void BacklogPresenter::applyQuickFilters(const std::optional<QList<Sprint *>> &sprints,
    const std::optional<QStringList> &assignees, const std::optional<QString> &filterText)
{
    // Sprints, assignees and text are taken as given here and not read from the current selection,
    // while the quick filters themselves are read inside rebuild().
    rebuild(sortItem(), groupItem(), filterText, sprints, assignees);
    showRows(nullptr);
}

void BacklogPresenter::viewDidAppear()
{
    updateHasContent();
}

void BacklogPresenter::deselectAll()
{
    if (auto *controller = view())
        controller->deselectAll();
}

void BacklogPresenter::collapseAll()
{
    if (auto *controller = view(); controller && m_results)
        controller->collapseAll();
}

void BacklogPresenter::expandAll()
{
    if (auto *controller = view(); controller && m_results)
        controller->expandAll();
}

QList<Issue *> BacklogPresenter::modeIssues() const
{
    if (!m_mode)
        return {};
    // No sort or filter of the outline applies here, so applyGroup() can also draw on issues that
    // are not shown at the moment.
    if (m_mode->isBoard())
        return m_mode->board()->backlog().values();
    return m_mode->project()->issuesAsArray();
}

// MARK: - Sprints

bool BacklogPresenter::isSprintEnabled() const
{
    // Before a mode is set the answer is yes. A project has no switch of its own: it counts as
    // having sprints when one of its custom fields carries the sprint key.
    if (!m_mode)
        return true;
    if (m_mode->isBoard())
        return m_mode->board()->isSprintEnabled();
    const QSet<CustomField *> fields = m_mode->project()->customFields();
    return std::any_of(fields.cbegin(), fields.cend(),
        [](const CustomField *field) { return field->custom() == CustomField::Key::Greenhopper::sprint(); });
}

QList<Sprint *> BacklogPresenter::sprints() const
{
    if (!m_mode || !m_interactor)
        return {};
    // No answer and an answer without sprints both become an empty list.
    QList<Sprint *> found = m_mode->isBoard() ? m_interactor->sprints(m_mode->board()).value_or(QList<Sprint *>())
                                               : m_interactor->sprints(m_mode->project()).value_or(QList<Sprint *>());
    // By name as people read names: "Sprint 9" before "Sprint 10".
    std::stable_sort(found.begin(), found.end(),
        [](const Sprint *a, const Sprint *b) { return compareNaturally(a->name(), b->name()) < 0; });
    return found;
}

// MARK: - Rows

ManagedObjectContext *BacklogPresenter::outlineContext() const
{
    return m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
}

BacklogPresenter::RowKind BacklogPresenter::rowKind(const QModelIndex &index) const
{
    const RowKind kind = IssueOutlinePresenter::rowKind(index);
    // The base class knows only issue rows; one whose issue is still being created is told apart
    // here as the inline row. The index has to come from the present m_results, which is read
    // without a check.
    return kind == RowKind::issue && m_results->issueAt(index)->isBeingCreated() ? RowKind::newIssue : kind;
}

std::shared_ptr<IssueTableCellViewModel> BacklogPresenter::rowViewModel(const QModelIndex &index) const
{
    return m_results ? issueViewModel(m_results->issueAt(index)) : nullptr;
}

std::shared_ptr<IssueTableCellViewModel> BacklogPresenter::issueViewModel(Issue *issue) const
{
    return IssueOutlineSections::issueViewModel(issue, m_settings);
}

IssueOutlinePresenter::Group BacklogPresenter::group(const QModelIndex &index) const
{
    Group group = IssueOutlinePresenter::group(index);
    if (m_results && m_results->isSection(index)) {
        // The base fills in the rest; the add button concerns sections alone. Hiding it and
        // disabling it are separate answers: an open inline row disables the button without hiding
        // it through isAddIssueEnabled().
        group.isAddIssueHidden = !canShowNewIssueRow();
        group.isAddIssueEnabled = isAddIssueEnabled();
    }
    return group;
}

bool BacklogPresenter::isAddIssueEnabled() const
{
    // There is one inline row at a time, so while a pending issue exists adding is off in every
    // section, whatever the permissions say.
    if (!m_mode || newPendingIssue())
        return false;
    return m_mode->isBoard() ? m_mode->board()->hasPermissionToCreateIssues()
                             : m_mode->project()->hasPermissionToCreateIssues();
}

QObject *BacklogPresenter::newIssueRowView() const
{
    return m_newIssueTableCellPresenter ? m_newIssueTableCellPresenter->viewController() : nullptr;
}

void BacklogPresenter::didSelect(Issue *issue)
{
    if (!issue)
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->selectIssue(issue);
}

void BacklogPresenter::didDoubleClick(Issue *issue)
{
    if (!isUsable(issue))
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->openIssueInNewWindow(issue);
}

// MARK: - Loader

void BacklogPresenter::showLoader()
{
    m_loaders.show(m_delegate.lock());
}

void BacklogPresenter::hideLoader()
{
    m_loaders.hide();
}

void BacklogPresenter::showLoaderForReports(const std::function<int()> &send)
{
    // The function passed in starts the work and returns the number of reports that will answer
    // it. The reports of moves, ranks and deletions each call hideLoader() once, so that number
    // has to match the reports that really come, or the loader and the work get out of step.
    m_loaders.showForReports(m_delegate.lock(), send);
}

void BacklogPresenter::failed(const ZuvoDataKitError &error)
{
    // Takes down one loader, so this suits only reports of work sent through
    // showLoaderForReports(). A failed creation has no loader and goes to the view directly.
    hideLoader();
    if (auto *controller = view())
        controller->handle(error);
}

// MARK: - Context menu

void BacklogPresenter::moveToBoard(const QList<Issue *> &issues)
{
    const QList<Issue *> moving = IssueActions::chosen(issues);
    if (moving.isEmpty() || !m_mode || !m_mode->isBoard() || !m_interactor)
        return;
    // The lambda refers to the local list, so it has to run before this method returns and must
    // not be kept for later.
    showLoaderForReports([this, &moving] { return m_interactor->moveToBoard(moving, m_mode->board()); });
}

void BacklogPresenter::moveToSprint(const QList<Issue *> &issues, qint64 sprintId)
{
    const QList<Issue *> moving = IssueActions::chosen(issues);
    if (moving.isEmpty() || !m_mode || !m_interactor)
        return;
    // For a project shownBoard() is null; unlike a move onto the board, a move to a sprint is sent
    // from there too.
    showLoaderForReports(
        [this, &moving, sprintId] { return m_interactor->moveToSprint(moving, sprintId, shownBoard()); });
}

void BacklogPresenter::deleteIssues(const QList<Issue *> &issues)
{
    const QList<Issue *> deleting = IssueActions::chosen(issues);
    auto *controller = view();
    if (deleting.isEmpty() || !controller)
        return;
    // Nothing is sent yet: the list goes along with the question, and the deletion starts only in
    // deleteConfirmed().
    controller->showDeleteConfirmation(IssueActions::deleteConfirmationText(deleting, true), deleting);
}

void BacklogPresenter::deleteConfirmed(const QList<Issue *> &issues)
{
    // The choice is made again because issues may have changed or gone while the question stood
    // open.
    const QList<Issue *> deleting = IssueActions::chosen(issues);
    if (deleting.isEmpty() || !m_interactor)
        return;
    showLoaderForReports([this, &deleting] { return m_interactor->deleteIssues(deleting); });
}

// MARK: - Dragging

bool BacklogPresenter::takesDrags() const
{
    return m_mode && m_mode->isBoard() && m_mode->board()->isSprintEnabled();
}

bool BacklogPresenter::acceptsDrops() const
{
    if (!takesDrags())
        return false;
    const auto delegate = m_delegate.lock();
    // Only sprint sections in rank order show where a drop lands.
    const auto sortBy = delegate ? delegate->sortBy() : std::nullopt;
    // No sort from the window passes as rank order, which is also what sortItem() falls back to. A
    // missing grouping is treated the other way and refuses the drop below.
    if (sortBy && !(sortBy->value() == SortByMenuItem::Case::rank && sortBy->isAscending()))
        return false;
    const auto groupBy = delegate ? delegate->groupBy() : std::nullopt;
    return groupBy && groupBy->value() == GroupCase::sprint && groupBy->isAscending();
}

bool BacklogPresenter::canDrag(const QList<Issue *> &issues) const
{
    // One unfit issue stops the whole drag: five rows with a subtask among them start nothing,
    // rather than moving four and leaving one behind.
    if (issues.isEmpty() || !m_mode || !m_mode->isBoard())
        return false;
    // The issue of an inline row is not on the server: it has nothing to move or rank.
    if (!std::all_of(issues.cbegin(), issues.cend(), [](const Issue *issue) {
            return isUsable(issue) && !issue->isSubtask();
        }))
        return false;
    // Under another order the drag still starts: its drop says why nothing moves.
    return takesDrags();
}

bool BacklogPresenter::writeDrag(const QList<Issue *> &issues, QMimeData *pasteboard) const
{
    if (!canDrag(issues))
        return false;
    QList<qint64> ids;
    for (const Issue *issue : issues)
        ids.append(issue->id());
    BacklogPasteboard::write(ids, pasteboard);
    return true;
}

bool BacklogPresenter::validateDrop(const QMimeData *pasteboard, const QObject *source, int section) const
{
    // Qt gives no source object for a drag begun in another application, so such data is refused
    // even under the right format. Sort and grouping are deliberately left to acceptDrop(), which
    // can explain its refusal; a no from here would be silent.
    if (!source || !BacklogPasteboard::hasData(pasteboard) || !m_results || section < 0
        || section >= m_results->sectionCount())
        return false;
    return takesDrags();
}

bool BacklogPresenter::acceptDrop(const QMimeData *pasteboard, const QObject *source, int section, int childIndex)
{
    if (!validateDrop(pasteboard, source, section))
        return false;
    if (!acceptsDrops()) {
        // Only sprint sections in rank order show where a drop lands.
        if (auto *controller = view())
            //% "Issues are not in their ranked order"
            controller->showAlert(DataKitStrings::localized(QT_TRID_NOOP("BacklogPresenter_not_ranked_title"),
                                      "Issues are not in their ranked order"),
                //% "Issues move between sprints by dragging while the backlog is sorted by Rank and grouped by Sprint. Choose them in the Sort menu and drag the issues again."
                DataKitStrings::localized(QT_TRID_NOOP("BacklogPresenter_not_ranked_message"),
                    "Issues move between sprints by dragging while the backlog is sorted by Rank and grouped by "
                    "Sprint. Choose them in the Sort menu and drag the issues again."));
        return false;
    }
    const auto ids = BacklogPasteboard::read(pasteboard);
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!ids || !context)
        return false;
    QList<Issue *> dropped;
    for (qint64 id : *ids) {
        // Issues not created yet have no id of the server's; they are never dragged.
        if (id <= 0)
            continue;
        // The drag carries ids and not pointers, so each issue is looked up anew. One that has
        // gone since the drag began is left out, and the others still move.
        Issue *issue = found(Issue::find(id, *context));
        // An id that occurs twice counts once, at its first place; a second entry would take a
        // rank of its own in the plan.
        if (isUsable(issue) && !issue->isSubtask() && !dropped.contains(issue))
            dropped.append(issue);
    }
    if (dropped.isEmpty())
        return false;
    // True says that the drop was taken, not that the server agreed: a refusal comes later through
    // the failure reports.
    moveDraggedIssues(dropped, section, childIndex);
    return true;
}

Sprint *BacklogPresenter::sprintOfSection(int section) const
{
    if (!m_results)
        return nullptr;
    return IssueOutlineSections::sprint(
        m_results->sectionNameAt(section), m_interactor ? m_interactor->mainManagedObjectContext() : nullptr);
}

void BacklogPresenter::moveDraggedIssues(const QList<Issue *> &issues, int section, int childIndex)
{
    if (!m_results || !m_interactor || !m_mode || !m_mode->isBoard() || issues.isEmpty())
        return;
    Board *board = m_mode->board();
    // A sprint section whose sprint the store lacks takes the drop as the backlog does.
    Sprint *target = sprintOfSection(section);
    // Made before any move is sent: a move to a sprint changes the main context at once, and the
    // section read afterwards might already hold the dragged issues.
    const BacklogDropPlan plan(m_results->issuesInSection(section), issues, childIndex);

    if (target) {
        showLoaderForReports([&] { return m_interactor->moveToSprint(issues, target->id(), board); });
    } else {
        // Out of each old sprint; an issue in no sprint needs no move.
        QList<qint64> sprintIds;
        QList<QList<Issue *>> bySprint;
        // The two lists run in parallel, one entry for each old sprint. With A and B in sprint 7,
        // C in 9 and D in none, they become {7, 9} and {{A, B}, {C}}: two requests, and D is only
        // ranked.
        for (Issue *issue : issues) {
            const Sprint *sprint = issue->sprint();
            if (!sprint)
                continue;
            const qsizetype at = sprintIds.indexOf(sprint->id());
            if (at < 0) {
                sprintIds.append(sprint->id());
                bySprint.append({ issue });
            } else {
                bySprint[at].append(issue);
            }
        }
        for (qsizetype i = 0; i < sprintIds.size(); ++i)
            showLoaderForReports([&] { return m_interactor->moveToBacklog(bySprint.at(i), sprintIds.at(i)); });
    }

    // The issues take their places at once; the server hears of them in drag order.
    const bool keepsFirst = !plan.previous() && !plan.next();
    // When the plan has neither a previous nor a next issue, there is no neighbour to place the
    // first issue against, so it keeps its rank and only those after it take the plan's. The
    // second bound covers a plan with fewer ranks than issues.
    for (qsizetype i = 0; i < issues.size() && i < plan.ranks().size(); ++i) {
        if (!(keepsFirst && i == 0))
            issues.at(i)->setLexoRank(plan.ranks().at(i));
    }
    // Requests join the end of the queue, so a second drop waits behind the first. They carry
    // object ids, not pointers, because an issue may be deleted before its request's turn comes.
    for (const BacklogDropPlan::RankRequest &request : plan.requests())
        m_rankRequests.append(IssueRankRequest::of(request.issues, request.before, request.after));
    sendNextRank();
}

void BacklogPresenter::sendNextRank()
{
    // A project has no board to ask, and its null key is passed on below as no key at all.
    const QString key = shownBoard() ? shownBoard()->rankCustomFieldKey() : QString();
    // Called after a drop and again after each accepted rank. The queue resolves the next request
    // in the main context and hands it to the lambda, which must run before this method returns,
    // as it refers to the local key.
    m_rankRequests.sendNext(m_interactor ? m_interactor->mainManagedObjectContext() : nullptr,
        [this, &key](const IssueRankRequest::Resolved &request) {
            int reports = 0;
            showLoaderForReports([&] {
                reports = m_interactor->rank(
                    request.issues, request.before, request.after, key.isNull() ? std::nullopt : std::optional(key));
                return reports;
            });
            // With 0 reports neither didRank() nor didFailToRank() will follow, so the queue is
            // told that there is no answer to wait for.
            return reports > 0;
        });
}

void BacklogPresenter::restoreRanks(const QList<ObjectId> &issues)
{
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!context)
        return;
    for (const ObjectId &id : issues) {
        // An id whose object is gone gives null and is skipped. The others drop the rank set
        // locally by moveDraggedIssues() and show their original one again.
        if (auto *issue = dynamic_cast<Issue *>(context->existingObject(id)))
            issue->setLexoRank(issue->originalLexoRank());
    }
}

// MARK: - The interactor's reports

void BacklogPresenter::didMoveToBoard()
{
    hideLoader();
    if (const auto delegate = m_delegate.lock())
        delegate->refreshKanbanColumns();
}

void BacklogPresenter::didFailToMoveToBoard(const ZuvoDataKitError &error)
{
    failed(error);
}

void BacklogPresenter::didMoveToSprint(const QList<Issue *> &issues)
{
    hideLoader();
    if (const auto delegate = m_delegate.lock()) {
        delegate->refreshKanbanColumns();
        delegate->refreshListIssueDetails(issues);
    }
}

void BacklogPresenter::didFailToMoveToSprint(const ZuvoDataKitError &error)
{
    failed(error);
}

void BacklogPresenter::didMoveToBacklog(const QList<Issue *> &issues)
{
    // Leaving a sprint concerns the same columns and issue details as entering one, and the one
    // loader is taken down there too, so it must not be hidden here as well.
    didMoveToSprint(issues);
}

void BacklogPresenter::didFailToMoveToBacklog(const ZuvoDataKitError &error)
{
    failed(error);
}

void BacklogPresenter::didRank()
{
    hideLoader();
    // The answered request is settled before the next is asked for. A drop with three requests
    // thus runs as send, answer, send, answer, send, answer, and each request puts up a loader of
    // its own.
    m_rankRequests.didAnswer();
    sendNextRank();
}

void BacklogPresenter::didFailToRank(const ZuvoDataKitError &error)
{
    // The rest of the drop would be ranked against places the server never took: those
    // issues go back to the server's ranks too.
    for (const IssueRankRequest &request : m_rankRequests.didFail())
        restoreRanks(request.issues);
    // One error stands for them all: the requests still waiting were never sent and will bring no
    // report of their own.
    failed(error);
}

void BacklogPresenter::didDeleteIssue(Issue *issue)
{
    hideLoader();
    if (!issue)
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->issueDidDelete(issue);
}

void BacklogPresenter::didFailToDeleteIssue(const ZuvoDataKitError &error)
{
    failed(error);
    // The rows are read anew so that the outline shows what the store still holds, with nothing
    // selected.
    reloadData(nullptr);
}

// MARK: - The inline new-issue row

void BacklogPresenter::addIssue(int section)
{
    // The section number is checked against the present model, since it is used to read that
    // model's section name below.
    if (newPendingIssue() || !m_newIssueTableCellPresenter || !m_interactor || !m_mode || !m_results || section < 0
        || section >= m_results->sectionCount())
        return;
    Issue *pending = m_mode->isBoard() ? m_interactor->createPendingIssue(m_mode->board())
                                       : m_interactor->createPendingIssue(m_mode->project());
    if (!pending)
        return;
    // The order of the steps counts. The issue is first recorded, as rebuild() asks
    // newPendingIssue() which one to let in; it then gets the section's values, so that it is
    // fetched into that section; and the row is configured before the outline shows it.
    setNewPendingIssue(pending);
    // The section name is read now because rebuild() replaces the model below, after which the
    // same number may mean another section. The returned fields are kept until the user creates
    // the issue.
    m_newPendingIssueCustomFields
        = m_interactor->applyGroup(pending, groupItem(), m_results->sectionNameAt(section), modeIssues());
    // A board may span several projects, and the row is offered all of them; in a project there is
    // only the one.
    const QList<Project *> projects
        = m_mode->isBoard() ? m_mode->board()->projects().values() : QList<Project *> { m_mode->project() };
    m_newIssueTableCellPresenter->configure(pending, projects);
    // Of the issues being created, the fetch lets in only this row's.
    const auto delegate = m_delegate.lock();
    rebuild(sortItem(), groupItem(), delegate ? delegate->filterText() : std::nullopt, selectedSprints(),
        selectedAssignees());
    showRows(pending);
    deselectAll();
}

void BacklogPresenter::newIssueTableCellDidChangeHeight()
{
    if (auto *controller = view())
        controller->noteHeightOfRows();
}

void BacklogPresenter::newIssueTableCellDidCancel()
{
    if (!newPendingIssue())
        return;
    // The creation is stopped before its issue is discarded, as in show(): otherwise it would go
    // on with an issue that is gone.
    if (m_interactor)
        m_interactor->cancelIssueCreation();
    discardPendingIssue();
    auto *controller = view();
    // The selected issue is read before the rows are fetched again, so that it can be selected
    // once more among the new ones.
    reloadData(controller ? controller->selectedItem() : nullptr);
}

void BacklogPresenter::newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields)
{
    Issue *pending = newPendingIssue();
    // Once the issue is no longer being created, a repeated call has nothing left to create and is
    // ignored.
    if (!pending || !pending->isBeingCreated())
        return;
    if (!pending->project() || !pending->issueType()) {
        if (auto *controller = view()) {
            //% "Choose a project and an issue type"
            controller->showAlert(DataKitStrings::localized(
                                      QT_TRID_NOOP("KanbanColumnPresenter_no_project_or_issue_type_title"),
                                      "Choose a project and an issue type"),
                //% "The new issue needs a project and an issue type before it can be created."
                DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnPresenter_no_project_or_issue_type_message"),
                    "The new issue needs a project and an issue type before it can be created."));
        }
        // The row stays open with its issue, so its progress has to stop for the user to complete
        // it and try again.
        if (m_newIssueTableCellPresenter)
            m_newIssueTableCellPresenter->showProgress(false);
        return;
    }
    // The section's values win over the row's own.
    CreateIssueOperation::Fields merged = fields;
    // Inserting replaces the value of a key already there, so the order of copying decides who
    // wins: when the row and the section both give a priority, the section's, copied second, is
    // sent.
    for (auto it = m_newPendingIssueCustomFields.cbegin(); it != m_newPendingIssueCustomFields.cend(); ++it)
        merged.insert(it.key(), it.value());
    // No loader is put up here. The row has its own progress display, which each of the three
    // creation reports turns off.
    if (m_interactor)
        m_interactor->createIssue(pending, merged);
}

void BacklogPresenter::didCreateIssue(Issue *issue)
{
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    // Only the hold and the reference go. The issue stays in the store as an ordinary one, which
    // is why discardPendingIssue() is not used here.
    setNewPendingIssue(nullptr);
    if (auto *controller = view()) {
        controller->reloadItem(nullptr);
        controller->select(issue);
    }
}

void BacklogPresenter::didCreateIssueNotKept(const ZuvoDataKitError &error)
{
    // The site has the issue: the row goes rather than be offered again, and the issue
    // comes with the next synchronisation.
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    // Goes before the reload, so that the request runs without the row's issue.
    discardPendingIssue();
    auto *controller = view();
    reloadData(controller ? controller->selectedItem() : nullptr);
    if (controller)
        controller->handle(error);
}

void BacklogPresenter::didFailToCreateIssue(const ZuvoDataKitError &error)
{
    if (m_newIssueTableCellPresenter)
        m_newIssueTableCellPresenter->showProgress(false);
    if (auto *controller = view()) {
        controller->handle(error);
        // The pending issue is kept with its values and stays held: only its row is loaded again,
        // and the user can correct it and create once more.
        if (Issue *pending = newPendingIssue())
            controller->reloadItem(pending);
    }
}

void BacklogPresenter::discardPendingIssue()
{
    // The issue is discarded while it is still held; the hold and the reference go after it. They
    // are cleared in any case, even when the issue was deleted already and newPendingIssue() gives
    // null.
    if (Issue *pending = newPendingIssue(); pending && m_interactor)
        m_interactor->discardPendingIssue(pending);
    setNewPendingIssue(nullptr);
}

void BacklogPresenter::setNewPendingIssue(Issue *issue)
{
    // What was held is remembered apart from m_newPendingIssue because newPendingIssue() gives
    // null for a deleted issue, whose hold must be released all the same. The old hold goes before
    // the new one is taken, and both calls also get null when there is no row.
    IssueCreationRegistry::release(m_heldPendingIssue);
    m_heldPendingIssue = issue;
    IssueCreationRegistry::hold(issue);
    m_newPendingIssue = issue ? ObjectRef<Issue>(issue) : ObjectRef<Issue>();
}

void BacklogPresenter::tidyLeftoverPendingIssues()
{
    if (!m_interactor || !m_mode)
        return;
    // An issue left being created by an earlier run would stand as an inline row that
    // belongs to no one.
    for (Issue *issue : m_interactor->leftoverPendingIssues(shownBoard(), shownProject()))
        m_interactor->discardPendingIssue(issue);
}
