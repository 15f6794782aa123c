/*
 * Paints a checkable button by hand from one state value, which the pointer handlers change and
 * the paint handler reads. Entering and leaving change the state only while the segment is not
 * selected; a press or release sets the checked flag and the state together from whether the
 * pointer is inside. The mouse handlers do not call the base class, so the release handler emits
 * clicked() itself.
 */
#include "UI/SegmentedButton.h"

#include "UI/Appearance.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

SegmentedButton::SegmentedButton(const QString &title, QColor customBackgroundColor, QColor textColor,
    QColor textColorSelected, QWidget *parent)
    : QAbstractButton(parent)
    , customBackgroundColor(std::move(customBackgroundColor))
    , textColor(std::move(textColor))
    , textColorSelected(std::move(textColorSelected))
{
    setText(title);
    setCheckable(true);
    setAttribute(Qt::WA_Hover);
    setFont(Appearance::systemFont(11));
}

// Changes the drawn state only, not isChecked(). repaint() draws at once instead of waiting for
// the event loop.
void SegmentedButton::setButtonState(State state)
{
    m_buttonState = state;
    repaint();
}

QSize SegmentedButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Leaves 10 pixels at each side and 4 above and below: a title 40 wide in a font 14 high gives
    // 60 by 22.
    return QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 8);
}

void SegmentedButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (m_buttonState != State::selected)
        setButtonState(State::hover);
}

void SegmentedButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_buttonState != State::selected)
        setButtonState(State::unselected);
}

void SegmentedButton::mousePressEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    setChecked(inside);
    setButtonState(inside ? State::selected : State::unselected);
    event->accept();
}

void SegmentedButton::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    setChecked(inside);
    setButtonState(inside ? State::selected : State::unselected);
    event->accept();
    // Emitted last, so that slots already find the new checked flag and state.
    if (inside)
        emit clicked(true);
}

void SegmentedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_buttonState != State::unselected) {
        QPainterPath bezel;
        bezel.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        // A copy, because setAlphaF() replaces the colour's alpha and the public member must keep
        // its own for the selected look.
        QColor fill = customBackgroundColor;
        if (m_buttonState == State::hover)
            fill.setAlphaF(0.3f);
        painter.fillPath(bezel, fill);
    }
    painter.setPen(m_buttonState == State::unselected ? textColor : textColorSelected);
    painter.drawText(rect().adjusted(-2, 1, 2, -1), Qt::AlignCenter, text());
}
