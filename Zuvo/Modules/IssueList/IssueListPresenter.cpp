/*
 * Drives the issue list: it turns the chosen list, filters, sorting and grouping into a fetch, and
 * passes the user's actions to the interactor. load(), changeSorting() and applyFilters() all call
 * rebuild(), which makes and binds a new outline model, and then reloadData(), which runs the
 * fetch and refreshes the view. Deleting and moving show the loader before the interactor is
 * called, and didDelete(), didMoveToSprint() or didFail() hides it again, so shows and hides have
 * to balance. View and delegate may be absent, so they are checked at each use.
 */
#include "Modules/IssueList/IssueListPresenter.h"

#include "Conversion/Query.h"
#include "IssueCollections/IssueActions.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueOutlinePresenterDelegate.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"

#include <QStringList>

namespace {

using IssueActions::isUsable;

// Confirming, deleting and moving all pass their issues through here, so the three work on the
// same choice and do nothing when it comes out empty.
QList<Issue *> usable(const QList<Issue *> &issues)
{
    return IssueActions::chosen(issues);
}

} // namespace

// The loader helper gets its two actions as callbacks on the delegate, so it can show and hide
// without knowing the presenter.
IssueListPresenter::IssueListPresenter(SettingReader settings)
    : m_settings(std::move(settings))
    , m_loaders([](IssueListPresenterDelegate &window) { window.showLoader(); },
          [](IssueListPresenterDelegate &window) { window.hideLoader(); })
{ }

// Requests may still be unanswered at this point; hideAll() takes back their loaders, which no
// later answer to this presenter could do.
IssueListPresenter::~IssueListPresenter()
{
    QObject::disconnect(m_contentConnection);
    m_loaders.hideAll();
    traceDeinit("IssueListPresenter");
}

// The returned function asks the settings anew on each call, so rows made later see changed
// values.
IssueListPresenter::SettingReader IssueListPresenter::settingsReader()
{
    return [](const QString &key) { return Settings::standard().value(key); };
}

void IssueListPresenter::setViewController(IssueListViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

// m_viewControllerObject decides whether the interface pointer is handed out. Callers have to test
// the result for null and should go through here rather than read m_viewController.
IssueListViewControllerProtocol *IssueListPresenter::view() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

// MARK: - The fetch

FetchRequest IssueListPresenter::request(IssueList *issueList, const SortDescriptor &sort, const SortDescriptor &group,
    const IssueOutlineFilters &filters)
{
    // The conditions are collected one by one and joined with AND: the list's own query, the
    // filters of the window, and the exclusion of issues still being created.
    QList<Predicate> parts;
    if (issueList) {
        // There are three outcomes: a query that does not parse is logged and adds no condition,
        // one that parses to nothing adds none either, and any other adds its predicate.
        const auto query = queryPredicate(issueList->query(), filters.currentUser);
        if (!query) {
            qCWarning(lcScreens) << "The issue list" << issueList->name()
                               << "shows every issue: its query does not read:" << query.error().message;
        } else if (query.value()) {
            parts.append(*query.value());
        }
    }
    parts.append(filters.predicate());
    parts.append(Predicate::fromFormat(QStringLiteral("self.isBeingCreated == false")));
    FetchRequest fetch(Issue::entityName());
    fetch.setPredicate(Predicate::andPredicate(parts));
    // The grouping key has to come first, so that the issues of one section lie next to each
    // other. Grouped by sprint and sorted by rank, the issues of a sprint stay together and are
    // ranked within it.
    fetch.setSortDescriptors({ group, sort });
    return fetch;
}

FetchRequest IssueListPresenter::subtaskRequest(const SortDescriptor &sort)
{
    FetchRequest fetch(Issue::entityName());
    // No sub-task still being created: it belongs to its create-issue window alone.
    fetch.setPredicate(Predicate::fromFormat(QStringLiteral("parent != nil AND isBeingCreated != true")));
    // The id settles ties, so sub-tasks with equal sort values keep a steady order between
    // fetches.
    fetch.setSortDescriptors({ sort, SortDescriptor { QStringLiteral("id"), true } });
    return fetch;
}

User *IssueListPresenter::currentUser() const
{
    return m_interactor ? m_interactor->currentUser() : nullptr;
}

SortByMenuItem IssueListPresenter::sortItem() const
{
    return chosenSort(SortByMenuItem(SortByMenuItem::Case::rank, true));
}

GroupByMenuItem IssueListPresenter::groupItem() const
{
    return chosenGroup(GroupByMenuItem(GroupByMenuItem::Case::sprint, false));
}

// Replaces the outline model and binds it to the view, but fetches nothing; each caller follows it
// with reloadData(). Without an issue list or a context the present model stays in place.
void IssueListPresenter::rebuild(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy,
    const std::optional<QString> &text, const QList<QuickFilter *> &quickFilters,
    const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees)
{
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!m_issueList || !context)
        return;
    IssueOutlineFilters filters;
    filters.searchText = text;
    filters.quickFilters = quickFilters;
    filters.sprints = sprints;
    filters.assignees = assignees;
    filters.currentUser = currentUser();
    const SortDescriptor group = groupBy.sortDescriptor();
    const SortDescriptor sort = sortBy.sortDescriptor();
    auto results = std::make_unique<IssueOutlineModel>(
        context, request(m_issueList, sort, group, filters), group.keyPath, subtaskRequest(sort));
    // Just one connection is kept, so the old model's is cut before the variable is overwritten;
    // otherwise the old model could still trigger updates.
    QObject::disconnect(m_contentConnection);
    // The presenter owns the model that holds this lambda. A shared pointer in the capture would
    // close a cycle and keep both alive.
    std::weak_ptr<IssueListPresenter> weakSelf = weak_from_this();
    m_contentConnection = QObject::connect(results.get(), &FetchedResultsNodeModel::contentChanged, results.get(),
        [weakSelf] {
            if (const auto self = weakSelf.lock())
                self->updateShowIssues();
        });
    // The outline lets go of the old rows before they go.
    std::unique_ptr<IssueOutlineModel> old = std::move(m_results);
    m_results = std::move(results);
    // The view must be bound to the new model before this function ends, because the old one is
    // destroyed on return.
    if (IssueListViewControllerProtocol *controller = view())
        controller->bind(m_results.get());
}

void IssueListPresenter::load(IssueList *issueList)
{
    if (!issueList)
        return;
    // The selection is dropped when another list comes in; loading the same list again leaves it
    // alone.
    if (!m_issueList || m_issueList != issueList) {
        if (IssueListViewControllerProtocol *controller = view())
            controller->deselectAll();
    }
    // Has to be set before rebuild(), which takes the list from this member.
    m_issueList = issueList;
    const auto delegate = m_delegate.lock();
    rebuild(sortItem(), groupItem(), delegate ? delegate->filterText() : std::nullopt, selectedQuickFilters(),
        selectedSprints(), selectedAssignees());
    reloadData(nullptr);
}

void IssueListPresenter::reloadData(Issue *selectedIssue)
{
    // A failing fetch keeps what the rows showed; the next change of the store tries again.
    if (m_results)
        (void)m_results->performFetchKeepingRows();
    if (IssueListViewControllerProtocol *controller = view())
        controller->reloadData(selectedIssue);
    updateShowIssues();
}

void IssueListPresenter::updateShowIssues()
{
    // With no model yet the view is told to show issues, so the empty state appears only after a
    // model exists and holds no objects.
    if (IssueListViewControllerProtocol *controller = view())
        controller->showIssues(!m_results || m_results->numberOfObjects() > 0);
}

void IssueListPresenter::changeSorting(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy)
{
    if (!m_issueList)
        return;
    // Read before rebuild() replaces the model; afterwards the old key would be lost. Going from
    // sprint to another grouping expands all sections, while a change of sorting alone does not.
    const QString shownKey = m_results ? m_results->sectionKeyPath() : QString();
    const auto delegate = m_delegate.lock();
    rebuild(sortBy, groupBy, delegate ? delegate->filterText() : std::nullopt, selectedQuickFilters(),
        selectedSprints(), selectedAssignees());
    reloadData(nullptr);
    if (shownKey != groupBy.sortDescriptor().keyPath) {
        if (IssueListViewControllerProtocol *controller = view())
            controller->expandAllSections();
    }
}

void IssueListPresenter::applyFilters(const QList<QuickFilter *> &quickFilters,
    const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees,
    const std::optional<QString> &filterText)
{
    if (!m_issueList)
        return;
    // Filters and text come from the arguments, not from the delegate and the stored choices as in
    // load(); sorting and grouping stay as chosen.
    rebuild(sortItem(), groupItem(), filterText, quickFilters, sprints, assignees);
    reloadData(nullptr);
}

// MARK: - Rows

ManagedObjectContext *IssueListPresenter::outlineContext() const
{
    return m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
}

std::shared_ptr<IssueTableCellViewModel> IssueListPresenter::rowViewModel(const QModelIndex &index) const
{
    // Rows of any other kind, such as section rows, have no issue and get no view model.
    if (rowKind(index) != RowKind::issue)
        return nullptr;
    return IssueOutlineSections::issueViewModel(m_results->issueAt(index), m_settings);
}

// An empty optional means that there is no context or the fetch failed; an empty list means that
// the fetch worked and found no sprint.
std::optional<QList<Sprint *>> IssueListPresenter::moveTargets() const
{
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    if (!context)
        return std::nullopt;
    auto sprints = Sprint::findAllActiveOrFuture(*context);
    if (!sprints)
        return std::nullopt;
    return sprints.value();
}

// MARK: - Actions

void IssueListPresenter::didSelect(Issue *issue)
{
    if (!issue)
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->selectIssue(issue);
}

void IssueListPresenter::didDoubleClick(Issue *issue)
{
    if (!isUsable(issue))
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->openIssueInNewWindow(issue);
}

void IssueListPresenter::confirmDelete(const QList<Issue *> &issues)
{
    const QList<Issue *> chosen = usable(issues);
    if (chosen.isEmpty())
        return;
    // The view gets the filtered list along with the text, so what it asks about is what it can
    // pass to deleteIssues(), which filters once more.
    if (IssueListViewControllerProtocol *controller = view())
        controller->showDeleteConfirmation(IssueActions::deleteConfirmationText(chosen, false), chosen);
}

void IssueListPresenter::deleteIssues(const QList<Issue *> &issues)
{
    const QList<Issue *> chosen = usable(issues);
    if (chosen.isEmpty() || !m_interactor)
        return;
    // Once for every request, so that the loader stays until the last answer.
    for (qsizetype i = 0; i < chosen.size(); ++i)
        m_loaders.show(m_delegate.lock());
    // Deleting three issues has shown the loader three times by now, and each didDelete() or
    // didFail() takes one back.
    m_interactor->deleteIssues(chosen);
}

void IssueListPresenter::moveToSprint(const QList<Issue *> &issues, qint64 sprintId)
{
    const QList<Issue *> chosen = usable(issues);
    if (chosen.isEmpty() || !m_interactor)
        return;
    // A move is one request for all its issues, so one show is enough. It must come before the
    // interactor call, which can fail at once for an unknown sprint and hide the loader through
    // didFail().
    m_loaders.show(m_delegate.lock());
    m_interactor->moveToSprint(chosen, sprintId);
}

void IssueListPresenter::didDelete(Issue *issue)
{
    m_loaders.hide();
    const auto delegate = m_delegate.lock();
    // A delegate that is told of the deletion takes over from here; without a delegate or an issue
    // the list reloads itself.
    if (delegate && issue)
        delegate->issueDidDelete(issue);
    else
        reloadData(nullptr);
}

void IssueListPresenter::didMoveToSprint(const QList<Issue *> &issues)
{
    m_loaders.hide();
    if (const auto delegate = m_delegate.lock()) {
        delegate->refreshKanbanColumns();
        delegate->refreshListIssueDetails(issues);
    }
}

// Serves failed deletions and failed moves alike: one loader is hidden per failure, the view gets
// the error, and the rows are fetched again so that they match the store.
void IssueListPresenter::didFail(const ZuvoDataKitError &error)
{
    m_loaders.hide();
    if (IssueListViewControllerProtocol *controller = view())
        controller->handle(error);
    reloadData(nullptr);
}
