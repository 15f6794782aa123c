/*
 * Builds and paints the content of the create-issue window and turns a drop of files into a call
 * on its delegate. The constructor makes the child widgets and colours them through applyPalette;
 * setupConstraints must follow, since no layout places them in the view until then. Rows and
 * attachment items come from outside, through the two inner layouts, each of which ends in a
 * stretch. A drag passes through dragEnterEvent and then either dragLeaveEvent or dropEvent, with
 * setReceivingDrag switching the frame on and off.
 */
#include "Modules/CreateIssue/Views/CreateIssueView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Appearance::Color;

namespace {

QIcon attachmentIcon(const QPalette &palette)
{
    // A paper clip.
    QPixmap pixmap(QSize(22, 22) * 2);
    // The pixmap has 44 by 44 pixels, but with a ratio of 2 the painter works in 22 by 22 units,
    // so the coordinates below match the button's icon size.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Appearance::color(Color::textSecondary, palette), 1.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath clip;
    clip.moveTo(14, 7);
    clip.lineTo(14, 15);
    // A negative sweep runs clockwise. The circle's centre is (11, 15) and its radius 3, so the
    // arc starts at (14, 15), where the line ended, passes the bottom and ends at (8, 15). The
    // upper arc joins in the same way, from (8, 6) over the top to (16, 6).
    clip.arcTo(QRectF(8, 12, 6, 6), 0, -180);
    clip.lineTo(8, 6);
    clip.arcTo(QRectF(8, 3, 8, 6), 180, -180);
    clip.lineTo(16, 15);
    painter.drawPath(clip);
    return QIcon(pixmap);
}

// The frame shown over the whole view while files are dragged over it.
class DropTargetFrame final : public QWidget
{
public:
    explicit DropTargetFrame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"CreateIssueView.dropTarget"_s);
        // Once raised, the frame covers the whole view; without this it would be the widget found
        // under the pointer, in place of those below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4));
        // A pen 4 wide paints 2 to either side of its line, so an inset of 2 keeps the full stroke
        // inside the widget.
        painter.drawRect(rect().adjusted(2, 2, -2, -2));
    }
};

} // namespace

CreateIssueView::CreateIssueView(QWidget *parent)
    : QWidget(parent)
    , m_scrollView(new QScrollArea(this))
    , m_tableView(new QWidget)
    , m_tableLayout(new QVBoxLayout(m_tableView))
    , m_underlineView(new QWidget(this))
    , m_addAttachmentButton(new QToolButton(this))
    , m_horizontalScrollView(new QScrollArea(this))
    , m_collectionView(new QWidget)
    , m_collectionLayout(new QHBoxLayout(m_collectionView))
    , m_createIssueButton(new QPushButton(this))
    , m_progressIndicator(new ProgressIndicator(this))
    , m_dropTargetShapeLayer(new DropTargetFrame(this))
{
    setObjectName(u"CreateIssueView"_s);
    setAcceptDrops(true);
    setMinimumWidth(430);

    m_scrollView->setObjectName(u"CreateIssueView.scrollView"_s);
    // The scroll views only hold the rows and the attachments, which take the focus.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_horizontalScrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setWidget(m_tableView);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setObjectName(u"CreateIssueView.tableView"_s);
    m_tableView->setAutoFillBackground(true);
    m_tableLayout->setContentsMargins(0, 8, 0, 8);
    m_tableLayout->setSpacing(0);
    // Rows are inserted by index ahead of this stretch, which takes the spare height below a short
    // form and keeps its rows at the top.
    m_tableLayout->addStretch(1);

    m_underlineView->setFixedHeight(1);
    m_underlineView->setAutoFillBackground(true);

    m_addAttachmentButton->setObjectName(u"CreateIssueView.addAttachmentButton"_s);
    m_addAttachmentButton->setAutoRaise(true);
    m_addAttachmentButton->setIconSize(QSize(22, 22));
    //% "Attach Files…"
    m_addAttachmentButton->setToolTip(
        DataKitStrings::localized(QT_TRID_NOOP("CreateIssueView_add_attachment"), "Attach Files…"));
    m_addAttachmentButton->setAccessibleName(m_addAttachmentButton->toolTip());

    m_horizontalScrollView->setObjectName(u"CreateIssueView.horizontalScrollView"_s);
    m_horizontalScrollView->setWidget(m_collectionView);
    m_horizontalScrollView->setWidgetResizable(true);
    m_horizontalScrollView->setFrameShape(QFrame::NoFrame);
    m_horizontalScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_horizontalScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_collectionView->setObjectName(u"CreateIssueView.collectionView"_s);
    m_collectionLayout->setContentsMargins(0, 0, 0, 3);
    m_collectionLayout->setSpacing(5);
    m_collectionLayout->addStretch(1);

    m_createIssueButton->setObjectName(u"CreateIssueView.createIssueButton"_s);
    //% "Create Issue"
    m_createIssueButton->setText(
        DataKitStrings::localized(QT_TRID_NOOP("CreateIssueView_create_new_issue"), "Create Issue"));
    m_createIssueButton->setAccessibleName(m_createIssueButton->text());
    m_createIssueButton->setEnabled(false);
    m_createIssueButton->setDefault(true);
    m_progressIndicator->setFixedSize(15, 15);
    applyPalette();
}

CreateIssueView::~CreateIssueView()
{
    traceDeinit("CreateIssueView");
}

// Meant for a single call, as a widget takes no second layout. The scroll view has the stretch and
// so gets the height left over by the line and the bar. The drop frame stays out of the layout
// because it overlaps the other widgets.
void CreateIssueView::setupConstraints(QObject *)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_scrollView, 1);
    layout->addWidget(m_underlineView);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(23, 0, 10, 0);
    bar->setSpacing(10);
    bar->addWidget(m_addAttachmentButton, 0, Qt::AlignVCenter);
    bar->addWidget(m_horizontalScrollView, 1);
    bar->addWidget(m_progressIndicator, 0, Qt::AlignVCenter);
    bar->addWidget(m_createIssueButton, 0, Qt::AlignVCenter);
    auto *barWidget = new QWidget(this);
    barWidget->setObjectName(u"CreateIssueView.bottomBar"_s);
    barWidget->setFixedHeight(bottomBarHeight);
    barWidget->setLayout(bar);
    layout->addWidget(barWidget);
}

void CreateIssueView::dragEnterEvent(QDragEnterEvent *event)
{
    // Files only, and only to be copied.
    if (!event->mimeData()->hasUrls() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setReceivingDrag(true);
}

void CreateIssueView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setReceivingDrag(false);
    QWidget::dragLeaveEvent(event);
}

void CreateIssueView::dropEvent(QDropEvent *event)
{
    // A drop ends the drag without a leave event, so the frame must go here, ahead of the early
    // return.
    setReceivingDrag(false);
    QList<QUrl> files;
    // Just the local files are passed on: one file dropped together with a web address reports the
    // file, and a drop without any local file is ignored.
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files.append(url);
    }
    if (files.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    // Settles on a copy even if the source proposed a move, so that the source does not remove its
    // originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (m_delegate)
        m_delegate->didDropFiles(files);
}

void CreateIssueView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Color::appWhite, palette()));
}

void CreateIssueView::setReceivingDrag(bool receiving)
{
    m_isReceivingDrag = receiving;
    m_dropTargetShapeLayer->setGeometry(rect());
    m_dropTargetShapeLayer->setVisible(receiving);
    // The bottom bar is created after the frame, in setupConstraints, and would otherwise be
    // stacked above it.
    m_dropTargetShapeLayer->raise();
}

void CreateIssueView::resizeEvent(QResizeEvent *event)
{
    m_dropTargetShapeLayer->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void CreateIssueView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

// Gives the children copies of the view's palette with the Window colour replaced. The view's own
// palette is left alone, so this does not set off another change event here. The clip's colour is
// fixed in its pixmap, hence the new icon each time.
void CreateIssueView::applyPalette()
{
    const QPalette &own = palette();
    QPalette white = own;
    white.setColor(QPalette::Window, Appearance::color(Color::appWhite, own));
    m_tableView->setPalette(white);
    m_collectionView->setPalette(white);
    m_collectionView->setAutoFillBackground(true);
    m_scrollView->viewport()->setPalette(white);
    m_horizontalScrollView->viewport()->setPalette(white);
    QPalette line = own;
    line.setColor(QPalette::Window, Appearance::color(Color::border, own));
    m_underlineView->setPalette(line);
    m_addAttachmentButton->setIcon(attachmentIcon(own));
}
