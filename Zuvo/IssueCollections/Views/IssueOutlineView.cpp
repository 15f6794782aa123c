/*
 * Shows issues as a tree of sections, issues and subtasks, and keeps folds, selection and scroll
 * position steady while the rows change underneath. A model set by setOutlineModel reports
 * inserted, reset and rearranged rows, and each report runs applyExpansion and then
 * reselectDropped. Two flags guard this: m_applying keeps folds made by the code out of the
 * remembered sets, and m_rowsChanging turns scrollTo off. Painting starts from the data source's
 * row kind, with the delegate drawing only the content. In a drag, dragMoveTo checks the target
 * and shows the indicator, then dropAt hands the data to the drag delegate and notes which issues
 * to select again.
 */
#include "IssueCollections/Views/IssueOutlineView.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/Views/IssueOutlineDelegate.h"
#include "Model/Issue.h"
#include "UI/Appearance.h"
#include "UI/ItemViewAccessible.h"
#include "UI/ItemViewDrops.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>

using RowKind = IssueOutlineDataSource::RowKind;

// The delegate is a child of the view and reads the same data source, which the view holds as a
// plain pointer and does not delete.
IssueOutlineView::IssueOutlineView(IssueOutlineDataSource *dataSource, QWidget *parent)
    : DropView(parent)
    , m_dataSource(dataSource)
    , m_delegate(new IssueOutlineDelegate(dataSource, this))
{
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    // Rows may differ in height, so the tree has to ask for the height of each one instead of
    // taking the first row's for all.
    setUniformRowHeights(false);
    setRootIsDecorated(true);
    setIndentation(indentationPerLevel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // activateItem folds and unfolds groups on a double click; with Qt's own handling on as well,
    // one double click would toggle a group twice.
    setExpandsOnDoubleClick(false);
    setItemsExpandable(true);
    setAnimated(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling is per pixel, so this step is 20 pixels, not 20 rows.
    verticalScrollBar()->setSingleStep(20);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the delegate would get no
    // hover position.
    setMouseTracking(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    // Qt's indicator stays off because paintEvent draws m_dropIndicator itself.
    setDropIndicatorShown(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // These two signals fire for clicks, keys and code alike, so the slots check m_applying to
    // leave out what applyExpansion does.
    connect(this, &QTreeView::expanded, this, &IssueOutlineView::rowWasExpanded);
    connect(this, &QTreeView::collapsed, this, &IssueOutlineView::rowWasCollapsed);
    ItemViewAccessible::install();
}

IssueOutlineView::~IssueOutlineView() = default;

void IssueOutlineView::setOutlineModel(IssueOutlineModel *model)
{
    // New rows for the same outline (the filters, the sort or the sprints of the bar
    // changed, as after every synchronisation) keep the selected issues that they hold.
    const QList<Issue *> selected = m_model ? selectedIssues() : QList<Issue *>();
    // Both are taken as issues, not indexes, and before m_model changes: an index belongs to the
    // old model, while an issue can be looked up in the new one.
    Issue *current = m_model ? selectedIssue() : nullptr;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    // Before the selection model hears of a removal (it moves the current row off a row
    // that goes, and the outline would scroll to the new one): a change of the rows never
    // scrolls the outline.
    if (model) {
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { m_rowsChanging = true; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_rowsChanging = false; });
    }
    // Qt gives the view a fresh, empty selection model here, which is why the selection has to be
    // put back at the end.
    setModel(model);
    if (!model)
        return;
    // New rows, and rows that moved, show as remembered; dropped issues that moved to
    // another section are selected again there.
    const auto apply = [this] {
        applyExpansion();
        reselectDropped();
    };
    // Connected after setModel, so the tree's own slots for these signals run first and the new
    // rows are known to it when folds are applied.
    connect(model, &QAbstractItemModel::rowsInserted, this, apply);
    connect(model, &QAbstractItemModel::modelReset, this, apply);
    connect(model, &QAbstractItemModel::layoutChanged, this, apply);
    // Setting a model emits none of the three signals above, so the first pass is made by hand.
    applyExpansion();
    reselect(selected, current);
}

// Selects again those of the given issues that have a row now. Issues without a row are passed
// over, and if none has one the selection stays untouched. The current row is set separately from
// the selection, so the keyboard goes on from the same issue.
void IssueOutlineView::reselect(const QList<Issue *> &issues, Issue *current)
{
    if (issues.isEmpty() || !selectionModel())
        return;
    QItemSelection selection;
    for (Issue *issue : issues) {
        if (const QModelIndex index = indexOf(issue); index.isValid())
            selection.select(index, index);
    }
    if (selection.isEmpty())
        return;
    // Selecting again scrolls nothing into view: the outline stays where it was.
    const QModelIndex currentIndex = indexOf(current);
    // The old value is put back instead of false, so that a call made while rows are being removed
    // does not switch scrolling on too early.
    const bool changing = m_rowsChanging;
    m_rowsChanging = true;
    // NoUpdate moves only the current row. Changing it makes the view call scrollTo, which the
    // flag turns into nothing.
    if (currentIndex.isValid())
        selectionModel()->setCurrentIndex(currentIndex, QItemSelectionModel::NoUpdate);
    m_rowsChanging = changing;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

IssueOutlineModel *IssueOutlineView::outlineModel() const
{
    return m_model;
}

// Counts the ancestors: 0 for a section, 1 for an issue, 2 for a subtask.
int IssueOutlineView::depth(const QModelIndex &index) const
{
    int levels = 0;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        ++levels;
    return levels;
}

// MARK: - Folds

void IssueOutlineView::rowWasExpanded(const QModelIndex &index)
{
    // Folds made by applyExpansion come from the remembered sets, so recording them again is
    // pointless and would change the sets while they are being read.
    if (!m_model || m_applying)
        return;
    // The two sets hold opposite things, each the exception to its default: sections start
    // unfolded, so the folded ones are kept by name; issues start folded, so the unfolded ones are
    // kept by id. Sections with equal names share one entry.
    if (m_model->isSection(index))
        m_collapsedSections.remove(m_model->sectionNameAt(index.row()));
    else if (const Issue *issue = m_model->issueAt(index))
        m_expandedIssues.insert(issue->id());
}

void IssueOutlineView::rowWasCollapsed(const QModelIndex &index)
{
    if (!m_model || m_applying)
        return;
    if (m_model->isSection(index))
        m_collapsedSections.insert(m_model->sectionNameAt(index.row()));
    else if (const Issue *issue = m_model->issueAt(index))
        m_expandedIssues.remove(issue->id());
}

// Clears only the memory; the rows on screen stay as they are until applyExpansion runs.
void IssueOutlineView::forgetExpansion()
{
    m_collapsedSections.clear();
    m_expandedIssues.clear();
}

// Brings the tree in line with the two sets: a section is open unless its name is in
// m_collapsedSections, an issue is closed unless its id is in m_expandedIssues. Only rows whose
// state differs are touched.
void IssueOutlineView::applyExpansion()
{
    if (!m_model)
        return;
    m_applying = true;
    const int sections = m_model->sectionCount();
    for (int section = 0; section < sections; ++section) {
        const QModelIndex sectionIndex = m_model->index(section, 0);
        const bool unfolded = !m_collapsedSections.contains(m_model->sectionNameAt(section));
        if (isExpanded(sectionIndex) != unfolded)
            setExpanded(sectionIndex, unfolded);
        // Saves a pass over the issue rows while no issue is remembered as unfolded.
        if (m_expandedIssues.isEmpty())
            continue;
        const int rows = m_model->rowCount(sectionIndex);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex issueIndex = m_model->index(row, 0, sectionIndex);
            const Issue *issue = m_model->issueAt(issueIndex);
            // An issue that has lost its subtasks is not opened, but its id stays in the set, so
            // it opens again if subtasks come back.
            const bool open = issue && m_expandedIssues.contains(issue->id()) && m_model->hasChildren(issueIndex);
            if (isExpanded(issueIndex) != open)
                setExpanded(issueIndex, open);
        }
    }
    m_applying = false;
}

// Runs with m_applying off, so the sections folded here are remembered as if the user had folded
// them, and later row changes keep them folded.
void IssueOutlineView::collapseAllSections()
{
    if (!m_model)
        return;
    for (int section = 0; section < m_model->sectionCount(); ++section)
        collapse(m_model->index(section, 0));
}

// The counterpart of collapseAllSections: each section that opens is taken out of the remembered
// folds by rowWasExpanded.
void IssueOutlineView::expandAllSections()
{
    if (!m_model)
        return;
    for (int section = 0; section < m_model->sectionCount(); ++section)
        expand(m_model->index(section, 0));
}

// MARK: - Reload and selection

QModelIndex IssueOutlineView::indexOf(Issue *issue) const
{
    return m_model && issue ? m_model->indexOf(issue) : QModelIndex();
}

Issue *IssueOutlineView::selectedIssue() const
{
    const QModelIndex current = selectionModel() ? selectionModel()->currentIndex() : QModelIndex();
    // The current row counts only while it is selected; a Ctrl click can deselect a row and still
    // leave it current. Otherwise the topmost selected issue is the answer.
    if (m_model && current.isValid() && selectionModel()->isSelected(current))
        return m_model->issueAt(current);
    const QList<Issue *> selected = selectedIssues();
    return selected.isEmpty() ? nullptr : selected.first();
}

QList<Issue *> IssueOutlineView::selectedIssues() const
{
    QList<Issue *> issues;
    if (!m_model || !selectionModel())
        return issues;
    // The selection model lists rows in the order they were selected, not by position, hence the
    // sort by their top edge. Rows for which the model has no issue are left out below.
    QModelIndexList rows = selectionModel()->selectedRows();
    // In the order the outline shows them.
    std::sort(rows.begin(), rows.end(),
        [this](const QModelIndex &a, const QModelIndex &b) { return visualRect(a).top() < visualRect(b).top(); });
    for (const QModelIndex &index : std::as_const(rows)) {
        if (Issue *issue = m_model->issueAt(index))
            issues.append(issue);
    }
    return issues;
}

void IssueOutlineView::selectIssue(Issue *issue)
{
    const QModelIndex index = indexOf(issue);
    if (!index.isValid() || !selectionModel())
        return;
    // ClearAndSelect replaces the whole selection, and the row becomes current too, so
    // selectedIssue returns this issue afterwards.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void IssueOutlineView::reload(Issue *selecting, Issue *revealing)
{
    // Without an issue to select, every selected issue stays selected.
    const QList<Issue *> kept = selecting ? QList<Issue *>() : selectedIssues();
    Issue *current = selecting ? nullptr : selectedIssue();
    // Read before the folds are applied, since folding and unfolding change the height of the
    // content and may move the scroll bar.
    const int scroll = verticalScrollBar()->value();
    // The order matters: folds first, because they decide where rows lie, then the scroll
    // position, then the selection. When the selection is merely kept, reselect does not scroll,
    // so the position set here holds.
    applyExpansion();
    if (const QModelIndex reveal = indexOf(revealing); reveal.isValid())
        scrollTo(reveal, QAbstractItemView::EnsureVisible);
    else
        verticalScrollBar()->setValue(std::min(scroll, verticalScrollBar()->maximum()));
    if (selecting)
        selectIssue(selecting);
    else
        reselect(kept, current);
}

// MARK: - Painting

void IssueOutlineView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const RowKind kind = m_dataSource ? m_dataSource->rowKind(index) : RowKind::none;
    // The background covers the full width of the viewport from x = 0, including the indentation,
    // so a selected row is coloured under its arrow as well.
    const QRect row(0, option.rect.top(), viewport()->width(), option.rect.height());
    const QPalette &palette = option.palette;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    painter->save();
    if (kind == RowKind::group) {
        painter->fillRect(row, palette.color(QPalette::Window));
    } else {
        painter->fillRect(row,
            selected ? palette.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight)
                     : Appearance::color(Appearance::Color::issueBackground, palette));
    }
    if (m_drawsRowLines) {
        painter->setPen(Appearance::color(Appearance::Color::lightBorder, palette));
        painter->drawLine(row.bottomLeft(), row.bottomRight());
    }

    // The disclosure arrow, in the indentation before the row's content.
    const int level = depth(index) + (rootIsDecorated() ? 1 : 0);
    // With decorated roots a section has level 1, an issue 2 and a subtask 3, so at an indentation
    // of 15 their contents start at 15, 30 and 45.
    const int contentLeft = level * indentation();
    if (model() && model()->hasChildren(index)) {
        // The arrow sits in the last indentation step before the content. At an indentation of 15,
        // a section's centre is at 15 - 7.5 + 6 = 13.5 and an issue's at 30 - 7.5 + 2 = 24.5.
        const QPointF centre(contentLeft - indentation() / 2.0 + (kind == RowKind::group ? 6 : 2), row.center().y() + 0.5);
        QPainterPath arrow;
        // Points down when the row is open and to the right when it is folded.
        if (isExpanded(index)) {
            arrow.moveTo(centre + QPointF(-4, -2));
            arrow.lineTo(centre + QPointF(0, 2));
            arrow.lineTo(centre + QPointF(4, -2));
        } else {
            arrow.moveTo(centre + QPointF(-2, -4));
            arrow.lineTo(centre + QPointF(2, 0));
            arrow.lineTo(centre + QPointF(-2, 4));
        }
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor color = selected && kind != RowKind::group ? palette.color(QPalette::HighlightedText)
                                                                : Appearance::color(Appearance::Color::textSecondary, palette);
        painter->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(arrow);
    }
    // Undoes the pen and the antialiasing, so the delegate gets the painter as the tree handed it
    // over.
    painter->restore();

    QStyleOptionViewItem content = option;
    // The group title keeps its place whatever the level; issue rows step in by level.
    content.rect = kind == RowKind::group ? QRect(indentation(), row.top(), row.width() - indentation(), row.height())
                                          : QRect(contentLeft, row.top(), row.width() - contentLeft, row.height());
    // QTreeView::drawRow would set this state, but it is not called here, so the delegate learns
    // of the selection only through these lines.
    if (selected)
        content.state |= QStyle::State_Selected;
    else
        content.state &= ~QStyle::State_Selected;
    itemDelegate()->paint(painter, content, index);
}

void IssueOutlineView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const
{
    // drawRow paints the arrows, over the row's own background.
}

// NoUpdate makes a click or key on a group, the new-issue row or an unknown row leave the
// selection alone. An invalid index goes to Qt, so a plain click on empty space still clears the
// selection.
QItemSelectionModel::SelectionFlags IssueOutlineView::selectionCommand(
    const QModelIndex &index, const QEvent *event) const
{
    if (index.isValid() && m_dataSource) {
        const RowKind kind = m_dataSource->rowKind(index);
        if (kind == RowKind::group || kind == RowKind::newIssue || kind == RowKind::none)
            return QItemSelectionModel::NoUpdate;
    }
    return QTreeView::selectionCommand(index, event);
}

void IssueOutlineView::paintEvent(QPaintEvent *event)
{
    // The rows come first, so that the indicator lies on top of them.
    QTreeView::paintEvent(event);
    if (!m_dropIndicator)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor highlight = palette().color(QPalette::Active, QPalette::Highlight);
    // The height tells the two forms apart: dropTarget gives a group's full row, drawn as a frame,
    // or a rectangle of height 0, drawn as a line along its top edge. The frame is inset by 1 to
    // keep the pen of width 2 inside the row.
    if (m_dropIndicator->height() > 2) {
        painter.setPen(QPen(highlight, 2));
        painter.drawRoundedRect(QRectF(*m_dropIndicator).adjusted(1, 1, -1, -1), 4, 4);
    } else {
        painter.setPen(QPen(highlight, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(m_dropIndicator->topLeft(), m_dropIndicator->topRight());
    }
}

// MARK: - Mouse

void IssueOutlineView::mousePressEvent(QMouseEvent *event)
{
    // Noted for every button and before any return, because mouseDoubleClickEvent asks m_clicks
    // whether the double click began in this outline.
    m_clicks.notePress(event);
    // A right click opens the row's menu and leaves the selection as it is.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // A new press ends the wait for dropped issues; otherwise a later change of the rows would add
    // them to what the user is selecting now.
    m_reselect.clear();
    const QModelIndex index = indexAt(event->position().toPoint());
    m_dragStart = event->button() == Qt::LeftButton && m_dataSource && m_dataSource->rowKind(index) == RowKind::issue
        ? std::optional<QPoint>(event->position().toPoint())
        : std::nullopt;
    QTreeView::mousePressEvent(event);
}

void IssueOutlineView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    // The rows' model has no drag flags of its own: the outline starts the drag itself once
    // the pointer has moved far enough from an issue it was pressed on.
    if (m_dragStart && (event->buttons() & Qt::LeftButton)
        && (position - *m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first because startDrag does not return until the drag is over, and one press is
        // to start one drag.
        m_dragStart.reset();
        startDrag(Qt::MoveAction);
        return;
    }
    const QModelIndex index = indexAt(position);
    // The delegate reports whether the hover changed something to draw, which spares a repaint on
    // every move.
    if (m_delegate->setHoverPosition(index, visualRect(index), event->position()))
        viewport()->update();
    QTreeView::mouseMoveEvent(event);
}

void IssueOutlineView::mouseReleaseEvent(QMouseEvent *event)
{
    // A press released before the drag distance was reached is a plain click, and later moves must
    // not start a drag from it.
    m_dragStart.reset();
    QTreeView::mouseReleaseEvent(event);
}

void IssueOutlineView::leaveEvent(QEvent *event)
{
    // An invalid index and a point outside the viewport stand for no hover.
    if (m_delegate->setHoverPosition(QModelIndex(), QRect(), QPointF(-1, -1)))
        viewport()->update();
    QTreeView::leaveEvent(event);
}

void IssueOutlineView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Treated as a single press, so it selects a row or starts a drag but does not open an issue.
    // It goes through this class's mousePressEvent and is therefore noted as a press of its own.
    if (!m_clicks.beganHere(event)) {
        // The rest of a double click whose first click closed a sheet over the outline.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(), event->globalPosition(),
            event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        press.setTimestamp(event->timestamp());
        return mousePressEvent(&press);
    }
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return QTreeView::mouseDoubleClickEvent(event);
    // Not on a group's add button, which takes its own clicks.
    const auto button = m_delegate->addButtonRect(index, visualRect(index));
    if (!(button && button->contains(event->position())))
        activateItem(index);
}

void IssueOutlineView::activateItem(const QModelIndex &index)
{
    // An index kept from a model that has since been replaced is refused here, as a screen
    // reader's action can come in from outside the mouse events.
    if (!m_dataSource || !index.isValid() || index.model() != model())
        return;
    if (m_dataSource->rowKind(index) == RowKind::group)
        setExpanded(index, !isExpanded(index));
    else
        m_dataSource->didDoubleClick(index);
}

void IssueOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    QMenu *menu = index.isValid() && m_dataSource ? m_dataSource->menu(index) : nullptr;
    // popup returns at once, so the menu has to live on after this call; it stays with the data
    // source, and the outline does not delete it.
    if (menu)
        menu->popup(event->globalPos());
    // Accepted even without a menu, so that the event does not go on to the parent widget.
    event->accept();
}

// MARK: - Dragging

QMimeData *IssueOutlineView::dragData()
{
    if (!dragDelegate || !selectionModel())
        return nullptr;
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
        [this](const QModelIndex &a, const QModelIndex &b) { return visualRect(a).top() < visualRect(b).top(); });
    if (rows.isEmpty())
        return nullptr;
    return dragDelegate->dragData(rows);
}

void IssueOutlineView::startDrag(Qt::DropActions)
{
    QDrag *drag = makeDrag();
    if (!drag)
        return;
    // The rows as they are painted, on white, as far as they are in view.
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Grows to enclose every selected row, including unselected rows between them; the height is
    // then cut to three issue rows, so a long selection does not make a huge picture.
    QRect frame;
    for (const QModelIndex &index : rows) {
        const QRect rect = visualRect(index);
        frame = frame.isNull() ? rect : frame.united(rect);
    }
    frame = QRect(0, frame.top(), viewport()->width(), std::min(frame.height(), 3 * int(IssueTableCellView::height)))
                .intersected(viewport()->rect());
    ItemViewDrops::setDragPicture(drag, viewport(), frame, 0.85, true);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // exec returns once the drag has ended, be it dropped or cancelled, so no indicator is left
    // behind.
    setDropIndicator(std::nullopt);
}

// Turns a point into a section and a position in it. On a group row the position is -1, the
// section's end. On an issue the half under the pointer decides: for row 2 with top 100 and height
// 40 the centre is 119, so y = 110 gives position 2 with the line at 101, and y = 130 gives
// position 3 with the line at 139. Positions count the rows as they stand, dragged ones included.
std::optional<IssueOutlineView::DropTarget> IssueOutlineView::dropTarget(const QPoint &viewportPosition) const
{
    const QModelIndex index = indexAt(viewportPosition);
    if (!index.isValid() || !m_model)
        return std::nullopt;
    const QRect rect = visualRect(index);
    // Starts at the row's indentation and has height 0, which paintEvent takes as the sign to draw
    // a line.
    const QRect line(rect.left(), 0, viewport()->width() - rect.left(), 0);
    DropTarget target;
    if (m_model->isSection(index)) {
        target.section = index.row();
        target.childIndex = -1;
        target.indicator = QRect(0, rect.top(), viewport()->width(), rect.height());
        return target;
    }
    // Issues of a section take drops above or below them; subtasks take none.
    if (depth(index) != 1)
        return std::nullopt;
    target.section = index.parent().row();
    const bool above = viewportPosition.y() < rect.center().y();
    target.childIndex = above ? index.row() : index.row() + 1;
    target.indicator = line.translated(0, above ? rect.top() + 1 : rect.bottom());
    return target;
}

void IssueOutlineView::setDropIndicator(const std::optional<QRect> &indicator)
{
    // Drag moves arrive in quick succession, mostly over the same target; an equal indicator needs
    // no repaint.
    if (indicator == m_dropIndicator)
        return;
    m_dropIndicator = indicator;
    viewport()->update();
}

void IssueOutlineView::autoscroll(const QPoint &viewportPosition)
{
    // Near the top and the bottom the outline scrolls by itself.
    ItemViewDrops::autoscroll(this, viewportPosition, 30, 12);
}

bool IssueOutlineView::dragMoveTo(const QMimeData *data, const QObject *source, const QPoint &viewportPosition)
{
    // Scrolls before the target is worked out, so that the target is the row under the pointer
    // afterwards.
    autoscroll(viewportPosition);
    const auto target = dropTarget(viewportPosition);
    // The delegate is asked about the section only; the position within it plays no part until the
    // drop.
    const bool valid = target && dragDelegate && dragDelegate->validateDrop(data, source, target->section);
    setDropIndicator(valid ? std::optional<QRect>(target->indicator) : std::nullopt);
    return valid;
}

bool IssueOutlineView::dropAt(const QMimeData *data, const QObject *source, const QPoint &viewportPosition)
{
    setDropIndicator(std::nullopt);
    const auto target = dropTarget(viewportPosition);
    // Taken before acceptDrop, which may change the rows and with them the selection. A drag from
    // elsewhere gives an empty list, so nothing is selected again for it.
    const QList<Issue *> dragged = source == this ? selectedIssues() : QList<Issue *>();
    if (!target || !dragDelegate || !dragDelegate->acceptDrop(data, source, target->section, target->childIndex))
        return false;
    // Set only once the drop is accepted; the next insertion, reset or rearrangement of rows then
    // picks the issues up in reselectDropped.
    m_reselect = dragged;
    return true;
}

void IssueOutlineView::reselectDropped()
{
    if (m_reselect.isEmpty() || !selectionModel())
        return;
    // Goes backwards so that removeAt does not shift entries still to be visited. Issues without a
    // row yet stay in the list: of A, B and C with B missing, C and A are selected and B waits for
    // a later change. Select without Clear adds each one to the selection.
    for (qsizetype i = m_reselect.size() - 1; i >= 0; --i) {
        const QModelIndex index = indexOf(m_reselect.at(i));
        if (!index.isValid())
            continue;
        selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_reselect.removeAt(i);
    }
}

// Qt's own calls arrive here too, since the method is virtual, so this one check holds back the
// scrolling that follows a change of the current row.
void IssueOutlineView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_rowsChanging)
        QTreeView::scrollTo(index, hint);
}
