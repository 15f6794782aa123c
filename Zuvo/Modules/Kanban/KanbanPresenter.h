#pragma once

#include "Modules/Kanban/KanbanPresenterProtocol.h"
#include "Modules/Kanban/KanbanProtocols.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class KanbanMainWindowPresenterProtocol;
class KanbanPresenterDelegate;
class KanbanViewControllerProtocol;
class QuickFilter;

// The board presenter: one column module per column of the shown board, in the columns'
// order, side by side in the view controller, each collapsed or expanded as its column
// says. As every column presenter's delegate it keeps the card selection to one column,
// hands the left and right arrows to the neighbouring columns, finds the column a dropped
// card came from, and passes the columns' requests up to the central view and the window
// (weak links; a step whose link is gone is skipped). Main thread only.
class KanbanPresenter final : public KanbanPresenterProtocol,
                              public KanbanInteractorOutputProtocol,
                              public KanbanColumnPresenterDelegate,
                              public std::enable_shared_from_this<KanbanPresenter>
{
public:
    KanbanPresenter();
    ~KanbanPresenter() override;

    // Held while it exists (its widget is owned by the window it is shown in).
    void setViewController(KanbanViewControllerProtocol *viewController, QObject *object);
    KanbanViewControllerProtocol *viewControllerProtocol() const;
    void setInteractor(std::shared_ptr<KanbanInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<KanbanWireframeProtocol> wireframe)
    {
        m_wireframe = std::move(wireframe);
    }
    void setDelegate(const std::weak_ptr<KanbanPresenterDelegate> &delegate) override
    {
        m_delegate = delegate;
    }

    Board *board() const { return m_board; }
    // In the columns' order; entry i is the view controller's slot i.
    const QList<std::shared_ptr<KanbanColumnPresenterProtocol>> &columnPresenters() const
    {
        return m_columnPresenters;
    }

    QObject *viewController() const override;
    void show(Board *board) override;
    void reloadColumns() override;
    void refreshColumns() override;
    void sortColumns(const SortDescriptor &sort) override;
    void filterColumns(const std::optional<QStringList> &assignees) override;
    void select(Issue *issue) override;
    void deselectAllIssues() override;
    void reassignColumns(Issue *issue) override;
    bool setColumnCollapsed(Column *column, bool collapsed) override;

    // Clears the selection of every column but the one of the given presenter (all of
    // them without one).
    void deselectIssues(KanbanColumnPresenterProtocol *exceptIn);
    // Whether the columns shown are not those of the board.
    bool columnsDiffer(const QList<Column *> &columns) const;
    // Rebuilds every column module when the columns differ, in the columns' order.
    void buildColumnModules(Board *board, const QList<Column *> &columns);
    // The quick filters selected in the window's title bar; none without one.
    QList<QuickFilter *> selectedQuickFilters() const;

    // KanbanColumnPresenterDelegate: the window and the synchronisation are the central
    // view's.
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override;
    void syncShownBoardOrProject() override;
    void moveSelectionLeftOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) override;
    void moveSelectionRightOf(KanbanColumnPresenterProtocol *columnPresenter, int visibleRow) override;
    void reloadBacklogAndIssueDetails(const QList<Issue *> &issues) override;
    void stopAutoscroll() override;
    void columnPresenterDidSelectIssues(
        KanbanColumnPresenterProtocol *columnPresenter, const QList<Issue *> &issues) override;
    void columnDidClickOutsideRows() override;
    bool columnPresenterHandlesKeyDown(KanbanColumnPresenterProtocol *columnPresenter, int key) override;
    void columnPresenterDidAcceptDrop(
        KanbanColumnPresenterProtocol *columnPresenter, const QList<Issue *> &issues, int row) override;
    void openIssueInNewWindow(Issue *issue) override;
    void autoscroll(const QPoint &draggingLocation) override;
    void dragDidBegin() override;
    void dragDidEnd() override;
    bool isDragUnderWay() const { return m_dragUnderWay; }

private:
    // The position of the presenter's column among the column presenters, or none.
    std::optional<int> positionOf(const KanbanColumnPresenterProtocol *columnPresenter) const;
    void applyCollapsedStates();
    // The card at that position among the visible rows of the column at that place, in view.
    void selectIssue(int column, int visibleRow);
    void clearSelection(KanbanColumnPresenterProtocol *columnPresenter);

    QPointer<QObject> m_viewControllerObject;
    KanbanViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<KanbanInteractorInputProtocol> m_interactor;
    std::shared_ptr<KanbanWireframeProtocol> m_wireframe;
    std::weak_ptr<KanbanPresenterDelegate> m_delegate;
    QList<std::shared_ptr<KanbanColumnPresenterProtocol>> m_columnPresenters;
    Board *m_board = nullptr;
    bool m_dragUnderWay = false;
};
