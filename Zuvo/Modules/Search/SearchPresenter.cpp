/*
 * Holds the state of one search screen and supplies its rows. A search enters the loading state,
 * asks the interactor, and rebuilds a model that fetches the issues flagged as results; a change
 * of sort or filters repeats the rebuild without asking the server. After the start, the state is
 * worked out by currentState() from the rows, the stored failure and the origins that have
 * answered. Actions on rows first check that the site knows the issue, then go to the window's
 * delegate or the interactor.
 */
#include "Modules/Search/SearchPresenter.h"

#include "Conversion/Query.h"
#include "Conversion/QueryProperty.h"
#include "IssueCollections/IssueActions.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueOutlinePresenterDelegate.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Modules/CreateQuery/CreateQueryPresenter.h"
#include "Modules/Search/SearchPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Support/DataKitStrings.h"

using DataKitStrings::localized;

namespace {

QString originTitle(bool local)
{
    return local
        //% "Found in the mirror"
        ? localized(QT_TRID_NOOP("SearchViewPresenter_group_title_localResult"), "Found in the mirror")
        //% "From the server"
        : localized(QT_TRID_NOOP("SearchViewPresenter_group_title_remoteResult"), "From the server");
}

// An issue the site knows: one still being created has no id, and no request may name it.
bool isOnTheSite(const Issue *issue)
{
    return issue && !issue->isDeleted() && !issue->isBeingCreated() && issue->id() > 0;
}

} // namespace

// There are two loaders because a new search hides all showings of the search's own; deletions
// still waiting for their answers must keep theirs.
SearchPresenter::SearchPresenter(SettingReader settings)
    : m_settings(std::move(settings))
    , m_searchLoader([](IssueOutlinePresenterDelegate &window) { window.showLoader(); },
          [](IssueOutlinePresenterDelegate &window) { window.hideLoader(); })
    , m_deleteLoaders([](IssueOutlinePresenterDelegate &window) { window.showLoader(); },
          [](IssueOutlinePresenterDelegate &window) { window.hideLoader(); })
{ }

SearchPresenter::~SearchPresenter()
{
    // Gives back the showings still open, since no answer can reach this presenter to do it.
    m_searchLoader.hideAll();
    m_deleteLoaders.hideAll();
    traceDeinit("SearchPresenter");
}

SearchPresenter::SettingReader SearchPresenter::settingsReader()
{
    // The value is looked up at each call of the returned function, not when it is made, so a
    // changed setting is seen.
    return [](const QString &key) { return Settings::standard().value(key); };
}

void SearchPresenter::setViewController(SearchViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

SearchViewControllerProtocol *SearchPresenter::view() const
{
    // The protocol pointer is handed out only while the object is there, so callers need to test
    // just the result.
    return m_viewControllerObject ? m_viewController : nullptr;
}

// MARK: - The fetch

FetchRequest SearchPresenter::request(const SortDescriptor &sort, const SortDescriptor &group,
    const IssueOutlineFilters &filters)
{
    FetchRequest fetch(Issue::entityName());
    fetch.setPredicate(Predicate::andPredicate(
        { Predicate::fromFormat(
              QStringLiteral("(isLocalSearchResult = 1 OR isRemoteSearchResult = 1) AND isBeingCreated == false")),
            filters.predicate() }));
    // The group comes first because the model makes its sections from that key: rows of one
    // section must stand together, and the sort orders them within it.
    fetch.setSortDescriptors({ group, sort });
    return fetch;
}

FetchRequest SearchPresenter::subtaskRequest(const SortDescriptor &sort)
{
    FetchRequest fetch(Issue::entityName());
    // "isBeingCreated != true", not "== false" (the same: the flag is never empty): with an
    // equality on the flag SQLite reads every issue of the store instead of the few that
    // have a parent, and the search reads them again whenever the window's filters change.
    fetch.setPredicate(Predicate::fromFormat(
        QStringLiteral("parent != nil AND (parent.isLocalSearchResult = 1 OR parent.isRemoteSearchResult = 1) "
                       "AND isBeingCreated != true")));
    // The id settles ties, so subtasks that sort alike do not change places between fetches.
    fetch.setSortDescriptors({ sort, SortDescriptor { QStringLiteral("id"), true } });
    return fetch;
}

User *SearchPresenter::currentUser() const
{
    return m_interactor ? m_interactor->currentUser() : nullptr;
}

SortByMenuItem SearchPresenter::sortItem() const
{
    return chosenSort(SortByMenuItem(SortByMenuItem::Case::searchOrder, true));
}

GroupByMenuItem SearchPresenter::groupItem() const
{
    return chosenGroup(GroupByMenuItem(GroupByMenuItem::Case::isLocalSearchResult, false));
}

IssueOutlineFilters SearchPresenter::filtersOfDelegate() const
{
    IssueOutlineFilters filters;
    // Without a delegate nothing is filtered by choice; only the current user is filled in.
    if (const auto delegate = m_delegate.lock()) {
        filters.searchText = delegate->filterText();
        filters.quickFilters = delegate->selectedQuickFilters();
        filters.sprints = delegate->selectedSprints();
        filters.assignees = delegate->selectedAssignees();
    }
    filters.currentUser = currentUser();
    return filters;
}

void SearchPresenter::rebuild(const IssueOutlineFilters &filters)
{
    ManagedObjectContext *context = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    // Without a context the old model stays in place and bound.
    if (!context)
        return;
    const SortDescriptor group = groupItem().sortDescriptor();
    const SortDescriptor sort = sortItem().sortDescriptor();
    auto results = std::make_unique<IssueOutlineModel>(
        context, request(sort, group, filters), group.keyPath, subtaskRequest(sort));
    // The model is also the connection's context object, so the connection ends with it. The weak
    // pointer makes a signal sent while the presenter is being destroyed do nothing.
    std::weak_ptr<SearchPresenter> weakSelf = weak_from_this();
    // The rows follow the store: the state follows them.
    QObject::connect(results.get(), &FetchedResultsNodeModel::contentChanged, results.get(), [weakSelf] {
        if (const auto self = weakSelf.lock())
            self->setState(self->currentState());
    });
    // The outline lets go of the old rows before they go.
    std::unique_ptr<IssueOutlineModel> old = std::move(m_results);
    m_results = std::move(results);
    if (SearchViewControllerProtocol *controller = view())
        controller->bind(m_results.get());
}

// MARK: - Searching

void SearchPresenter::start()
{
    m_searching = true;
    // Forgets the last search's answers and failure, so that currentState() judges this search
    // alone.
    m_originReceived.clear();
    m_failure.reset();
    // A search replaced before it finished gives its showing of the loader back.
    m_searchLoader.hideAll();
    m_searchLoader.show(m_delegate.lock());
    setState(SearchResultsState::loading);
}

void SearchPresenter::search(const QString &text)
{
    // An empty text leaves the previous search and its rows as they are.
    if (text.isEmpty())
        return;
    m_searchText = text;
    // Must come before the interactor is asked: that call reports the local results before it
    // returns. Clearing the origins afterwards would lose the local answer, and the count would
    // stop at one when the server's came.
    start();
    if (m_interactor)
        m_interactor->search(text);
    // The local results are flagged by now, so the new model's first fetch finds them. It also
    // picks up the sort, group and filters chosen at this moment.
    rebuild(filtersOfDelegate());
    reloadData();
    if (SearchViewControllerProtocol *controller = view())
        controller->showSearchText(text);
}

void SearchPresenter::search(const std::optional<QString> &query)
{
    // With no query or no account the interactor reports a failure before it returns. The rebuild
    // and reload below keep it, since m_failure stays set until the next start().
    start();
    if (m_interactor)
        m_interactor->search(query);
    rebuild(filtersOfDelegate());
    reloadData();
}

void SearchPresenter::reloadData()
{
    // A failing fetch keeps what the rows showed.
    if (m_results)
        (void)m_results->performFetchKeepingRows();
    if (SearchViewControllerProtocol *controller = view())
        controller->reloadResults();
    // Worked out after the fetch, because it depends on the number of rows.
    setState(currentState());
}

// The order of the tests decides. Rows win over a failure, so local results stay visible when the
// server fails, and a failure wins over waiting. With no rows, one origin of two still means
// loading, and both mean empty.
SearchResultsState SearchPresenter::currentState() const
{
    if (m_results && m_results->numberOfObjects() > 0)
        return SearchResultsState::results;
    if (m_failure)
        return SearchResultsState::failed;
    if (m_searching && m_originReceived.size() < 2)
        return SearchResultsState::loading;
    return SearchResultsState::empty;
}

void SearchPresenter::setState(SearchResultsState state)
{
    m_state = state;
    // The error's text goes along only in the failed state; otherwise the controller gets an empty
    // string.
    if (SearchViewControllerProtocol *controller = view())
        controller->setLoading(state, state == SearchResultsState::failed && m_failure ? m_failure->shortText()
                                                                                       : QString());
}

// The sort and group are part of the fetch request, so a change needs a new model and not just
// another fetch.
void SearchPresenter::sortDidChange()
{
    rebuild(filtersOfDelegate());
    reloadData();
}

// Uses the values passed in. A later rebuild by a search or a change of sort reads them from the
// delegate again, which must by then report the same selection.
void SearchPresenter::applyQuickFilters(const QList<QuickFilter *> &quickFilters,
    const std::optional<QList<Sprint *>> &sprints, const std::optional<QStringList> &assignees,
    const std::optional<QString> &filterText)
{
    IssueOutlineFilters filters;
    filters.searchText = filterText;
    filters.quickFilters = quickFilters;
    filters.sprints = sprints;
    filters.assignees = assignees;
    filters.currentUser = currentUser();
    rebuild(filters);
    reloadData();
}

QList<Sprint *> SearchPresenter::sprints() const
{
    QList<Sprint *> sprints;
    if (!m_results)
        return sprints;
    // The set only finds repeats; the list keeps the order in which sprints first appear. Rows in
    // sprints B, A, B give B, A, and issues without a sprint add nothing.
    QSet<Sprint *> seen;
    for (int section = 0; section < m_results->sectionCount(); ++section)
        for (Issue *issue : m_results->issuesInSection(section))
            if (Sprint *sprint = issue->sprint(); sprint && !seen.contains(sprint)) {
                seen.insert(sprint);
                sprints.append(sprint);
            }
    return sprints;
}

void SearchPresenter::saveAsList(const QString &query, const QString &name)
{
    if (const auto delegate = m_searchDelegate.lock())
        delegate->saveIssueList(name, Query(query));
}

QString SearchPresenter::suggestedListName() const
{
    // A text of spaces alone trims to nothing and gets the default name too.
    const QString text = m_searchText.trimmed();
    //% "Search"
    return text.isEmpty() ? localized(QT_TRID_NOOP("SearchPresenter_default_list_name"), "Search") : text;
}

QList<QueryProperty> SearchPresenter::queryProperties() const
{
    return CreateQueryPresenter::properties(m_interactor ? m_interactor->mainManagedObjectContext() : nullptr);
}

// MARK: - Answers

void SearchPresenter::didReceive(const QList<Issue *> &issues, SearchResponseOrigin origin)
{
    // Kept as a set, so an origin that reports twice counts once.
    m_originReceived.insert(origin);
    if (!issues.isEmpty()) {
        // Only an answer that holds issues moves the focus to the results.
        if (SearchViewControllerProtocol *controller = view())
            controller->focusResults();
    }
    reloadData();
    // The local answer makes the count one and leaves the loader running; the server's makes it
    // two and ends the search.
    if (m_originReceived.size() == 2)
        answerDidCome(origin);
}

// A failure ends the search however many origins have answered, since a query that could not be
// run never reports a local result. So the count is not tested here, as it is in didReceive().
void SearchPresenter::didFail(const ZuvoDataKitError &error, SearchResponseOrigin origin)
{
    m_originReceived.insert(origin);
    // Stored before the reload, which reads it to choose the failed state when there are no rows.
    m_failure = error;
    if (SearchViewControllerProtocol *controller = view())
        controller->handle(error);
    // The search is over: the loading state and the loader end with it.
    reloadData();
    answerDidCome(origin);
}

void SearchPresenter::answerDidCome(SearchResponseOrigin)
{
    m_searchLoader.hideAll();
    if (const auto delegate = m_searchDelegate.lock())
        delegate->searchDidFinish();
}

// MARK: - Rows

ManagedObjectContext *SearchPresenter::outlineContext() const
{
    return m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
}

std::shared_ptr<IssueTableCellViewModel> SearchPresenter::rowViewModel(const QModelIndex &index) const
{
    // A row that is not an issue has no view model.
    if (rowKind(index) != RowKind::issue)
        return nullptr;
    return IssueOutlineSections::issueViewModel(m_results->issueAt(index), m_settings);
}

// Grouped by the local flag, a section's name is just the flag's value: "1" becomes the mirror's
// title, any other value the server's, and an empty name the group's own title. An issue found
// both ways has the local flag set and so stands under the mirror. Other groupings use the
// inherited titles.
std::optional<QString> SearchPresenter::groupTitle(int section) const
{
    const GroupByMenuItem group = groupItem();
    if (group.value() != GroupByMenuItem::Case::isLocalSearchResult)
        return IssueOutlinePresenter::groupTitle(section);
    if (!m_results || section < 0 || section >= m_results->sectionCount())
        return std::nullopt;
    const QString name = m_results->sectionNameAt(section);
    return name.isEmpty() ? group.sectionTitle() : originTitle(name == u"1");
}

// MARK: - Actions

void SearchPresenter::didSelect(Issue *issue)
{
    if (!isOnTheSite(issue))
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->selectIssue(issue);
}

void SearchPresenter::didDoubleClick(Issue *issue)
{
    if (!isOnTheSite(issue))
        return;
    if (const auto delegate = m_delegate.lock())
        delegate->openIssueInNewWindow(issue);
}

void SearchPresenter::confirmDelete(const QList<Issue *> &issues)
{
    const QList<Issue *> chosen = IssueActions::chosen(issues, isOnTheSite);
    if (chosen.isEmpty())
        return;
    // The filtered list goes to the alert with the text made from it, so that what is confirmed is
    // what the text names.
    if (SearchViewControllerProtocol *controller = view())
        controller->showDeleteAlert(IssueActions::deleteConfirmationText(chosen, false), chosen);
}

void SearchPresenter::deleteIssues(const QList<Issue *> &issues)
{
    // Filtered again, because an issue may have been deleted while the alert was open.
    const QList<Issue *> chosen = IssueActions::chosen(issues, isOnTheSite);
    if (chosen.isEmpty() || !m_interactor)
        return;
    // Once for every request, so that the loader stays until the last answer.
    for (qsizetype i = 0; i < chosen.size(); ++i)
        m_deleteLoaders.show(m_delegate.lock());
    // An answer hides one showing, in issueDidDelete() or deleteDidFail(): after three requests
    // the loader goes with the third answer, whether they succeeded or not.
    m_interactor->deleteIssues(chosen);
}

void SearchPresenter::issueDidDelete(Issue *issue)
{
    m_deleteLoaders.hide();
    const auto delegate = m_delegate.lock();
    // The delegate takes over from here when there is one. Without a delegate or an issue to name,
    // the rows are fetched again instead.
    if (delegate && issue)
        delegate->issueDidDelete(issue);
    else
        reloadData();
}

void SearchPresenter::deleteDidFail(const ZuvoDataKitError &error)
{
    m_deleteLoaders.hide();
    if (SearchViewControllerProtocol *controller = view())
        controller->handle(error);
    // The issue is still in the store, since only a successful deletion removes it, so the fetch
    // brings its row back.
    reloadData();
}
