#pragma once

#include "IssueCollections/Views/IssueOutlineDataSource.h"
#include "UI/DoubleClickSeries.h"
#include "UI/ItemViewActivation.h"
#include "UI/ItemViewDrops.h"
#include "UI/WeakDelegate.h"

#include <QPointer>
#include <QSet>
#include <QTreeView>

#include <optional>

class Issue;
class IssueOutlineDelegate;
class IssueOutlineModel;

// An outline of issues in sections: group rows across the whole width with their
// disclosure arrow, issue rows below them (and subtasks below their issue), painted by one
// delegate from the data source, never a widget per row. Group rows and the inline
// new-issue row cannot be selected. It remembers which sections the user folded (by
// name, since every fetch makes its sections anew) and which issues the user unfolded,
// and keeps that through every change of its rows; a section it has not seen folded shows
// unfolded. Drags of issue rows and drops into sections go through the drag delegate: a
// drop lands between two issues of a section (above or below the issue under the pointer)
// or, on a group row, at the section's end; not at the top level, nor among subtasks.
class IssueOutlineView final : public ItemViewDrops::DropView<QTreeView>, public ItemViewActivation
{
    Q_OBJECT

public:
    static constexpr int indentationPerLevel = 15;

    explicit IssueOutlineView(IssueOutlineDataSource *dataSource, QWidget *parent = nullptr);
    ~IssueOutlineView() override;

    WeakDelegate<IssueOutlineDragDelegate> dragDelegate;

    IssueOutlineDelegate *outlineDelegate() const { return m_delegate; }
    // A line under every row (the issue lists' and the search's); the backlog draws none.
    void setDrawsRowLines(bool draws) { m_drawsRowLines = draws; }
    bool drawsRowLines() const { return m_drawsRowLines; }
    void setOutlineModel(IssueOutlineModel *model);
    IssueOutlineModel *outlineModel() const;

    // The remembered folds.
    const QSet<QString> &collapsedSections() const { return m_collapsedSections; }
    const QSet<qint64> &expandedIssues() const { return m_expandedIssues; }
    void forgetExpansion();
    // Unfolds and folds the rows as remembered.
    void applyExpansion();
    void collapseAllSections();
    void expandAllSections();

    // Shows the rows as they are, with the remembered folds; keeps the selection (or
    // selects `selecting`) and the scroll position (or scrolls to `revealing`).
    void reload(Issue *selecting, Issue *revealing);
    Issue *selectedIssue() const;
    // What a double click on a row does, and a screen reader's default action: an issue
    // opens, a group folds or unfolds.
    void activateItem(const QModelIndex &index) override;
    QList<Issue *> selectedIssues() const;
    // Selects the issue's row alone; nothing changes when it has none.
    void selectIssue(Issue *issue);
    QModelIndex indexOf(Issue *issue) const;

    // Where data dropped at the viewport point would land: the section's row and the
    // position in it (negative: its end), or none.
    struct DropTarget
    {
        int section = -1;
        int childIndex = -1;
        // The line drawn while the drag hovers (a group row shows its whole row).
        QRect indicator;
    };
    std::optional<DropTarget> dropTarget(const QPoint &viewportPosition) const;
    // The steps of a drag, as the drag events take them (the source is the widget the drag
    // started in, null for another program's).
    QMimeData *dragData() override;
    bool dragMoveTo(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) override;
    bool dropAt(const QMimeData *data, const QObject *source, const QPoint &viewportPosition) override;
    const std::optional<QRect> &dropIndicator() const { return m_dropIndicator; }

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void clearDropIndicator() override { setDropIndicator(std::nullopt); }
public:
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

protected:

private:
    void reselectDropped();
    void reselect(const QList<Issue *> &issues, Issue *current);
    void rowWasExpanded(const QModelIndex &index);
    void rowWasCollapsed(const QModelIndex &index);
    void setDropIndicator(const std::optional<QRect> &indicator);
    void autoscroll(const QPoint &viewportPosition);
    int depth(const QModelIndex &index) const;

    IssueOutlineDataSource *m_dataSource;
    IssueOutlineDelegate *m_delegate;
    QPointer<IssueOutlineModel> m_model;
    QSet<QString> m_collapsedSections;
    QSet<qint64> m_expandedIssues;
    bool m_applying = false;
    bool m_drawsRowLines = true;
    std::optional<QRect> m_dropIndicator;
    std::optional<QPoint> m_dragStart;
    DoubleClickSeries m_clicks;
    // Dropped issues to select again once they stand in their new section.
    QList<Issue *> m_reselect;
    bool m_rowsChanging = false;
};
