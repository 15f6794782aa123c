/*
 * Lays out and paints parts of an issue card: its summary text, a flag and an image. The functions
 * share no state and do not call each other. Summary lines are returned as text for the caller to
 * draw, while the two drawing functions leave the painter's state as they found it.
 */
#include "Modules/KanbanColumn/Views/IssueCardPainting.h"

#include "UI/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace IssueCardPainting {

QStringList summaryLines(const QString &text, const QFont &font, qreal width)
{
    // One empty line, so that an empty summary still counts as a line.
    if (text.isEmpty())
        return { QString() };
    QTextLayout textLayout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textLayout.setTextOption(option);
    QStringList lines;
    textLayout.beginLayout();
    for (int i = 0; i < 2; ++i) {
        QTextLine line = textLayout.createLine();
        if (!line.isValid())
            break;
        // The line has no text range until its width is set, so this comes before textStart() and
        // textLength() are read.
        line.setLineWidth(width);
        // When the second line does not reach the end, everything from its start is elided. In a
        // text of 29 characters, a second line covering 10 to 20 ends at 21, so characters 10 to
        // 28 are shortened to the width.
        if (i == 1 && line.textStart() + line.textLength() < text.size()) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
        } else {
            lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
        }
    }
    textLayout.endLayout();
    return lines;
}

// The pole follows the frame's height, but the cloth always spans 1 to 8 below the top. In a 10 by
// 12 frame at the origin its notch is at (7.5, 4.5).
void drawFlag(QPainter *painter, const QRectF &frame)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor red(229, 73, 58);
    painter->setPen(QPen(red, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter->drawLine(QPointF(frame.left() + 1.5, frame.top() + 0.5), QPointF(frame.left() + 1.5, frame.bottom()));
    QPainterPath cloth;
    cloth.moveTo(frame.left() + 2, frame.top() + 1);
    cloth.lineTo(frame.right(), frame.top() + 1);
    cloth.lineTo(frame.right() - 2.5, frame.top() + 4.5);
    cloth.lineTo(frame.right(), frame.top() + 8);
    cloth.lineTo(frame.left() + 2, frame.top() + 8);
    cloth.closeSubpath();
    painter->fillPath(cloth, red);
    painter->restore();
}

void drawImage(
    QPainter *painter, const QRectF &frame, const QImage &image, bool loading, const QPalette &palette, bool round)
{
    // An image that cannot come leaves its place empty.
    if (image.isNull() && !loading)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    if (round)
        clip.addEllipse(frame);
    else
        clip.addRoundedRect(frame, 3, 3);
    if (image.isNull()) {
        // Where the image will show once it has come.
        painter->fillPath(clip, Appearance::color(Appearance::Color::textTertiary, palette));
    } else {
        // Replaces any clip the caller had set until restore() brings it back. The image is
        // stretched to the frame, so other proportions distort it.
        painter->setClipPath(clip);
        painter->drawImage(frame, image);
    }
    painter->restore();
}

} // namespace IssueCardPainting
