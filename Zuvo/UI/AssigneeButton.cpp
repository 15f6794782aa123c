#include "UI/AssigneeButton.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ImageLoader.h"
#include "UI/ImageTools.h"
#include "UI/SiteText.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QPixmap roundPixmap(const QImage &image, const QPalette &palette)
{
    if (!image.isNull())
        return ImageTools::roundAvatar(image, AssigneeButton::imageSize);
    // Nobody assigned: a grey figure.
    constexpr int side = AssigneeButton::imageSize * 2;
    // Drawn at twice the avatar's size, 80 by 80; the shapes below are fractions of that side.
    QImage figure(side, side, QImage::Format_ARGB32_Premultiplied);
    figure.fill(Appearance::color(Appearance::Color::border, palette));
    QPainter painter(&figure);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::color(Appearance::Color::appWhite, palette));
    painter.drawEllipse(QPointF(side / 2.0, side * 0.39), side * 0.16, side * 0.16);
    // The shoulders: centred at y 76 with a vertical radius of 24, they start at 52 and the
    // image's lower edge cuts them off at 80.
    painter.drawEllipse(QPointF(side / 2.0, side * 0.95), side * 0.32, side * 0.3);
    painter.end();
    return ImageTools::roundAvatar(figure, AssigneeButton::imageSize);
}

// A plain disc, while a person's picture is on its way or when it cannot be had.
QPixmap blankAvatar(const QPalette &palette)
{
    constexpr int side = AssigneeButton::imageSize * 2;
    QImage disc(side, side, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Appearance::color(Appearance::Color::border, palette));
    return ImageTools::roundAvatar(disc, AssigneeButton::imageSize);
}

} // namespace

AssigneeButton::AssigneeButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"AssigneeButton"_s);
    setCursor(Qt::PointingHandCursor);
    m_image = new QLabel(this);
    m_image->setObjectName(u"IssueDetailSummaryTableCellView.assigneeButton"_s);
    m_image->setFixedSize(imageSize, imageSize);
    m_change = new QLabel(
        //% "Change"
        DataKitStrings::localized(QT_TRID_NOOP("AssigneeButton_change_button"), "Change"), this);
    m_change->setFont(Appearance::systemFont(12));
    m_change->setAlignment(Qt::AlignHCenter);
    QPalette colours = m_change->palette();
    colours.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, colours));
    m_change->setPalette(colours);
    m_change->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_change, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // Fixed at 52 by 70, so that showing or hiding the text never changes the room the button
    // takes.
    setFixedSize(sizeHint());
    showAvatar(roundPixmap(QImage(), palette()));
}

QWidget *AssigneeButton::avatarView() const
{
    return m_image;
}

bool AssigneeButton::changeTextFieldIsHidden() const
{
    return m_change->isHidden();
}

void AssigneeButton::setChangeTextFieldIsHidden(bool hidden)
{
    m_change->setHidden(hidden);
}

void AssigneeButton::showAvatar(const QPixmap &avatar)
{
    m_image->setPixmap(avatar);
}

void AssigneeButton::setAvatar(const std::optional<QUrl> &url, const std::optional<QString> &name)
{
    m_name = name.value_or(QString());
    setToolTip(SiteText::toolTip(m_name));
    m_image->setAccessibleName(m_name);
    // Compared before m_url is overwritten: the same address keeps the picture already shown while
    // it is loaded again.
    const bool sameAddress = m_url == url;
    m_url = url;
    if (!url || !m_loader) {
        showAvatar(roundPixmap(QImage(), palette()));
        return;
    }
    // Another person's picture never stands under this name, even when this one's fails.
    if (!sameAddress) {
        // A cached picture appears at once; otherwise the blank disc replaces the previous
        // person's until an image arrives.
        const QImage known = m_loader->cached(*url);
        showAvatar(known.isNull() ? blankAvatar(palette()) : roundPixmap(known, palette()));
    }
    const QUrl asked = *url;
    // If A is asked for and B is set meanwhile, A's late answer finds m_url at B and is dropped; a
    // null image leaves what is shown.
    m_loader->load(asked, this, [this, asked](const QImage &image) {
        // Only the avatar of the assignee still shown.
        if (m_url == asked && !image.isNull())
            showAvatar(roundPixmap(image, palette()));
    });
}

void AssigneeButton::mousePressEvent(QMouseEvent *event)
{
    // Reported on the press, not the release; other buttons go to QWidget, which ignores them and
    // so leaves them to the parent.
    if (event->button() == Qt::LeftButton) {
        emit clicked();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AssigneeButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The figure's colours are baked into its pixmap, so a new palette needs it drawn again.
    if (event->type() == QEvent::PaletteChange && !m_url)
        showAvatar(roundPixmap(QImage(), palette()));
}
