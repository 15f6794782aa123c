#pragma once

#include "Modules/KanbanColumn/Views/KanbanColumnTableViewDragDelegate.h"
#include "UI/ItemViewActivation.h"
#include "UI/ItemViewDrops.h"
#include "UI/TableViewEditing.h"
#include "UI/WeakDelegate.h"

#include <functional>
#include <optional>

class QDrag;

// A board column's table of cards: the shared editable list, with drags of cards out of
// it and drops onto it handed to its drag delegate. A drop lands above a row (between two
// cards, or after the last one); the line where it would land is drawn while it hovers.
// The cards are measured as they come near the visible part (by its card delegate), and
// the rows are laid out again, the first row in view staying in place, when one of them is
// not as high as it was counted. A screen reader hears each card's key and summary, and what
// else it shows, from the model's accessible texts.
class KanbanColumnTableView final : public ItemViewDrops::DropView<TableViewEditing>, public ItemViewActivation
{
    Q_OBJECT

public:
    explicit KanbanColumnTableView(QWidget *parent = nullptr);

    WeakDelegate<KanbanColumnTableViewDragDelegate> dragDelegate;

    // The row above which a drop at the viewport point lands, and whether it is on the
    // card there (the middle half of a card) or between cards.
    QPair<int, KanbanColumnTableViewDragDelegate::DropOperation> dropRow(
        const QPoint &viewportPosition) const;
    // The row a drop line is drawn above, or -1.
    int dropIndicatorRow() const { return m_dropIndicatorRow; }

    // The steps of a drag, as the drag events take them: the data of a drag of the
    // selected rows (none when nothing is dragged); a move over the table at a viewport
    // point, which answers whether a drop there would be taken; and the drop. The source is
    // the widget the drag started in, null for another program's.
    QMimeData *dragData() override;
    bool dragMoveTo(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) override;
    bool dropAt(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) override;

    // Carries a drag of cards out: QDrag::exec unless another runner is set. The offscreen
    // platform ends every drag at once, so tests set one that moves the drag and drops it
    // as a person would; an empty runner restores the default.
    using DragRunner = std::function<Qt::DropAction(QDrag *)>;
    static void setDragRunner(DragRunner runner);

    // A screen reader's default action on a card: it opens as on a double click.
    void activateItem(const QModelIndex &index) override;

signals:
    // A drag of cards out of the table has begun.
    void dragStarted();
    // A card is to open, as on a double click.
    void rowActivated(int row);

public:
    void doItemsLayout() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The rows whose rectangles reach into the band of the viewport's coordinates.
    QList<int> rowsBetween(int top, int bottom) const;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void clearDropIndicator() override { setDropIndicatorRow(-1); }
    void paintEvent(QPaintEvent *event) override;

private:
    void setDropIndicatorRow(int row);
    // Measures the cards from a viewport above the visible part to two below it, once one
    // in view is not measured, and lays the rows out again when that changed a height.
    void measureRowsInView();

    int m_dropIndicatorRow = -1;
    bool m_measuring = false;
    std::optional<QPoint> m_dragStart;
};
