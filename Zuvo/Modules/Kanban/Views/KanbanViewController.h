#pragma once

#include "Modules/Kanban/KanbanAutoscrollTarget.h"
#include "Modules/Kanban/KanbanViewControllerProtocol.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class KanbanAutoscroller;
class KanbanView;
class NotRezisableSplitViewController;
class QVariantAnimation;

// The board's view controller: the column modules' view controllers side by side in a
// split view whose dividers cannot be dragged, inside the board's horizontal scroll view.
// The row is kept as wide as its expanded columns (300 each) whenever a column comes,
// goes, collapses or expands and whenever the board is resized; a collapse or an
// expansion is animated. While a card is dragged near the left or right edge the board
// scrolls sideways (KanbanAutoscroller).
class KanbanViewController final : public QWidget,
                                   public KanbanViewControllerProtocol,
                                   public KanbanAutoscrollTarget
{
    Q_OBJECT

public:
    static constexpr int collapseMilliseconds = 200;

    explicit KanbanViewController(QWidget *parent = nullptr);
    ~KanbanViewController() override;

    void setPresenter(const std::weak_ptr<KanbanPresenterProtocol> &presenter) override
    {
        m_presenter = presenter;
    }
    KanbanView *rootView() const { return m_view; }
    NotRezisableSplitViewController *splitViewController() const { return m_splitViewController; }
    KanbanAutoscroller *autoscroller() const { return m_autoscroller; }
    // The column view controller of a slot.
    QWidget *column(int index) const;

    void addColumn(QObject *columnViewController) override;
    void removeAllColumns() override;
    int columnCount() const override { return int(m_items.size()); }
    void collapseColumn(int index) override { setColumn(index, true); }
    void expandColumn(int index) override { setColumn(index, false); }
    bool isColumnCollapsed(int index) const override;
    void scrollColumnToVisible(int index) override;
    // The slot whose column holds the selected cards, or -1.
    int selectedColumn() const;
    void setColumn(int index, bool collapsed);
    // The width the expanded columns need: 300 each; collapsed columns add nothing.
    int neededWidth() const;
    // Gives the document the width of its columns as they stand (a column collapsing or
    // expanding counts with its width of the moment) and the dividers between them.
    void windowResize();

    void autoscroll(const QPoint &draggingLocation) override;
    void stopAutoscroll() override;

    void handle(const ZuvoDataKitError &error) override;

    qreal visibleWidth() const override;
    qreal scrollOffset() const override;
    qreal maximumScrollOffset() const override;
    void setScrollOffset(qreal offset) override;

private:
    // A narrower board (the detail pane opened beside it) keeps the column of the selection
    // in view when it was.
    void boardDidResize(int oldWidth);

    struct Item
    {
        QPointer<QWidget> viewController;
        bool isCollapsed = false;
        QPointer<QVariantAnimation> animation;
    };

    std::weak_ptr<KanbanPresenterProtocol> m_presenter;
    KanbanView *m_view;
    NotRezisableSplitViewController *m_splitViewController;
    KanbanAutoscroller *m_autoscroller;
    QList<Item> m_items;
};
