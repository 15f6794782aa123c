/*
 * Lays out the attachments row and keeps its strip of tiles in step with the view model.
 * configure() matches the number of tiles to the number of items, then gives each tile its
 * attachment, or nothing for an upload. Clicks on the tiles and the add button are passed to the
 * delegate, which is looked up at the time of the click and may be absent.
 */
#include "Modules/IssueDetail/Views/Attachments/IssueDetailAttachmentsTableCellView.h"

#include "Modules/IssueDetail/Views/Attachments/AttachmentCollectionViewItem.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/UnidirectionalScrollView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

IssueDetailAttachmentsTableCellView::IssueDetailAttachmentsTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::attachments, parent)
{
    setObjectName(u"IssueDetailAttachmentsTableCellView"_s);
    m_add = makeAddButton(u"IssueDetailAttachmentsTableCellView.addAttachmentButton"_s,
        //% "Attach files"
        localized(QT_TRID_NOOP("IssueDetailAttachmentsTableCellView_addAttachment_tooltip"), "Attach files"));
    //% "Attachments"
    QVBoxLayout *content = makeSection(localized(QT_TRID_NOOP("IssueDetailAttachmentsTableCellView_title"), "Attachments"), m_add);
    //% "No attachments. Drop files here to attach them."
    m_noAttachments = makePlaceholder(localized(QT_TRID_NOOP("IssueDetailAttachmentsTableCellView_no_attachments"),
                                          "No attachments. Drop files here to attach them."),
        u"IssueDetailAttachmentsTableCellView.noAttachmentsTextField"_s);
    m_scrollView = new UnidirectionalScrollView(this);
    m_scrollView->setObjectName(u"IssueDetailAttachmentsTableCellView.scrollView"_s);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHasVerticalScroller(false);
    m_scrollView->setHasHorizontalScroller(true);
    m_scrollView->setWidgetResizable(true);
    // Taller than the tiles, 214 + 16 = 230, to leave room for the horizontal scroller beneath
    // them.
    m_scrollView->setFixedHeight(AttachmentCollectionViewItem::itemSize.height() + 16);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_strip = new QWidget;
    m_strip->setAutoFillBackground(false);
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    m_stripLayout->setSpacing(10);
    // This stretch stays the last item of the layout and keeps a short row of tiles at the left.
    m_stripLayout->addStretch(1);
    m_scrollView->setWidget(m_strip);
    content->addWidget(m_noAttachments);
    content->addWidget(m_scrollView);
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showAddAttachmentPanel();
    });
}

// Hands the current downloader to the tiles, so setDownloader() has to come first; tiles
// configured without one show icons only. A null view model counts as no items, and the loop that
// reads it is then not entered.
void IssueDetailAttachmentsTableCellView::configure(const std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> &viewModel)
{
    m_viewModel = viewModel;
    const int count = viewModel ? viewModel->numberOfItems() : 0;
    // Tiles are kept and configured anew; only the difference is made or dropped.
    while (m_items.size() > count)
        delete m_items.takeLast();
    while (m_items.size() < count) {
        auto *item = new AttachmentCollectionViewItem(m_strip);
        // The index equals the number of tiles so far, which puts the new one after them and
        // before the stretch. The signals are connected here, once per tile, and not on each
        // configure().
        m_stripLayout->insertWidget(int(m_items.size()), item);
        connect(item, &AttachmentCollectionViewItem::clicked, this, [this](const AttachmentTableCellViewModel &attachment) {
            if (IssueDetailCellDelegate *receiver = delegate.get())
                receiver->openAttachment(attachment);
        });
        // A picture's one preview comes forward again; another file is not opened twice.
        connect(item, &AttachmentCollectionViewItem::doubleClicked, this, [this](const AttachmentTableCellViewModel &attachment) {
            IssueDetailCellDelegate *receiver = delegate.get();
            if (receiver && attachment.kind() == AttachmentTableCellViewModel::Kind::picture)
                receiver->openAttachment(attachment);
        });
        m_items.append(item);
    }
    // Stored attachments come first and the remaining places are uploads. With 5 items and 3
    // stored view models, tiles 0 to 2 get an attachment and tiles 3 and 4 get nullopt, which
    // makes them busy placeholders.
    for (int i = 0; i < count; ++i) {
        const qsizetype stored = viewModel->attachmentTableCellViewModels.size();
        m_items.at(i)->configure(i < stored ? std::optional(viewModel->attachmentTableCellViewModels.at(i)) : std::nullopt,
            m_downloader);
    }
    m_noAttachments->setVisible(count == 0);
    m_scrollView->setVisible(count > 0);
    // The placeholder text and the strip differ in height, so the surrounding layout has to ask
    // for the size again.
    updateGeometry();
}

// Deleting the tiles also makes their pending thumbnails come to nothing on screen. The list must
// be emptied along with them, as configure() would otherwise reuse the deleted tiles.
void IssueDetailAttachmentsTableCellView::prepareForReuse()
{
    qDeleteAll(m_items);
    m_items.clear();
}
