#pragma once

#include "IssueCollections/Views/IssueOutlineViewController.h"
#include "Modules/IssueList/IssueListProtocols.h"

#include <memory>

class IssueListPresenter;
class IssueListView;
class IssueOutlineView;
class QMenu;

// The view part of an issue list: its outline shows the presenter's rows (a group row per
// section, a row per issue and, one step further right, per subtask), painted from the
// presenter's view models, titles and badges. It hands the presenter selections and double
// clicks and the context menu's choices (move to an active or future sprint, delete after
// a confirmation), and draws the rows anew when a display option of the preferences
// changes, keeping the selection and the scroll position.
class IssueListViewController final : public IssueOutlineViewController, public IssueListViewControllerProtocol
{
    Q_OBJECT

public:
    explicit IssueListViewController(QWidget *parent = nullptr);
    ~IssueListViewController() override;

    void setPresenter(const std::weak_ptr<IssueListPresenter> &presenter) { m_presenter = presenter; }
    std::shared_ptr<IssueListPresenter> presenter() const { return m_presenter.lock(); }

    IssueListView *rootView() const { return m_view; }
    IssueOutlineView *outlineView() const override;
    std::shared_ptr<IssueOutlinePresenter> outlinePresenter() const override;

    // The context menu's items for the clicked rows.
    void menuNeedsUpdate(QMenu *menu) override;

    // IssueListViewControllerProtocol
    void bind(IssueOutlineModel *model) override;
    void reloadData(Issue *selecting) override;
    void showIssues(bool show) override;
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override;
    void deselectAll() override;
    void expandAllSections() override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void handle(const ZuvoDataKitError &error) override;

private:
    void displayOptionsDidChange() override { reloadData(nullptr); }

    std::weak_ptr<IssueListPresenter> m_presenter;
    IssueListView *m_view;
};
