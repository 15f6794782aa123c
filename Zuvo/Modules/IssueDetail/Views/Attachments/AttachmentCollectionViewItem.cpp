/*
 * Draws one attachment tile and turns mouse input on it into clicks, double clicks and file drags.
 * configure() shows the kind's icon at once, then takes a thumbnail from a cache shared by all
 * tiles or asks the downloader for the file; showThumbnail() decodes that on a worker thread and
 * posts the result back to the main thread. A tile can be given another attachment or be deleted
 * while this goes on, so late results are matched by attachment id before they are shown. The
 * cache and the widgets are touched on the main thread only, which is why neither needs a lock.
 */
#include "Modules/IssueDetail/Views/Attachments/AttachmentCollectionViewItem.h"

#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/Views/Attachments/VideoFrame.h"
#include "Modules/IssueDetail/Views/IssueDetailIcons.h"
#include "UI/Appearance.h"
#include "UI/SiteText.h"

#include <QApplication>
#include <QCache>
#include <QDrag>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Thumbnails are small; about 24 MB of them stay.
QCache<QString, QImage> &thumbnailCache()
{
    // The limit is counted in the units of costOf(), which are KiB. A 230 × 356 thumbnail at 4
    // bytes a pixel takes 327520 bytes and costs 319, so about 77 of them fit into 24576.
    static QCache<QString, QImage> cache(24 * 1024);
    return cache;
}

qsizetype costOf(const QImage &image)
{
    // The lower bound of 1 keeps an image under 1 KiB from costing nothing, which would let any
    // number of them in.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

// Pictures larger than this are not read for a thumbnail.
constexpr qint64 thumbnailSourceLimit = 40 * 1024 * 1024;

// Videos are opened one at a time, on a thread of their own.
QThreadPool &videoThread()
{
    // The pool is never deleted, so no destructor waits at exit for a video that is still being
    // read.
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

AttachmentCollectionViewItem::DragRunner &dragRunner()
{
    // One runner serves all tiles. While it is empty, mouseMoveEvent() falls back to
    // QDrag::exec().
    static AttachmentCollectionViewItem::DragRunner runner;
    return runner;
}

} // namespace

AttachmentCollectionViewItem::AttachmentCollectionViewItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"AttachmentCollectionViewItem"_s);
    setFixedSize(itemSize);
    m_image = new QLabel(this);
    m_image->setObjectName(u"AttachmentCollectionViewItemView.previewImageView"_s);
    m_image->setFixedSize(imageSize);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAutoFillBackground(true);
    QPalette tile = m_image->palette();
    tile.setColor(QPalette::Window, Appearance::isDark(QApplication::palette()) ? QColor(62, 64, 70) : QColor(224, 227, 232));
    m_image->setPalette(tile);
    m_name = new QLabel(this);
    m_name->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setWordWrap(true);
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Completes the fixed tile height: 178 for the image, 4 of spacing and 32 for the name make
    // 214.
    m_name->setFixedHeight(32);
    // A child of the image and outside the layout, so it is centred by hand below. The range 0 to
    // 0 makes it a busy bar without a value.
    m_progress = new QProgressBar(m_image);
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(imageSize.width() / 2);
    m_progress->move((imageSize.width() - m_progress->width()) / 2, (imageSize.height() - m_progress->sizeHint().height()) / 2);
    m_progress->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_image);
    layout->addWidget(m_name);
    layout->addStretch(1);
}

// Works on QImage alone, so it may run on a worker thread. The result has twice the tile's size,
// 230 × 356, for sharp display at a pixel ratio of 2. An 800 × 600 picture is first scaled to 474
// × 356, then loses 122 pixels on each side.
QImage AttachmentCollectionViewItem::thumbnail(const QImage &image)
{
    if (image.isNull())
        return {};
    const QSize target = imageSize * 2;
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
        target.height());
}

// May be called again on the same tile. The view model is stored before anything else because the
// callbacks of an earlier call compare their id with it. Without one the tile is cleared and shows
// the busy bar.
void AttachmentCollectionViewItem::configure(
    const std::optional<AttachmentTableCellViewModel> &viewModel, AttachmentDownloader *downloader)
{
    m_viewModel = viewModel;
    m_downloader = downloader;
    m_progress->setVisible(!viewModel);
    if (!viewModel) {
        m_image->clear();
        m_name->clear();
        setToolTip({});
        return;
    }
    const QString name = viewModel->attachmentFileName.value_or(QString());
    // The name may wrap onto two lines, so it is cut for twice the tile's width less some slack
    // for the break: 115 * 2 - 20 = 210 pixels.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideMiddle, itemSize.width() * 2 - 20));
    setToolTip(SiteText::toolTip(name));
    setAccessibleName(name);
    m_image->setPixmap(IssueDetailIcons::pixmap(viewModel->iconName(), palette(), QSize(48, 48)));
    const AttachmentTableCellViewModel::Kind kind = viewModel->kind();
    if (kind == AttachmentTableCellViewModel::Kind::file || !downloader)
        return;
    const QString key = viewModel->remoteURL ? viewModel->remoteURL->toString() : QString();
    // The pointer belongs to the cache and may go with a later insert, so it is turned into a
    // pixmap at once.
    if (const QImage *cached = thumbnailCache().object(key)) {
        QPixmap pixmap = QPixmap::fromImage(*cached);
        pixmap.setDevicePixelRatio(2);
        m_image->setPixmap(pixmap);
        return;
    }
    const qint64 id = viewModel->attachmentId;
    const bool isVideo = kind == AttachmentTableCellViewModel::Kind::video;
    // By the time the file is there the tile may show another attachment or stand for an upload;
    // the id check drops such a late path.
    downloader->download(*viewModel, this, [this, id, isVideo](const std::optional<QString> &path) {
        if (path && m_viewModel && m_viewModel->attachmentId == id)
            showThumbnail(*path, isVideo);
    });
}

void AttachmentCollectionViewItem::showThumbnail(const QString &path, bool isVideo)
{
    const QString key = m_viewModel && m_viewModel->remoteURL ? m_viewModel->remoteURL->toString() : QString();
    const qint64 id = m_viewModel ? m_viewModel->attachmentId : -1;
    const QPointer<AttachmentCollectionViewItem> self(this);
    // Decoded and scaled off the main thread (a video's first frame on a thread of its
    // own); only the result comes back. Until then, and when nothing can be read, the tile
    // shows the file's kind.
    QThreadPool &pool = isVideo ? videoThread() : *QThreadPool::globalInstance();
    // The task works on copies of the path, key and id. It carries the tile only as a QPointer and
    // leaves looking at it to the main thread, where widgets live and are deleted.
    pool.start([self, path, key, id, isVideo] {
        QImage picture;
        if (isVideo) {
            picture = VideoFrame::first(path);
        } else if (QFileInfo(path).size() <= thumbnailSourceLimit) {
            QImageReader reader(path);
            picture = reader.read();
        }
        const QImage small = thumbnail(picture);
        QMetaObject::invokeMethod(
            qApp,
            [self, small, key, id] {
                if (small.isNull())
                    return;
                // Cached before the tile is checked, so the work is kept for a later configure()
                // even if this tile has gone or moved on. The cache takes ownership of the new
                // image.
                thumbnailCache().insert(key, new QImage(small), costOf(small));
                if (!self || !self->m_viewModel || self->m_viewModel->attachmentId != id)
                    return;
                QPixmap pixmap = QPixmap::fromImage(small);
                pixmap.setDevicePixelRatio(2);
                self->m_image->setPixmap(pixmap);
            },
            Qt::QueuedConnection);
    });
}

void AttachmentCollectionViewItem::setDragRunner(DragRunner runner)
{
    dragRunner() = std::move(runner);
}

std::optional<QString> AttachmentCollectionViewItem::draggedFilePath() const
{
    if (!m_viewModel || !m_downloader)
        return std::nullopt;
    return m_downloader->downloadedPath(*m_viewModel);
}

void AttachmentCollectionViewItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    m_pressPosition = event->position().toPoint();
    event->accept();
}

// Starts at most one drag per press, once the pointer has gone the platform's drag distance. If
// the file is not on disk yet, m_dragged stays false: a further move tries again, and a release
// inside the tile still counts as a click.
void AttachmentCollectionViewItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragged
        || (event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const std::optional<QString> path = draggedFilePath();
    if (!path)
        return;
    // Set before the drag's event loop starts, so that moves arriving during it start no second
    // drag and a release is not taken for a click.
    m_dragged = true;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setUrls({ QUrl::fromLocalFile(*path) });
    drag->setMimeData(data);
    drag->setPixmap(grab());
    // The drag runs an event loop of its own, in which the strip may be laid out anew with
    // fewer tiles: this one may be gone when it ends.
    const QPointer<AttachmentCollectionViewItem> alive(this);
    if (dragRunner())
        dragRunner()(drag);
    else
        drag->exec(Qt::CopyAction);
    if (alive)
        m_pressed = false;
}

// The press is over before the signal goes out, and the signal comes last, so nothing here touches
// the tile after the receiver has acted.
void AttachmentCollectionViewItem::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && !m_dragged && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_viewModel)
        emit clicked(*m_viewModel);
}

// Qt sends this in place of the second press. With m_pressed false, the release that follows emits
// no further clicked().
void AttachmentCollectionViewItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseDoubleClickEvent(event);
    // The first click of the pair has asked for the preview already.
    m_pressed = false;
    event->accept();
    if (m_viewModel)
        emit doubleClicked(*m_viewModel);
}
