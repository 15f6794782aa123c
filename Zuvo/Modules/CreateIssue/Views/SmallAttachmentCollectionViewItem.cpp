/*
 * Shows one attachment as a small picture with a delete button. Configuring it puts up a file type
 * icon at once and, for an image type, starts a pool task that reads and scales the file. The
 * result returns to the main thread through a queued call, where its request number is compared
 * before the picture replaces the icon. A click on the button only tells the delegate; the item
 * does not remove itself.
 */
#include "Modules/CreateIssue/Views/SmallAttachmentCollectionViewItem.h"

#include "UI/Appearance.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The picture scaled to fill the square, cut to it around its centre; none for a file that
// is no picture. Runs on a pool thread.
QImage thumbnailOf(const QString &path, const QSize &size, qreal scale)
{
    // With auto transform, a stored rotation is applied during the read and may swap width and
    // height.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is needed before decoding, so a file whose reader cannot tell it gets no thumbnail,
    // like an unreadable one.
    const QSize full = reader.size();
    if (!reader.canRead() || !full.isValid() || full.isEmpty())
        return {};
    // Device pixels: 35 points at scale 2 make 70. A 4000 x 3000 picture is then read at 93 x 70,
    // so that the shorter side still fills the square.
    const QSize target = size * scale;
    // Large pictures are decoded small: the reader scales while it reads.
    reader.setScaledSize(full.scaled(target, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // Measured on the decoded image, since a rotation may have swapped its sides. For 93 x 70 the
    // crop starts at x = (93 - 70) / 2 = 11 and y = 0.
    const QRect crop((image.width() - target.width()) / 2, (image.height() - target.height()) / 2, target.width(),
        target.height());
    image = image.copy(crop);
    // Makes the 70 pixels count as 35 points again when drawn.
    image.setDevicePixelRatio(scale);
    return image;
}

QPixmap deleteIcon()
{
    // 30 x 30 pixels at ratio 2, so the drawing below is in points from 0 to 15.
    QPixmap pixmap(QSize(15, 15) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(80, 86, 96));
    painter.drawEllipse(QRectF(0.5, 0.5, 14, 14));
    painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5, 5), QPointF(10, 10));
    painter.drawLine(QPointF(10, 5), QPointF(5, 10));
    return pixmap;
}

} // namespace

SmallAttachmentCollectionViewItem::SmallAttachmentCollectionViewItem(QWidget *parent)
    : QWidget(parent)
    , m_attachmentImageView(new QLabel(this))
    , m_deleteAttachmentButton(new QToolButton(this))
{
    setObjectName(u"SmallAttachmentCollectionViewItemReuseIdentifier"_s);
    setFixedSize(itemSize);
    // The label sits at the bottom left, from y = 40 - 35 = 5. The button covers x 30 to 45 and y
    // 0 to 15, so the two overlap at the corner and the button has to stay on top.
    m_attachmentImageView->setGeometry(0, itemSize.height() - thumbnailSize.height(), thumbnailSize.width(),
        thumbnailSize.height());
    m_attachmentImageView->setAlignment(Qt::AlignCenter);
    m_attachmentImageView->setStyleSheet(u"background-color: rgb(224, 227, 232); border-radius: 4px;"_s);
    m_deleteAttachmentButton->setObjectName(u"SmallAttachmentCollectionViewItem.deleteButton"_s);
    m_deleteAttachmentButton->setAutoRaise(true);
    m_deleteAttachmentButton->setGeometry(itemSize.width() - 15, 0, 15, 15);
    m_deleteAttachmentButton->setIcon(QIcon(deleteIcon()));
    m_deleteAttachmentButton->setIconSize(QSize(15, 15));
    m_deleteAttachmentButton->setStyleSheet(u"QToolButton { border: none; padding: 0; }"_s);
    m_deleteAttachmentButton->raise();
    connect(m_deleteAttachmentButton, &QToolButton::clicked, this,
        &SmallAttachmentCollectionViewItem::deleteAttachmentAction);
}

SmallAttachmentCollectionViewItem::~SmallAttachmentCollectionViewItem() = default;

// Without a URL the item keeps the file and picture it had.
void SmallAttachmentCollectionViewItem::configure(const std::optional<QUrl> &url)
{
    if (!url)
        return;
    m_url = url;
    m_hasThumbnail = false;
    const QString path = url->toLocalFile();
    const QString name = url->fileName();
    m_deleteAttachmentButton->setToolTip(name);
    m_attachmentImageView->setToolTip(name);
    setAccessibleName(name);
    // Until the picture comes, and for a file that is none, the icon of its type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_FileIcon);
    m_attachmentImageView->setPixmap(icon.pixmap(QSize(22, 22)));
    if (!type.name().startsWith(u"image/"_s))
        return;
    const quint64 request = ++m_request;
    // Read here because widgets may only be used on the main thread; the task gets plain copies
    // and a guarded pointer.
    const qreal scale = devicePixelRatioF();
    QPointer<SmallAttachmentCollectionViewItem> self(this);
    QThreadPool::globalInstance()->start([self, path, request, scale] {
        const QImage image = thumbnailOf(path, thumbnailSize, scale);
        if (image.isNull())
            return;
        // The application is the context, not the item, which may be gone by now. The pointer is
        // tested only on the main thread, where widgets are destroyed, so it cannot become null
        // between the test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [self, image, request] {
                if (self)
                    self->showThumbnail(image, request);
            },
            Qt::QueuedConnection);
    });
}

void SmallAttachmentCollectionViewItem::showThumbnail(const QImage &image, quint64 request)
{
    // An answer for a file this item no longer shows is dropped.
    if (request != m_request)
        return;
    QPixmap rounded(image.size());
    rounded.setDevicePixelRatio(image.devicePixelRatio());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // In points, as the pixmap carries the image's ratio. The radius of 4 matches the label's
    // background.
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(thumbnailSize)), 4, 4);
    painter.setClipPath(clip);
    painter.drawImage(QPointF(0, 0), image);
    // The painter must let go of the pixmap before the label takes it.
    painter.end();
    m_attachmentImageView->setPixmap(rounded);
    // Set before the signal, so that its receivers already see the thumbnail as present.
    m_hasThumbnail = true;
    emit thumbnailLoaded();
}

// This runs inside the button's clicked signal, so a delegate that destroys the item must defer
// it, for instance with deleteLater.
void SmallAttachmentCollectionViewItem::deleteAttachmentAction()
{
    if (m_delegate)
        m_delegate->deleteAttachment(this);
}
