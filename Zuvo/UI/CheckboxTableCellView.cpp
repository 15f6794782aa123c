/*
 * Draws and operates checkbox rows straight from the model, keeping no state per row.
 * checkboxRect() is the one source of the box's place: painting, the size hint and the hit test
 * all use it, so a change there moves the three together. Mouse and keyboard input both end in
 * toggle(), which writes the check state to the model and then emits the matching signal.
 */
#include "UI/CheckboxTableCellView.h"

#include "UI/Appearance.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int checkboxLeft = 20;
constexpr int nameGap = 5;

const QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // An option without a widget falls back to the application's style.
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

CheckboxTableCellView::CheckboxTableCellView(QObject *parent) : QStyledItemDelegate(parent) {}

QRect CheckboxTableCellView::checkboxRect(const QStyleOptionViewItem &option) const
{
    const QStyle *style = styleOf(option);
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    // Centred vertically: an indicator 16 high in a row of 40 starts 12 below the row's top.
    return QRect(option.rect.left() + checkboxLeft, option.rect.top() + (option.rect.height() - h) / 2, w, h);
}

QSize CheckboxTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Measured in the semibold face, the one a checked row is drawn in, so that checking a row
    // needs no new width.
    const QFontMetrics metrics(Appearance::font(Appearance::FontFace::semibold, 13));
    const int name = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    // With an indicator 16 wide and a name of 60 this is 20 + 16 + 5 + 60 + 16 = 117.
    return QSize(checkboxLeft + checkboxRect(option).width() + nameGap + name + 16, 40);
}

void CheckboxTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The view paints its other rows with the same painter, so pen, font and render hint have to
    // be put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = option.palette;
    painter->fillRect(option.rect, Appearance::color(Appearance::Color::popoverBackground, palette));
    if (option.state.testFlag(QStyle::State_Selected)) {
        QPainterPath band;
        band.addRoundedRect(bandRect(option.rect), 5, 5);
        painter->fillPath(band, Appearance::color(Appearance::Color::cellHover, palette));
    }

    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QStyleOptionButton box;
    box.rect = checkboxRect(option);
    // Only the enabled flag is taken from the row; a partly checked item is drawn as unchecked.
    box.state = (option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
    box.palette = palette;
    styleOf(option)->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);

    const QFont font = Appearance::font(checked ? Appearance::FontFace::semibold : Appearance::FontFace::regular, 13);
    painter->setFont(font);
    painter->setPen(checked ? palette.color(QPalette::Highlight) : Appearance::color(Appearance::Color::textPrimary, palette));
    QRect name = option.rect;
    // QRect::right() is left + width - 1, hence the 1: a box 16 wide at x 20 has its right at 35
    // and the name starts at 41. The name may run to the row's right edge, where it is elided.
    name.setLeft(box.rect.right() + 1 + nameGap);
    name.translate(0, -2);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, name.width()));
    painter->restore();
}

bool CheckboxTableCellView::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    // The toggle happens on the release, and only with the left button over the box; elsewhere
    // false leaves the event to the view.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !checkboxRect(option).contains(mouse->position().toPoint()))
            return false;
        toggle(model, index);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Claiming a press or double click on the box keeps the view from opening an editor for
        // it.
        return checkboxRect(option).contains(mouse->position().toPoint());
    }
    // Space needs no position, and counts as handled even where toggle() finds no object.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(model, index);
        return true;
    }
    return false;
}

void CheckboxTableCellView::toggle(QAbstractItemModel *model, const QModelIndex &index)
{
    const QVariant object = index.data(objectRole);
    if (!object.isValid() || !model)
        return;
    // The state to change to: anything but fully checked, a partial check included, becomes
    // checked.
    const bool checked = index.data(Qt::CheckStateRole).toInt() != Qt::Checked;
    model->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    if (checked)
        emit didCheck(object);
    else
        emit didUncheck(object);
}
