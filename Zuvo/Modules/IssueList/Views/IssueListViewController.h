#pragma once

#include "Modules/Backlog/Views/IssueOutlineDataSource.h"
#include "Modules/IssueList/IssueListProtocols.h"
#include "Modules/KanbanColumn/Views/IssueCardImageLoader.h"

#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>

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
class IssueListViewController final : public QWidget,
                                      public IssueListViewControllerProtocol,
                                      public IssueOutlineDataSource
{
    Q_OBJECT

public:
    explicit IssueListViewController(QWidget *parent = nullptr);
    ~IssueListViewController() override;

    void setPresenter(const std::weak_ptr<IssueListPresenter> &presenter) { m_presenter = presenter; }
    std::shared_ptr<IssueListPresenter> presenter() const { return m_presenter.lock(); }
    void setImageLoader(IssueCardImageLoader *images);

    IssueListView *rootView() const { return m_view; }
    IssueOutlineView *outlineView() const;

    // The rows the context menu acts on: the selection when the clicked row is in it,
    // else the clicked row alone.
    QList<Issue *> clickedItems() const;
    void setClickedIndex(const QModelIndex &index) { m_clickedIndex = index; }
    QMenu *contextMenu();
    void menuNeedsUpdate(QMenu *menu);
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }

    // IssueListViewControllerProtocol
    void bind(IssueOutlineModel *model) override;
    void reloadData(Issue *selecting) override;
    void showIssues(bool show) override;
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override;
    void deselectAll() override;
    void expandAllSections() override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void handle(const ZuvoDataKitError &error) override;

    // IssueOutlineDataSource
    RowKind rowKind(const QModelIndex &index) const override;
    std::shared_ptr<IssueTableCellViewModel> issueViewModel(const QModelIndex &index) const override;
    Group group(const QModelIndex &index) const override;
    IssueCardImageLoader *imageLoader() const override { return m_images; }
    QMenu *menu(const QModelIndex &index) override;
    void didDoubleClick(const QModelIndex &index) override;

private:
    void selectionDidChange();
    void settingDidChange(const QString &key);

    std::weak_ptr<IssueListPresenter> m_presenter;
    IssueListView *m_view;
    QPointer<IssueCardImageLoader> m_images;
    QPointer<QMenu> m_contextMenu;
    QPointer<QMessageBox> m_deleteConfirmation;
    QPersistentModelIndex m_clickedIndex;
};
