#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

class QFont;
class QPainter;
class QPalette;

// The parts that every painted issue (a board's card, a row of the backlog or a list)
// draws alike.
namespace IssueCardPainting {

// The text on at most two lines of the width in the font, the second cut at its end when
// the text goes on; an empty text takes one empty line.
QStringList summaryLines(const QString &text, const QFont &font, qreal width);
// The red of a flagged issue's flag.
QColor flagColor();
// The flag's colour on a selection: the red mixed with the selected text, as little as a
// contrast of at least minimumContrast allows (the text itself where none reaches it).
QColor flagColor(const QColor &background, const QColor &text, qreal minimumContrast = 3);
// The colour seen where a colour with alpha is painted on an opaque one.
QColor composed(const QColor &top, const QColor &below);
// The contrast ratio of two opaque colours, as the web's accessibility guidelines define it
// (1 to 21).
qreal contrastRatio(const QColor &a, const QColor &b);
// The flag of a flagged issue, red unless a colour is given.
void drawFlag(QPainter *painter, const QRectF &frame, const QColor &color = flagColor());
// An icon or avatar: the image clipped to a rounded square (or a circle), a placeholder
// while it loads, nothing when it cannot come. An icon that would not stand out from the
// background it is painted on (3 to 1; a grey icon on a selection, say) is painted on a
// small plate of the light or dark colour it stands out from best.
void drawImage(QPainter *painter, const QRectF &frame, const QImage &image, bool loading, const QPalette &palette,
    bool round, const std::optional<QColor> &background = std::nullopt);
// The colour an image is mostly painted in: the mean of its pixels, weighted by their cover.
QColor inkColor(const QImage &image);
// The plate an icon of that ink is painted on over that background, or none when it needs none.
std::optional<QColor> iconPlate(const QColor &ink, const QColor &background);

} // namespace IssueCardPainting
