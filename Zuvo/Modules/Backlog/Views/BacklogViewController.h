#pragma once

#include "IssueCollections/Views/IssueOutlineViewController.h"
#include "Modules/Backlog/BacklogProtocols.h"

#include <memory>

class BacklogPresenter;
class BacklogView;
class IssueOutlineView;
class QMenu;

// The view part of a backlog: its view, whose outline shows the presenter's rows with a
// row painted per issue and per section (as every outline screen's). Its own: the inline
// new-issue row, the add buttons of the section headers, the context menu's choices (move
// to a sprint, move to the board, delete) and the drags and drops.
class BacklogViewController final : public IssueOutlineViewController,
                                    public BacklogViewControllerProtocol,
                                    public IssueOutlineDragDelegate
{
    Q_OBJECT

public:
    explicit BacklogViewController(QWidget *parent = nullptr);
    ~BacklogViewController() override;

    // The presenter owns the module; the view controller holds it weakly.
    void setPresenter(const std::weak_ptr<BacklogPresenter> &presenter) { m_presenter = presenter; }
    std::shared_ptr<BacklogPresenter> presenter() const { return m_presenter.lock(); }

    BacklogView *rootView() const { return m_view; }
    IssueOutlineView *outlineView() const override;
    std::shared_ptr<IssueOutlinePresenter> outlinePresenter() const override;

    // The context menu's items for the clicked rows.
    void menuNeedsUpdate(QMenu *menu) override;

    // BacklogViewControllerProtocol
    void bind(IssueOutlineModel *model) override;
    void forgetExpansion() override;
    void setHasContent(bool hasContent) override;
    void reloadData(Issue *selecting, Issue *revealing) override;
    Issue *selectedItem() const override;
    void reloadItem(Issue *issue) override;
    void select(Issue *issue) override;
    void deselectAll() override;
    void collapseAll() override;
    void expandAll() override;
    void noteHeightOfRows() override;
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override;
    void showAlert(const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void handle(const ZuvoDataKitError &error) override;

    // IssueOutlineDataSource
    qreal newIssueRowHeight() const override;
    void didClickAddIssue(const QModelIndex &index) override;

    // IssueOutlineDragDelegate
    QMimeData *dragData(const QModelIndexList &rows) override;
    bool validateDrop(const QMimeData *data, const QObject *source, int section) override;
    bool acceptDrop(const QMimeData *data, const QObject *source, int section, int childIndex) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void displayOptionsDidChange() override { reloadItem(nullptr); }
    void placeNewIssueRow();
    // The inline row takes its height for the outline's width again, when that changed.
    void measureNewIssueRowAgain();

    std::weak_ptr<BacklogPresenter> m_presenter;
    BacklogView *m_view;
    // The row that holds the inline new-issue row, while one does.
    QPersistentModelIndex m_newIssueRowIndex;
};
