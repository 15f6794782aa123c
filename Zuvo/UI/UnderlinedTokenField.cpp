/*
 * Adds click-to-edit, an Escape signal and two frame looks to the token field. Presses arrive by
 * two routes, on the field itself and through the event filter on its editor, and both end in
 * clicked(), which can turn a read-only field editable. The frame is painted from the base class's
 * paintEvent() while the field is bezeled.
 */
#include "UI/UnderlinedTokenField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

UnderlinedTokenField::UnderlinedTokenField(QWidget *parent) : TokenField(parent)
{
    setObjectName(u"UnderlinedTokenField"_s);
}

void UnderlinedTokenField::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    editor()->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void UnderlinedTokenField::setStyle(Style style)
{
    m_style = style;
    update();
}

void UnderlinedTokenField::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void UnderlinedTokenField::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void UnderlinedTokenField::clicked(int clickCount)
{
    if (!m_userInteractionEnabled || isEditable())
        return;
    // With 2, the first press sends 1 and changes nothing; the double click on the editor sends 2
    // and makes the field editable.
    if (numberOfClicksToEdit == 0 || clickCount == numberOfClicksToEdit)
        setEditable(true);
}

void UnderlinedTokenField::mousePressEvent(QMouseEvent *event)
{
    TokenField::mousePressEvent(event);
    clicked(1);
}

bool UnderlinedTokenField::eventFilter(QObject *watched, QEvent *event)
{
    // The click is only watched: the base class's result goes back unchanged.
    const bool handled = TokenField::eventFilter(watched, event);
    if (watched == editor()) {
        if (event->type() == QEvent::MouseButtonPress)
            clicked(1);
        else if (event->type() == QEvent::MouseButtonDblClick)
            clicked(2);
    }
    return handled;
}

bool UnderlinedTokenField::editorKeyPressed(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape)
        return false;
    // The field's own Escape handling first (a selected chip lets go), then the report.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    const bool consumed = TokenField::editorKeyPressed(&copy);
    emit underlinedTokenFieldDidCancel(this);
    return consumed;
}

void UnderlinedTokenField::paintFrame(QPainter &painter)
{
    // The base class goes on to paint the chips with this painter, so its pen and hints are put
    // back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_style == Style::bottomBorder) {
        if (m_borderColor.alpha() > 0)
            painter.fillRect(QRect(0, height() - 1, width(), 1), m_borderColor);
    } else if (m_borderColor.alpha() > 0) {
        QPainterPath outline;
        // Half a pixel in, the 1-pixel pen covers whole pixels and stays inside the widget.
        outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
        painter.setPen(QPen(m_borderColor, 1));
        painter.drawPath(outline);
    }
    painter.restore();
}
