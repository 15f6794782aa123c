/*
 * A line edit that paints its own placeholder, since font and colour are set apart from those of
 * the text. The base class paints first, and the placeholder goes on top while the field is empty,
 * focused or not.
 */
#include "UI/NoVibrancySearchField.h"

#include <QPainter>
#include <QStyleOptionFrame>

using namespace Qt::StringLiterals;

NoVibrancySearchField::NoVibrancySearchField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setClearButtonEnabled(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void NoVibrancySearchField::setPlaceholder(const QString &text, const QFont &font, const QColor &color)
{
    m_placeholder = text;
    m_placeholderFont = font;
    m_placeholderColor = color;
    // The placeholder is just painted here, so assistive tools get its text as the description.
    setAccessibleDescription(text);
    update();
}

void NoVibrancySearchField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || m_placeholder.isEmpty())
        return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The text margins come off separately, then 2 more at each side: 200 wide without margins
    // leaves 196, to which the text is elided.
    const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .marginsRemoved(textMargins())
                           .adjusted(2, 0, -2, 0);
    QPainter painter(this);
    painter.setFont(m_placeholderFont);
    painter.setPen(m_placeholderColor);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(m_placeholder, Qt::ElideRight, area.width()));
}
