#pragma once

#include "IssueCollections/Views/IssueOutlineViewController.h"
#include "Modules/Search/SearchProtocols.h"

#include <memory>

class IssueOutlineView;
class QMenu;
class SearchPresenter;
class SearchView;

// The view part of the search: it runs the query editor's query (the search button) or
// keeps it as an issue list (the "..." menu), shows or hides the editor, shows the
// presenter's rows in the outline (a group row per section, a row per issue and, one step
// further right, per subtask) or the spinner or text of the presenter's state, and hands
// the presenter selections, double clicks and the context menu's deletions. A change of a
// display option of the preferences draws the rows anew.
class SearchViewController final : public IssueOutlineViewController, public SearchViewControllerProtocol
{
    Q_OBJECT

public:
    explicit SearchViewController(QWidget *parent = nullptr);
    ~SearchViewController() override;

    void setPresenter(const std::weak_ptr<SearchPresenter> &presenter) { m_presenter = presenter; }
    std::shared_ptr<SearchPresenter> presenter() const { return m_presenter.lock(); }

    SearchView *rootView() const { return m_view; }
    IssueOutlineView *outlineView() const override;
    std::shared_ptr<IssueOutlinePresenter> outlinePresenter() const override;

    // The query editor's stored query text; empty without a condition.
    QString editorQuery() const;
    void searchAction();
    void createNewListFromSearch();
    void disclosePredicateEditorAction();
    // The menu of the "..." button, made anew for each press.
    QMenu *makeSaveAsListMenu();

    // SearchViewControllerProtocol
    void bind(IssueOutlineModel *model) override;
    void setLoading(SearchResultsState state, const QString &message = QString()) override;
    void reloadResults() override;
    void focusResults() override;
    void showSearchText(const QString &text) override;
    void showDeleteAlert(const QString &text, const QList<Issue *> &issues) override;
    void handle(const ZuvoDataKitError &error) override;

private:
    // The context menu's one item: delete.
    void menuNeedsUpdate(QMenu *menu) override;
    void displayOptionsDidChange() override { reloadResults(); }
    void predicateDidChange();

    std::weak_ptr<SearchPresenter> m_presenter;
    SearchView *m_view;
};
