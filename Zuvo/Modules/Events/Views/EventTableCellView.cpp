/*
 * Measures and draws list rows from view models fetched by row number. sizeHint gives the view a
 * height, measured through textDocument and remembered by model id; paint fetches the model again
 * and hands it to paintRow. Measuring and painting share textDocument, textWidth and the constants
 * below, and have to go on doing so, or the text would run into the key line or leave a gap.
 * Avatars come from the image loader, which is asked at each paint.
 */
#include "Modules/Events/Views/EventTableCellView.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Events/Views/EventsIcons.h"
#include "UI/Appearance.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The places in a row, from its left edge and its top.
constexpr int avatarLeft = 30;
constexpr int avatarTop = 20;
constexpr int avatarSide = 46;
constexpr int textLeft = avatarLeft + avatarSide + 10;
constexpr int textTop = avatarTop - 5;
constexpr int textRightInset = 20;
constexpr int iconLeft = avatarLeft + avatarSide + 17;
constexpr int iconSide = 15;
constexpr int keyLeft = iconLeft + iconSide + 10;
constexpr int keyRightInset = 30;
constexpr int keyHeight = 20;
// Gap, key line and bottom margin: 10 + 20 + 20 = 50.
constexpr int belowText = 10 + keyHeight + 20;
constexpr int lineHeight = 22;

// The text's width: the list's, less the margins and room for a scroll bar, so that a row
// keeps its height whether or not the list scrolls.
int textWidth()
{
    // Read once and kept, so the application object has to exist before the first call. With an
    // extent of 16 the text is 350 - 86 - 20 - 16 = 228 wide.
    static const int extent = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return EventTableCellView::width - textLeft - textRightInset - extent;
}

QColor accent(const QPalette &palette)
{
    return Appearance::color(Appearance::Color::selection, palette);
}

QImage roundImage(const QImage &image, int side, qreal ratio)
{
    // The image is made in device pixels, 92 by 92 for a side of 46 at ratio 2; once the ratio is
    // set, painting goes on in units of the side.
    QImage round(qRound(side * ratio), qRound(side * ratio), QImage::Format_ARGB32_Premultiplied);
    round.setDevicePixelRatio(ratio);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, side, side));
    painter.setClipPath(circle);
    // Filled: the larger side fits, the rest is cut.
    const QSizeF size = QSizeF(image.size()).scaled(QSizeF(side, side), Qt::KeepAspectRatioByExpanding);
    // An image of 100 by 50 in a side of 46 is scaled to 92 by 46 and starts at x = -23, so 23 are
    // cut at the left and at the right.
    painter.drawImage(QRectF((side - size.width()) / 2, (side - size.height()) / 2, size.width(), size.height()), image);
    return round;
}

} // namespace

EventTableCellView::EventTableCellView(ViewModelSource source, IssueCardImageLoader *images, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_source(std::move(source))
    , m_images(images)
{ }

std::unique_ptr<QTextDocument> EventTableCellView::textDocument(const QString &html, const QColor &color)
{
    auto document = std::make_unique<QTextDocument>();
    // Qt's default margin would add to the measured height and shift the text.
    document->setDocumentMargin(0);
    document->setDefaultFont(Appearance::font(Appearance::FontFace::regular, 14));
    // The style sheet has to be set before the HTML, as it applies only to HTML set afterwards.
    document->setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color.name(QColor::HexArgb)));
    document->setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    // The fixed line height goes onto blocks that already exist, hence after setHtml.
    QTextCursor cursor(document.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(lineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(format);
    document->setTextWidth(textWidth());
    return document;
}

int EventTableCellView::height(const EventTableCellViewModel &model)
{
    // The colour has no effect on the size. Two lines of 22 give 15 + 44 + 50 = 109; the minimum
    // of 80 takes over for text lower than 15.
    const auto document = textDocument(model.text.value_or(QString()), Qt::black);
    const int text = qCeil(document->size().height());
    return std::max(minimumHeight, textTop + text + belowText);
}

QSize EventTableCellView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto model = m_source ? m_source(index.row()) : std::nullopt;
    // Not cached, so the row is measured properly once it has a model with an id.
    if (!model || !model->id)
        return QSize(width, unmodelledHeight);
    const auto cached = m_heightCache.constFind(*model->id);
    if (cached != m_heightCache.constEnd())
        return QSize(width, *cached);
    const int measured = height(*model);
    m_heightCache.insert(*model->id, measured);
    return QSize(width, measured);
}

void EventTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto model = m_source ? m_source(index.row()) : std::nullopt;
    paintRow(painter, option.rect, model ? &*model : nullptr, option.state & QStyle::State_Selected, option.palette);
}

void EventTableCellView::paintRow(QPainter *painter, const QRect &rect, const EventTableCellViewModel *model,
    bool selected, const QPalette &palette) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // From here coordinates count from the row's own corner; the outer save and restore give the
    // view its painter back unchanged.
    painter->translate(rect.topLeft());
    const int rowWidth = rect.width();
    const int rowHeight = rect.height();
    const QColor background = selected ? accent(palette) : Appearance::color(Appearance::Color::eventBackground, palette);
    painter->fillRect(QRect(0, 0, rowWidth, rowHeight), background);
    // The grid line between rows.
    painter->fillRect(QRect(0, rowHeight - 1, rowWidth, 1), Appearance::color(Appearance::Color::lightBorder, palette));

    const bool unread = model && !model->read && !selected;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    // The avatar, or the placeholder while it loads or without one.
    QImage avatar;
    if (model && model->avatar && m_images) {
        avatar = m_images->image(*model->avatar);
        // Asking only when no load is running keeps repaints from starting the same request again;
        // the placeholder is drawn meanwhile.
        if (avatar.isNull() && !m_images->isLoading(*model->avatar))
            m_images->request(*model->avatar);
    }
    const QRect avatarRect(avatarLeft, avatarTop, avatarSide, avatarSide);
    if (!avatar.isNull())
        painter->drawImage(avatarRect, roundImage(avatar, avatarSide, ratio));
    else
        painter->drawPixmap(avatarRect, EventsIcons::placeholderAvatar(
                                            Appearance::color(Appearance::Color::placeholderGray, palette).lighter(115),
                                            Appearance::color(Appearance::Color::eventBackground, palette), avatarSide, ratio));

    if (unread) {
        painter->fillRect(QRect(0, 0, 3, rowHeight), accent(palette));
        // The dot on the avatar's corner, with a ring of the row's colour around it.
        const QRectF dot(avatarLeft, avatarTop, 14, 14);
        // 18.4 across around a dot of 14, so 2.2 of the row's colour shows on all sides. The ring
        // is drawn first and the dot on top.
        const qreal ring = 14 * 1.1 + 3;
        painter->setPen(Qt::NoPen);
        painter->setBrush(background);
        painter->drawEllipse(QRectF(dot.center().x() - ring / 2, dot.center().y() - ring / 2, ring, ring));
        painter->setBrush(accent(palette));
        painter->drawEllipse(dot);
    }

    // Unread text in the accent colour, lightened on a dark row as far as reading needs.
    const QColor text = selected ? QColor(Qt::white)
        : unread                 ? Appearance::readableText(accent(palette), background, palette)
                                 : Appearance::color(Appearance::Color::textPrimary, palette);
    int textHeight = 0;
    if (model) {
        const auto document = textDocument(model->text.value_or(QString()), text);
        textHeight = qCeil(document->size().height());
        painter->save();
        painter->translate(textLeft, textTop);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, text);
        context.clip = QRectF(0, 0, textWidth(), textHeight);
        document->documentLayout()->draw(painter, context);
        painter->restore();
    }

    // The lower of two places: 10 under the text, or 20 above the row's bottom. For text of 44 in
    // a row of 109 both give 69; in a taller row the line stays near the bottom.
    const int keyTop = std::max(textTop + textHeight + 10, rowHeight - 20 - keyHeight);
    if (model && !model->icon.isEmpty()) {
        const QColor iconColor = selected ? QColor(Qt::white) : Appearance::color(Appearance::Color::textPrimary, palette);
        painter->drawPixmap(QRect(iconLeft, keyTop + keyHeight - 1 - iconSide, iconSide, iconSide),
            EventsIcons::typeIcon(model->icon, iconColor, iconSide, ratio));
    }
    if (model) {
        QColor keyColor = selected ? QColor(255, 255, 255, 204) : Appearance::color(Appearance::Color::textSecondary, palette);
        const QFont font = Appearance::font(Appearance::FontFace::regular, 11);
        painter->setFont(font);
        painter->setPen(keyColor);
        // 350 - 118 - 30 = 202 wide at the list's fixed width; max keeps a row narrower than 148
        // from giving a negative width.
        const QRect keyRect(keyLeft, keyTop, std::max(0, rowWidth - keyLeft - keyRightInset), keyHeight);
        painter->drawText(keyRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(model->keyLine(), Qt::ElideRight, keyRect.width()));
    }
    painter->restore();
}
