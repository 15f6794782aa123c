/*
 * Wraps HTML fragments for display, strips HTML to plain text and measures single lines.
 */
#include "UI/TextHelpers.h"

#include <QFontMetricsF>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include <cmath>

using namespace Qt::StringLiterals;

namespace TextHelpers {

void setHTMLText(QTextEdit *textEdit, const QString &fragment)
{
    if (!textEdit)
        return;
    const QFont font = textEdit->font();
    // QString::number ignores the locale, so the size keeps the decimal point CSS needs: 12
    // becomes "12.0".
    const QString size = QString::number(font.pointSizeF(), 'f', 1);
    textEdit->setHtml(u"<span style=\"font-family: "_s + font.family() + u"; font-size: "_s + size
                      + u"pt; line-height: 22px;\">"_s + fragment + u"</span>"_s);
}

QString htmlToPlainText(const QString &html)
{
    return QTextDocumentFragment::fromHtml(html).toPlainText();
}

qreal width(const QString &text, qreal height, const QFont &font)
{
    Q_UNUSED(height)
    if (text.isEmpty())
        return 0;
    const QFontMetricsF metrics(font);
    // An advance of 41.2 gives 42; rounding down would leave the last glyph short of room.
    return std::ceil(metrics.horizontalAdvance(text));
}

} // namespace TextHelpers
