#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/IssueOutlineFilters.h"
#include "IssueCollections/IssueOutlinePresenter.h"
#include "IssueCollections/IssueOutlineSections.h"
#include "IssueCollections/LoaderShowings.h"
#include "IssueCollections/SortByMenuItem.h"
#include "Modules/Search/SearchPresenterProtocol.h"
#include "Modules/Search/SearchProtocols.h"
#include "Persistence/FetchRequest.h"

#include <QModelIndex>
#include <QPointer>
#include <QSet>

#include <memory>

class IssueOutlinePresenterDelegate;
class QueryProperty;

// The search results: every issue of the store that carries a search flag, in sections by
// origin (found in the store first, then the server's answer) or by the window's group
// choice, sorted by the window's sort choice (by default the server's order), subtasks
// under their issue, narrowed by the quick-filter bar. It starts the searches, tells the
// view whether they are under way, found nothing, failed or found something, and carries
// the rows' actions: selection, opening, deleting after a confirmation, and keeping the
// query as an issue list. The window's loader shows once per search until both answers
// are in (or failed), and once per deletion request until its answer. Main thread only.
class SearchPresenter final : public SearchPresenterProtocol,
                              public IssueOutlinePresenter,
                              public SearchInteractorOutputProtocol,
                              public std::enable_shared_from_this<SearchPresenter>
{
public:
    using SettingReader = IssueOutlineSections::SettingReader;

    explicit SearchPresenter(SettingReader settings = settingsReader());
    ~SearchPresenter() override;

    static SettingReader settingsReader();
    // The results' fetch: the flagged issues, narrowed by the bar's filters, sorted by the
    // group, then the sort; and their subtasks, in the sort's order.
    static FetchRequest request(const SortDescriptor &sort, const SortDescriptor &group,
        const IssueOutlineFilters &filters);
    static FetchRequest subtaskRequest(const SortDescriptor &sort);

    // The view controller is used while it exists.
    void setViewController(SearchViewControllerProtocol *viewController, QObject *object);
    SearchViewControllerProtocol *view() const;
    void setInteractor(std::shared_ptr<SearchInteractorInputProtocol> interactor) { m_interactor = std::move(interactor); }
    const std::shared_ptr<SearchInteractorInputProtocol> &interactor() const { return m_interactor; }

    // SearchPresenterProtocol
    QObject *viewController() const override { return m_viewControllerObject; }
    void setDelegate(const std::weak_ptr<IssueOutlinePresenterDelegate> &delegate) override { m_delegate = delegate; }
    void setSearchDelegate(const std::weak_ptr<SearchPresenterDelegate> &delegate) override
    {
        m_searchDelegate = delegate;
    }
    // An empty text searches nothing.
    void search(const QString &text) override;
    void reloadData() override;
    void sortDidChange() override;
    void applyQuickFilters(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &filterText) override;
    QList<Sprint *> sprints() const override;

    // A query built in the editor (its stored query text); none: nothing to search, which
    // is reported as a failure.
    void search(const std::optional<QString> &query);
    // Keeps the query as an issue list of that name.
    void saveAsList(const QString &query, const QString &name);
    // The name a list kept from the search is offered: the searched text, else "Search".
    QString suggestedListName() const;

    IssueOutlineModel *results() const override { return m_results.get(); }
    // The state the view was last given.
    SearchResultsState state() const { return m_state; }
    User *currentUser() const;
    // The sort and group in force: the window's, else the server's order, by origin.
    SortByMenuItem sortItem() const;
    GroupByMenuItem groupItem() const override;
    // The fields the query editor offers, with the store's values.
    QList<QueryProperty> queryProperties() const;

    // IssueOutlinePresenter: grouped by origin, the sections are "Found in the mirror" and
    // "From the server". Only issues the site knows are selected or opened.
    ManagedObjectContext *outlineContext() const override;
    std::shared_ptr<IssueOutlinePresenterDelegate> outlineDelegate() const override { return m_delegate.lock(); }
    std::shared_ptr<IssueTableCellViewModel> rowViewModel(const QModelIndex &index) const override;
    std::optional<QString> groupTitle(int section) const override;
    void didSelect(Issue *issue) override;
    void didDoubleClick(Issue *issue) override;

    // Asks first, with the issues' keys; nothing without issues.
    void confirmDelete(const QList<Issue *> &issues);
    void deleteIssues(const QList<Issue *> &issues);

    // SearchInteractorOutputProtocol
    void didReceive(const QList<Issue *> &issues, SearchResponseOrigin origin) override;
    void didFail(const ZuvoDataKitError &error, SearchResponseOrigin origin) override;
    void issueDidDelete(Issue *issue) override;
    void deleteDidFail(const ZuvoDataKitError &error) override;

private:
    void start();
    void rebuild(const IssueOutlineFilters &filters);
    IssueOutlineFilters filtersOfDelegate() const;
    void answerDidCome(SearchResponseOrigin origin);
    SearchResultsState currentState() const;
    void setState(SearchResultsState state);

    SettingReader m_settings;
    QPointer<QObject> m_viewControllerObject;
    SearchViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<SearchInteractorInputProtocol> m_interactor;
    std::weak_ptr<IssueOutlinePresenterDelegate> m_delegate;
    std::weak_ptr<SearchPresenterDelegate> m_searchDelegate;
    std::unique_ptr<IssueOutlineModel> m_results;
    // The origins that have answered the current search, successfully or not.
    QSet<SearchResponseOrigin> m_originReceived;
    bool m_searching = false;
    // The text of the last search from the window's field.
    QString m_searchText;
    // The failure of the current search, while nothing was found.
    std::optional<ZuvoDataKitError> m_failure;
    SearchResultsState m_state = SearchResultsState::empty;
    // The showing of the current search, and those of the deletions.
    LoaderShowings<IssueOutlinePresenterDelegate> m_searchLoader;
    LoaderShowings<IssueOutlinePresenterDelegate> m_deleteLoaders;
};
