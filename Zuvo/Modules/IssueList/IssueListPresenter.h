#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/IssueOutlineFilters.h"
#include "IssueCollections/IssueOutlinePresenter.h"
#include "IssueCollections/IssueOutlineSections.h"
#include "IssueCollections/LoaderShowings.h"
#include "IssueCollections/SortByMenuItem.h"
#include "Modules/IssueList/IssueListPresenterProtocol.h"
#include "Modules/IssueList/IssueListProtocols.h"
#include "Persistence/FetchRequest.h"

#include <QMetaObject>
#include <QModelIndex>
#include <QPointer>

#include <functional>
#include <memory>

class IssueOutlineModel;
class IssueTableCellViewModel;

// The central view's services, as a list reaches the window through it: the same as a
// backlog's (the sort and group choices, the quick-filter bar's selection and text, the
// loader, the issue selection, the notices of deleted and moved issues).
using IssueListPresenterDelegate = IssueOutlinePresenterDelegate;

// The presenter of a saved issue list: every issue of the store that the list's stored
// query matches, in sections by the window's group choice (by default by sprint, newest
// first) and the window's sort order (by default by rank), with the subtasks of each issue
// under it, narrowed by the quick-filter bar's text, sprints, assignees and quick filters.
// Issues being created are never shown. A list or quick filter whose query does not read is
// left out (and logged) rather than failing the fetch; without a signed-in user, conditions
// on the user match nobody and the others still apply. Its rows follow the store.
//
// It also carries the rows' actions: selection, opening in a window of its own, deleting
// after a confirmation and moving to a sprint, with the window's loader shown once for
// every request and hidden once for every answer. Main thread only.
class IssueListPresenter final : public IssueListPresenterProtocol,
                                 public IssueOutlinePresenter,
                                 public IssueListInteractorOutputProtocol,
                                 public std::enable_shared_from_this<IssueListPresenter>
{
public:
    using SettingReader = IssueOutlineSections::SettingReader;

    explicit IssueListPresenter(SettingReader settings = settingsReader());
    ~IssueListPresenter() override;

    static SettingReader settingsReader();
    // The fetch of a list: its stored query, the bar's filters, and no issue being created.
    static FetchRequest request(IssueList *issueList, const SortDescriptor &sort, const SortDescriptor &group,
        const IssueOutlineFilters &filters);
    // Every subtask, in the sort's order: the rows under the issues.
    static FetchRequest subtaskRequest(const SortDescriptor &sort);

    // The view controller is used while it exists.
    void setViewController(IssueListViewControllerProtocol *viewController, QObject *object);
    IssueListViewControllerProtocol *view() const;
    void setInteractor(std::shared_ptr<IssueListInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<IssueListInteractorInputProtocol> &interactor() const { return m_interactor; }

    // IssueListPresenterProtocol
    QObject *viewController() const override { return m_viewControllerObject; }
    void setDelegate(const std::weak_ptr<IssueListPresenterDelegate> &delegate) override { m_delegate = delegate; }
    // Another list than the one shown starts with no row selected.
    void load(IssueList *issueList) override;
    void reloadData(Issue *selectedIssue) override;
    // A change of grouping unfolds every section again.
    void changeSorting(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override;
    void applyFilters(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &filterText) override;

    IssueList *issueList() const { return m_issueList; }
    // The outline's rows; null before a list is loaded.
    IssueOutlineModel *results() const override { return m_results.get(); }

    User *currentUser() const;
    // The sort and group in force: the window's, else rank ascending and sprint.
    SortByMenuItem sortItem() const;
    GroupByMenuItem groupItem() const override;

    // IssueOutlinePresenter
    ManagedObjectContext *outlineContext() const override;
    std::shared_ptr<IssueOutlinePresenterDelegate> outlineDelegate() const override { return m_delegate.lock(); }
    std::shared_ptr<IssueTableCellViewModel> rowViewModel(const QModelIndex &index) const override;
    void didSelect(Issue *issue) override;
    void didDoubleClick(Issue *issue) override;

    // The active and future sprints of the store, the targets of a move.
    std::optional<QList<Sprint *>> moveTargets() const;

    // Asks first, with the issues' keys; nothing without issues.
    void confirmDelete(const QList<Issue *> &issues);
    void deleteIssues(const QList<Issue *> &issues);
    void moveToSprint(const QList<Issue *> &issues, qint64 sprintId);

    // IssueListInteractorOutputProtocol
    void didDelete(Issue *issue) override;
    void didMoveToSprint(const QList<Issue *> &issues) override;
    void didFail(const ZuvoDataKitError &error) override;

private:
    void rebuild(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy, const std::optional<QString> &text,
        const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees);
    void updateShowIssues();

    SettingReader m_settings;
    QPointer<QObject> m_viewControllerObject;
    IssueListViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<IssueListInteractorInputProtocol> m_interactor;
    std::weak_ptr<IssueListPresenterDelegate> m_delegate;
    IssueList *m_issueList = nullptr;
    std::unique_ptr<IssueOutlineModel> m_results;
    QMetaObject::Connection m_contentConnection;
    LoaderShowings<IssueListPresenterDelegate> m_loaders;
};
