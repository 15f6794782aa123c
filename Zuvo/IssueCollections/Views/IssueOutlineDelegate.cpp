/*
 * Answers an outline's questions about its rows: how high they are, how they look and what the
 * mouse does over a group's add button. The kind of row comes from the data source, and one issue
 * cell and one group header are filled in for the row at hand. The header serves both painting and
 * hit testing, so what it holds lasts only until the next call and has to be configured before
 * each use. The hovered button is kept in m_hovered, set by setHoverPosition() and compared with
 * the row while painting.
 */
#include "IssueCollections/Views/IssueOutlineDelegate.h"

#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/IssueOutlineDataSource.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

using RowKind = IssueOutlineDataSource::RowKind;

// The data source is not owned and has to outlive the delegate. Null is allowed: rows then get the
// group height and stay unpainted.
IssueOutlineDelegate::IssueOutlineDelegate(IssueOutlineDataSource *dataSource, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_dataSource(dataSource)
{ }

QSize IssueOutlineDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    switch (m_dataSource ? m_dataSource->rowKind(index) : RowKind::none) {
    case RowKind::issue:
        return QSize(option.rect.width(), int(IssueTableCellView::height));
    case RowKind::newIssue:
        // Rounded up, so that a fractional height such as 300.5 becomes 301 and the row is not too
        // short for its widget.
        return QSize(option.rect.width(), int(std::ceil(m_dataSource->newIssueRowHeight())));
    case RowKind::group:
    case RowKind::none:
        break;
    }
    return QSize(option.rect.width(), int(GroupIssueTableCellView::height));
}

void IssueOutlineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!m_dataSource)
        return;
    switch (m_dataSource->rowKind(index)) {
    case RowKind::issue:
        // The cell may still hold the row painted before, so it is reset and then set up for this
        // one. updateColors() takes true for a row that is not selected.
        m_cell.prepareForReuse();
        m_cell.setImageLoader(m_dataSource->imageLoader());
        m_cell.updateColors(!(option.state & QStyle::State_Selected));
        m_cell.configure(m_dataSource->issueViewModel(index), false);
        m_cell.paint(painter, option.rect, option.palette);
        return;
    case RowKind::group: {
        const IssueOutlineDataSource::Group group = m_dataSource->group(index);
        m_header.prepareForReuse();
        m_header.configure(group.title, group.count, group.isAddIssueEnabled, group.isAddIssueHidden, group.badge);
        m_header.paint(painter, option.rect, option.palette, m_hovered == index);
        return;
    }
    case RowKind::newIssue:
    case RowKind::none:
        // The new-issue row is a widget of its own.
        return;
    }
}

std::optional<QRectF> IssueOutlineDelegate::addButtonRect(const QModelIndex &index, const QRect &rect) const
{
    if (!m_dataSource || m_dataSource->rowKind(index) != RowKind::group)
        return std::nullopt;
    const IssueOutlineDataSource::Group group = m_dataSource->group(index);
    // Measured with this row's own title and count, since the header may still hold another row's.
    m_header.configure(group.title, group.count, group.isAddIssueEnabled, group.isAddIssueHidden, group.badge);
    return m_header.layout(rect).addButton;
}

QString IssueOutlineDelegate::addButtonIdentifier(const QModelIndex &index) const
{
    if (!m_dataSource || m_dataSource->rowKind(index) != RowKind::group)
        return {};
    const IssueOutlineDataSource::Group group = m_dataSource->group(index);
    m_header.configure(group.title, group.count, group.isAddIssueEnabled, group.isAddIssueHidden, group.badge);
    return m_header.addIssueIdentifier();
}

bool IssueOutlineDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip) {
        if (const auto button = addButtonRect(index, option.rect); button && button->contains(event->pos())) {
            QToolTip::showText(event->globalPos(), GroupIssueTableCellView::addIssueToolTip(), view,
                button->toAlignedRect());
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool IssueOutlineDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The cast holds because only mouse presses, double clicks and releases get this far.
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto button = addButtonRect(index, option.rect);
    const bool onButton = button && button->contains(mouse->position());
    if (!onButton || mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const IssueOutlineDataSource::Group group = m_dataSource->group(index);
    // The action waits for the release. A disabled button does nothing but still takes the click.
    if (release && group.isAddIssueEnabled)
        m_dataSource->didClickAddIssue(index);
    // The button takes the click: the row is not selected, folded or unfolded.
    return true;
}

bool IssueOutlineDelegate::setHoverPosition(const QModelIndex &index, const QRect &rect, const QPointF &position)
{
    const auto button = addButtonRect(index, rect);
    // A persistent index follows its row when rows above it come or go, and turns invalid when the
    // row itself is removed.
    const QPersistentModelIndex hovered
        = button && button->contains(position) ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (hovered == m_hovered)
        return false;
    m_hovered = hovered;
    return true;
}

void IssueOutlineDelegate::destroyEditor(QWidget *editor, const QModelIndex &) const
{
    if (editor)
        editor->hide();
}
