#include "Modules/IssueDetail/Views/IssueDetailViewController.h"

#include "Model/Issue.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/Views/Attachments/IssueDetailAttachmentsTableCellView.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailCommentsTableCellView.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailTypeCommentTableCellView.h"
#include "Modules/IssueDetail/Views/Description/IssueDetailDescriptionTableCellView.h"
#include "Modules/IssueDetail/Views/Details/IssueDetailDetailsTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailSummaryTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailToolbarTableCellView.h"
#include "Modules/IssueDetail/Views/Subtasks/IssueDetailRelatedIssuesCellView.h"
#include "Modules/IssueDetail/Views/TimeTracking/IssueDetailTimeTrackingTableCellView.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AbstractViewController.h"
#include "UI/AlertSheet.h"
#include "UI/AssigneeButton.h"
#include "UI/ExternalLink.h"
#include "UI/TextView.h"
#include "UI/WindowHelpers.h"
#include "UI/ZuvoWebView.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

IssueDetailViewController::IssueDetailViewController(QObject *parent) : BaseViewController<IssueDetailView>(parent)
{
}

IssueDetailViewController::~IssueDetailViewController()
{
    delete m_popover.data();
    // The rows go with the module, wherever the view was shown.
    delete viewIfLoaded();
    traceDeinit("IssueDetailViewController");
}

void IssueDetailViewController::setImageLoader(ImageLoader *loader, IssueCardImageLoader *cardImages)
{
    m_imageLoader = loader;
    m_cardImages = cardImages;
}

void IssueDetailViewController::viewDidLoad()
{
    IssueDetailView *root = rootView();
    root->delegate = this;
    connect(root->cancelFieldsButton(), &QPushButton::clicked, this, [this] {
        if (const auto shown = presenter())
            shown->cancelFieldEdits();
    });
    connect(root->saveFieldsButton(), &QPushButton::clicked, this, [this] {
        if (const auto shown = presenter())
            shown->saveFieldEdits();
    });
    root->installEventFilter(this);
    root->contentView()->installEventFilter(this);
    root->scrollView()->viewport()->installEventFilter(this);
    connect(root->scrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { layOutRowsNearView(); });
    if (const auto shown = presenter())
        shown->viewDidLoad();
    reloadAllRows();
}

bool IssueDetailViewController::eventFilter(QObject *watched, QEvent *event)
{
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    // Qt paints no part of the content that its rows cover, so the content may get no paint
    // at all: the window's update request, whose handling paints the pane, ends the wait too.
    const bool painted = root
        && ((watched == root->contentView() && event->type() == QEvent::Paint)
            || (watched == root->window() && event->type() == QEvent::UpdateRequest));
    if (painted && m_awaitingPaint) {
        m_awaitingPaint = false;
        // The window is watched only while the rows wait (unless it is the view itself).
        if (QWidget *window = root->window(); window != viewIfLoaded() && window != root->contentView())
            window->removeEventFilter(this);
        QMetaObject::invokeMethod(this, &IssueDetailViewController::configureDeferredRows, Qt::QueuedConnection);
    }
    // A resize of the visible part or of the rows may bring more of them near it.
    if (root && event->type() == QEvent::Resize
        && (watched == root->scrollView()->viewport() || watched == root->contentView()))
        scheduleLayOutNearView();
    if (watched == viewIfLoaded() && event->type() == QEvent::Show) {
        scheduleLayOutNearView();
        // What changed while the detail was away is drawn now.
        QMetaObject::invokeMethod(this, [this] {
            if (const auto shown = presenter())
                shown->viewDidAppear();
        }, Qt::QueuedConnection);
    }
    return BaseViewController<IssueDetailView>::eventFilter(watched, event);
}

// Rows

IssueDetailTableCellView *IssueDetailViewController::cell(IssueDetailCellType type) const
{
    return m_shownTypes.contains(type) ? m_cells.value(type).data() : nullptr;
}

IssueDetailTableCellView *IssueDetailViewController::makeCell(IssueDetailCellType type)
{
    IssueDetailTableCellView *made = nullptr;
    switch (type) {
    case IssueDetailCellType::summary: {
        auto *summary = new IssueDetailSummaryTableCellView;
        summary->delegate = this;
        summary->setImageLoader(m_imageLoader);
        made = summary;
        break;
    }
    case IssueDetailCellType::toolbar: {
        auto *toolbar = new IssueDetailToolbarTableCellView;
        toolbar->delegate = this;
        made = toolbar;
        break;
    }
    case IssueDetailCellType::description: {
        auto *description = new IssueDetailDescriptionTableCellView;
        description->delegate = this;
        description->setImageLoader(m_imageLoader);
        made = description;
        break;
    }
    case IssueDetailCellType::comments: {
        auto *comments = new IssueDetailCommentsTableCellView;
        comments->delegate = this;
        comments->setImageLoader(m_imageLoader);
        made = comments;
        break;
    }
    case IssueDetailCellType::typeComment: {
        auto *typeComment = new IssueDetailTypeCommentTableCellView;
        typeComment->delegate = this;
        made = typeComment;
        break;
    }
    case IssueDetailCellType::attachments: {
        auto *attachments = new IssueDetailAttachmentsTableCellView;
        attachments->delegate = this;
        attachments->setDownloader(m_downloader);
        made = attachments;
        break;
    }
    case IssueDetailCellType::timeTracking: {
        auto *timeTracking = new IssueDetailTimeTrackingTableCellView;
        timeTracking->delegate = this;
        timeTracking->setImageLoader(m_imageLoader);
        made = timeTracking;
        break;
    }
    case IssueDetailCellType::subtasks:
    case IssueDetailCellType::parent:
    case IssueDetailCellType::issueLinks: {
        auto *related = new IssueDetailRelatedIssuesCellView(type);
        related->delegate = this;
        related->setImageLoader(m_cardImages);
        made = related;
        break;
    }
    case IssueDetailCellType::details: {
        auto *details = new IssueDetailDetailsTableCellView;
        details->delegate = this;
        made = details;
        break;
    }
    }
    m_cells.insert(type, made);
    return made;
}

void IssueDetailViewController::configure(IssueDetailTableCellView *row)
{
    const auto shown = presenter();
    if (!row || !shown)
        return;
    switch (row->cellType()) {
    case IssueDetailCellType::summary:
        static_cast<IssueDetailSummaryTableCellView *>(row)->configure(shown->summaryViewModel());
        break;
    case IssueDetailCellType::toolbar:
        static_cast<IssueDetailToolbarTableCellView *>(row)->configure(shown->toolbarViewModel());
        break;
    case IssueDetailCellType::description:
        static_cast<IssueDetailDescriptionTableCellView *>(row)->configure(shown->descriptionViewModel());
        break;
    case IssueDetailCellType::comments:
        static_cast<IssueDetailCommentsTableCellView *>(row)->configure(shown->commentsViewModel());
        break;
    case IssueDetailCellType::typeComment:
        static_cast<IssueDetailTypeCommentTableCellView *>(row)->configure(shown->typeCommentViewModel());
        break;
    case IssueDetailCellType::attachments:
        static_cast<IssueDetailAttachmentsTableCellView *>(row)->configure(shown->attachmentsViewModel());
        break;
    case IssueDetailCellType::timeTracking:
        static_cast<IssueDetailTimeTrackingTableCellView *>(row)->configure(shown->timeTrackingViewModel());
        break;
    case IssueDetailCellType::subtasks:
    case IssueDetailCellType::parent:
    case IssueDetailCellType::issueLinks:
        static_cast<IssueDetailRelatedIssuesCellView *>(row)->configure(shown->issue());
        break;
    case IssueDetailCellType::details: {
        // On screen, the editors wait until the row comes near the visible part.
        const bool editorsMayWait = viewIfLoaded() && viewIfLoaded()->isVisible();
        static_cast<IssueDetailDetailsTableCellView *>(row)->configure(shown->detailsViewModel(), editorsMayWait);
        break;
    }
    }
}

void IssueDetailViewController::reloadAllRows()
{
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    const auto shown = presenter();
    if (!root || !shown)
        return;
    const QList<IssueDetailCellType> types = shown->cellTypes();
    // Rows no longer listed leave the layout but are kept for when they come back.
    for (const IssueDetailCellType type : std::as_const(m_shownTypes))
        if (!types.contains(type))
            if (IssueDetailTableCellView *row = m_cells.value(type)) {
                root->rowsLayout()->removeWidget(row);
                row->hide();
            }
    for (qsizetype index = 0; index < types.size(); ++index) {
        const IssueDetailCellType type = types.at(index);
        IssueDetailTableCellView *row = m_cells.value(type);
        if (!row)
            row = makeCell(type);
        root->rowsLayout()->removeWidget(row);
        root->rowsLayout()->insertWidget(int(index), row);
        // On screen, the slow rows wait for the first paint of the others.
        if ((type == IssueDetailCellType::comments || type == IssueDetailCellType::details) && root->isVisible()) {
            row->prepareForReuse();
            m_deferred.insert(type);
        } else {
            configure(row);
        }
        row->show();
    }
    m_shownTypes = types;
    if (!m_deferred.isEmpty()) {
        m_awaitingPaint = true;
        root->window()->installEventFilter(this);
        root->contentView()->update();
    }
}

void IssueDetailViewController::configureDeferredRows()
{
    const QSet<IssueDetailCellType> deferred = std::exchange(m_deferred, {});
    for (const IssueDetailCellType type : allIssueDetailCellTypes)
        if (deferred.contains(type))
            configure(cell(type));
    layOutRowsNearView();
}

void IssueDetailViewController::reloadRows(const QList<IssueDetailCellType> &types)
{
    for (const IssueDetailCellType type : types)
        if (!m_deferred.contains(type))
            configure(cell(type));
    if (types.contains(IssueDetailCellType::comments) || types.contains(IssueDetailCellType::details))
        layOutRowsNearView();
}

void IssueDetailViewController::scheduleLayOutNearView()
{
    if (m_layOutScheduled)
        return;
    m_layOutScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_layOutScheduled = false;
        layOutRowsNearView();
    }, Qt::QueuedConnection);
}

void IssueDetailViewController::layOutRowsNearView(std::optional<int> contentY)
{
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    if (!root || m_layingOut || (!contentY && !root->isVisible()))
        return;
    const QScopedValueRollback<bool> guard(m_layingOut, true);
    auto *comments = m_deferred.contains(IssueDetailCellType::comments)
        ? nullptr
        : qobject_cast<IssueDetailCommentsTableCellView *>(cell(IssueDetailCellType::comments));
    auto *details = m_deferred.contains(IssueDetailCellType::details)
        ? nullptr
        : qobject_cast<IssueDetailDetailsTableCellView *>(cell(IssueDetailCellType::details));
    QScrollBar *bar = root->scrollView()->verticalScrollBar();
    // Now rather than at the next turn of the event loop: the rows' layouts take in what
    // changed in them, the rows' layout their heights, and the scroll area sizes the rows'
    // widget to them.
    // Nothing is done where nothing changed: a scroll alone costs no layout.
    const auto settle = [&] {
        bool redone = false;
        for (QWidget *row : { static_cast<QWidget *>(comments), static_cast<QWidget *>(details) })
            if (row && row->layout())
                redone = row->layout()->activate() || redone;
        redone = root->contentView()->layout()->activate() || redone;
        if (redone) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(root->scrollView(), &request);
        }
    };
    // What is laid out can pull the rows below up or push them down: a few rounds at most.
    for (int round = 0; round < 3; ++round) {
        settle();
        const int top = contentY.value_or(bar->value());
        const int bottom = top + 3 * std::max(root->scrollView()->viewport()->height(), 1);
        bool laidOut = false;
        if (comments) {
            const int rowTop = comments->y();
            // Scrolled (or jumped) past what is laid out: what shows are the comments counted,
            // or the rows below them.
            const bool pastLaidOut = !contentY && top >= rowTop + comments->laidOutBottom();
            const int rowHeight = comments->height();
            if (comments->layOutUpTo(bottom - rowTop)) {
                laidOut = true;
                settle();
                if (pastLaidOut)
                    bar->setValue(bar->value() + comments->height() - rowHeight);
            }
        }
        if (details && details->editorsWait() && details->y() < bottom) {
            details->showEditors();
            laidOut = true;
        }
        if (!laidOut)
            return;
    }
}

void IssueDetailViewController::updateHeightOfRows(const QList<IssueDetailCellType> &types)
{
    for (const IssueDetailCellType type : types)
        if (IssueDetailTableCellView *row = cell(type))
            row->updateGeometry();
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded()))
        root->rowsLayout()->invalidate();
}

void IssueDetailViewController::resetPrototypeCells(const QList<IssueDetailCellType> &, bool)
{
    // No row is measured on a copy here: each row lays itself out, and builds anew what
    // changed (a page, a strip) when it is configured. What is on screen, the text being
    // typed included, stays.
}

void IssueDetailViewController::saveScrollPosition()
{
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded()))
        m_scrollPosition = root->scrollView()->verticalScrollBar()->value();
}

void IssueDetailViewController::restoreScrollPosition()
{
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    if (!root || !m_scrollPosition)
        return;
    // What stood there before is laid out first, so that it is there again.
    layOutRowsNearView(*m_scrollPosition);
    root->contentView()->adjustSize();
    QScrollBar *bar = root->scrollView()->verticalScrollBar();
    if (*m_scrollPosition <= bar->maximum())
        bar->setValue(*m_scrollPosition);
}

bool IssueDetailViewController::isIssueDetailVisible() const
{
    const QWidget *root = viewIfLoaded();
    return root && root->window() && root->isVisible() && root->windowOpacity() > 0 && !root->visibleRegion().isEmpty();
}

void IssueDetailViewController::handle(const ZuvoDataKitError &error)
{
    if (QWidget *root = viewIfLoaded())
        AlertSheet::showError(root, error);
}

void IssueDetailViewController::setCommentSending(bool isSending)
{
    if (auto *row = qobject_cast<IssueDetailTypeCommentTableCellView *>(cell(IssueDetailCellType::typeComment)))
        row->setIsSending(isSending);
}

void IssueDetailViewController::insertMention(const QString &name, IssueDetailCellType type)
{
    if (type == IssueDetailCellType::description) {
        if (auto *row = qobject_cast<IssueDetailDescriptionTableCellView *>(cell(type))) {
            row->descriptionTextView()->insertMention(name);
            descriptionTextDidChange(row->descriptionTextView()->toPlainText());
        }
    } else if (type == IssueDetailCellType::typeComment) {
        if (auto *row = qobject_cast<IssueDetailTypeCommentTableCellView *>(cell(type))) {
            row->commentTextView()->insertMention(name);
            typedCommentDidChange(row->commentTextView()->toPlainText());
        }
    }
}

void IssueDetailViewController::setBottomBar(bool cancelEnabled, bool saveEnabled)
{
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded()))
        root->setBottomBar(cancelEnabled, saveEnabled);
}

void IssueDetailViewController::setOutdatedBannerHidden(bool hidden)
{
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded())) {
        root->outdatedViewTextField()->setHidden(hidden);
        if (!hidden)
            root->outdatedViewTextField()->raise();
    }
}

void IssueDetailViewController::copyToClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

void IssueDetailViewController::openURL(const QUrl &url)
{
    ZuvoWebView::openLink(url, view());
}

// The popover

void IssueDetailViewController::showInPopover(QObject *content, QWidget *anchor, const QRect &anchorRect, bool takesFocus)
{
    QWidget *widget = AbstractViewController::viewOf(content);
    QWidget *root = viewIfLoaded();
    if (!widget || !anchor || !root)
        return;
    if (!m_popover) {
        m_popover = new PopoverWindowFrame(root->window(), Qt::Popup);
        m_popover->setObjectName(u"IssueDetailViewController.popover"_s);
        auto *layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    m_popover->hide();
    // The mention lists leave the keyboard to the text being typed.
    m_popover->setWindowFlags(takesFocus ? Qt::Popup : (Qt::ToolTip | Qt::FramelessWindowHint));
    m_popover->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
    if (m_popoverContent && m_popoverContent != widget) {
        m_popover->layout()->removeWidget(m_popoverContent);
        m_popoverContent->hide();
        m_popoverContent->setParent(nullptr);
    }
    m_popoverContent = widget;
    m_popover->layout()->addWidget(widget);
    widget->show();
    m_popover->adjustSize();
    m_popover->move(WindowHelpers::popoverPosition(anchor, anchorRect, m_popover->size(), true));
    m_popover->show();
}

bool IssueDetailViewController::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

void IssueDetailViewController::closePopover()
{
    if (m_popover)
        m_popover->hide();
}

void IssueDetailViewController::showAssigneePicker(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !shown->pickList() || !anchor)
        return;
    showInPopover(shown->pickList()->viewController(), anchor, anchor->rect(), true);
    shown->loadAssignableUsers();
}

void IssueDetailViewController::showAssigneePicker()
{
    auto *row = qobject_cast<IssueDetailSummaryTableCellView *>(cell(IssueDetailCellType::summary));
    if (!row)
        return;
    QWidget *avatar = row->assigneeButton()->avatarView();
    if (avatar->visibleRegion().isEmpty())
        avatar = viewIfLoaded();
    showAssigneePicker(avatar);
}

void IssueDetailViewController::showTransitions(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !shown->issue() || !shown->pickList() || !anchor)
        return;
    const QList<IssueDetailUserRow> items = shown->makeTransitionItems();
    if (items.isEmpty())
        return;
    // The list's view is loaded (and spins) first; the rows follow.
    showInPopover(shown->pickList()->viewController(), anchor, anchor->rect(), true);
    shown->pickList()->setSearchEnabled(false);
    shown->pickList()->show(items, IssueField(rawValue(IssueFieldNonUpdatableKey::transition), IssueField::IssueFieldValueType::string()));
    if (m_popover)
        m_popover->adjustSize();
}

void IssueDetailViewController::showPullRequests(QWidget *anchor)
{
    if (const auto shown = presenter())
        showInPopover(shown->pullRequestsModule().viewController, anchor, anchor ? anchor->rect() : QRect(), true);
}

void IssueDetailViewController::showAddWorklog(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !anchor)
        return;
    if (anchor->visibleRegion().isEmpty())
        anchor = viewIfLoaded();
    showInPopover(shown->addWorklogModule().viewController, anchor, anchor->rect(), true);
}

void IssueDetailViewController::showAddWorklog()
{
    if (auto *row = qobject_cast<IssueDetailTimeTrackingTableCellView *>(cell(IssueDetailCellType::timeTracking)))
        showAddWorklog(row->addWorklogButton());
}

void IssueDetailViewController::showSetEstimate(QWidget *anchor)
{
    if (const auto shown = presenter())
        showInPopover(shown->setEstimateModule().viewController, anchor, anchor ? anchor->rect() : QRect(), true);
}

void IssueDetailViewController::showMentions(TextView *textView, const QString &query, const QRect &rect)
{
    const auto shown = presenter();
    if (!shown || !textView)
        return;
    const IssueDetailCellType type = textView->objectName().startsWith(u"IssueDetailDescription"_s)
        ? IssueDetailCellType::description
        : IssueDetailCellType::typeComment;
    if (!shown->pickList())
        return;
    if (!isPopoverShown())
        showInPopover(shown->pickList()->viewController(), textView, rect, false);
    if (!shown->searchMentionUsers(query, type)) {
        closePopover();
        return;
    }
    textView->setFocus();
}

void IssueDetailViewController::dismissMentionList()
{
    if (const auto shown = presenter())
        shown->closePopover();
}

void IssueDetailViewController::selectPreviousMention()
{
    if (const auto shown = presenter(); shown && shown->pickList())
        shown->pickList()->selectPrevious();
}

void IssueDetailViewController::selectNextMention()
{
    if (const auto shown = presenter(); shown && shown->pickList())
        shown->pickList()->selectNext();
}

void IssueDetailViewController::confirmMentionSelection()
{
    if (const auto shown = presenter(); shown && shown->pickList())
        shown->pickList()->selectCurrentItem();
}

// Panels and sheets

void IssueDetailViewController::showAddAttachmentPanel()
{
    //% "Attach Files"
    const QList<QUrl> files = QFileDialog::getOpenFileUrls(viewIfLoaded(),
        localized(QT_TRID_NOOP("IssueDetailViewController_attach_files"), "Attach Files"));
    if (files.isEmpty())
        return;
    if (const auto shown = presenter())
        shown->addAttachments(files);
}

void IssueDetailViewController::didDropFiles(const QList<QUrl> &fileURLs)
{
    if (const auto shown = presenter())
        shown->addAttachments(fileURLs);
}

void IssueDetailViewController::showDeleteIssueAlert(const QString &informativeText)
{
    QWidget *root = viewIfLoaded();
    if (!root || !root->window() || AlertSheet::hasSheet(root))
        return;
    auto *box = new QMessageBox(root->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    //% "Delete this issue?"
    box->setText(localized(QT_TRID_NOOP("IssueDetailViewController_delete_title"), "Delete this issue?"));
    box->setInformativeText(informativeText);
    //% "Delete"
    QPushButton *confirm = box->addButton(localized(QT_TRID_NOOP("Delete_issue_alert_confirm"), "Delete"), QMessageBox::DestructiveRole);
    confirm->setObjectName(u"Delete_issue_alert_confirm"_s);
    //% "Cancel"
    QPushButton *cancel = box->addButton(localized(QT_TRID_NOOP("Delete_issue_alert_cancel"), "Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *clicked) {
        if (clicked != confirm)
            return;
        if (const auto shown = presenter())
            shown->deleteIssue();
    });
    m_deleteAlert = box;
    box->open();
}

void IssueDetailViewController::openAttachment(const AttachmentTableCellViewModel &attachment)
{
    if (!m_downloader)
        return;
    const QString name = attachment.attachmentFileName.value_or(QString());
    const bool isPicture = attachment.kind() == AttachmentTableCellViewModel::Kind::picture;
    const qint64 id = attachment.attachmentId;
    if (isPicture && bringPreviewForward(id))
        return;
    m_downloader->download(attachment, this, [this, id, name, isPicture](const std::optional<QString> &path) {
        if (!path) {
            handle(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                //% "The attachment could not be downloaded."
                localized(QT_TRID_NOOP("IssueDetailViewController_attachment_not_downloaded"),
                    "The attachment could not be downloaded.")));
            return;
        }
        if (isPicture)
            showPreview(id, *path, name);
        else
            ExternalLink::open(QUrl::fromLocalFile(*path), view());
    });
}

bool IssueDetailViewController::bringPreviewForward(qint64 attachmentId)
{
    QDialog *open = m_previews.value(attachmentId);
    if (!open)
        return false;
    open->show();
    open->raise();
    open->activateWindow();
    return true;
}

void IssueDetailViewController::showPreview(qint64 attachmentId, const QString &path, const QString &title)
{
    QWidget *root = viewIfLoaded();
    // Two clicks before the first download ended meet here twice.
    if (!root || bringPreviewForward(attachmentId))
        return;
    auto *dialog = new QDialog(root->window());
    dialog->setObjectName(u"IssueDetailViewController.preview"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    m_previews.insert(attachmentId, dialog);
    // Escape closes it as a dialog does; Ctrl+W as every window of the program.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), dialog);
    connect(close, &QShortcut::activated, dialog, &QDialog::close);
    // Closed, it is on its way out: the next click opens a new one.
    connect(dialog, &QDialog::finished, this, [this, attachmentId, dialog] {
        if (m_previews.value(attachmentId) == dialog)
            m_previews.remove(attachmentId);
    });
    auto *image = new QLabel(dialog);
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumSize(200, 150);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(image);
    const QSize bounds = root->screen() ? root->screen()->availableGeometry().size() * 0.8 : QSize(1200, 800);
    // Read and scaled off the main thread.
    const QPointer<QLabel> target(image);
    QThreadPool::globalInstance()->start([path, bounds, target] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        QImage picture = reader.read();
        if (!picture.isNull() && (picture.width() > bounds.width() || picture.height() > bounds.height()))
            picture = picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QMetaObject::invokeMethod(qApp, [target, picture] {
            if (target && !picture.isNull()) {
                target->setPixmap(QPixmap::fromImage(picture));
                target->window()->adjustSize();
            }
        }, Qt::QueuedConnection);
    });
    dialog->show();
    // It takes the keys at once, so that Ctrl+W and Escape close it, not the window behind.
    dialog->raise();
    dialog->activateWindow();
}

// Cell answers

void IssueDetailViewController::summaryDidChange(const QString &text)
{
    if (const auto shown = presenter())
        shown->summaryDidChange(text);
}

void IssueDetailViewController::summaryDidSubmit()
{
    if (const auto shown = presenter())
        shown->saveSummary();
}

void IssueDetailViewController::toggleWatch()
{
    if (const auto shown = presenter())
        shown->toggleWatch();
}

void IssueDetailViewController::toggleFlag()
{
    if (const auto shown = presenter())
        shown->toggleFlag();
}

void IssueDetailViewController::copyLink()
{
    if (const auto shown = presenter())
        shown->copyLink();
}

void IssueDetailViewController::viewOnline()
{
    if (const auto shown = presenter())
        shown->viewOnline();
}

void IssueDetailViewController::openInNewWindow()
{
    if (const auto shown = presenter())
        shown->openInNewWindow();
}

void IssueDetailViewController::descriptionDidBeginEditing()
{
    if (const auto shown = presenter())
        shown->beginDescriptionEditing();
}

void IssueDetailViewController::descriptionTextDidChange(const QString &text)
{
    if (const auto shown = presenter())
        shown->descriptionTextDidChange(text);
}

void IssueDetailViewController::descriptionHeightDidChange()
{
    if (const auto shown = presenter())
        shown->descriptionHeightDidChange();
}

void IssueDetailViewController::saveDescription()
{
    if (const auto shown = presenter())
        shown->saveDescription();
}

void IssueDetailViewController::cancelDescriptionEditing()
{
    if (const auto shown = presenter())
        shown->cancelDescriptionEditing();
}

void IssueDetailViewController::commentsHeightDidChange()
{
    if (const auto shown = presenter())
        shown->commentsHeightDidChange();
}

void IssueDetailViewController::addComment(const QString &text)
{
    if (const auto shown = presenter())
        shown->addComment(text);
}

void IssueDetailViewController::typedCommentDidChange(const QString &text)
{
    if (const auto shown = presenter())
        shown->typedCommentDidChange(text);
}

void IssueDetailViewController::showTimeTrackingHistory()
{
    if (const auto shown = presenter())
        shown->showTimeTrackingHistory();
}

void IssueDetailViewController::hideTimeTrackingHistory()
{
    if (const auto shown = presenter())
        shown->hideTimeTrackingHistory();
}

void IssueDetailViewController::createSubtask()
{
    if (const auto shown = presenter())
        shown->createSubtask();
}

void IssueDetailViewController::openLinkedIssue(Issue *issue)
{
    const auto shown = presenter();
    if (!shown || !shown->issue() || !issue)
        return;
    shown->openLinkedIssue(issue);
}

void IssueDetailViewController::showAllFields()
{
    if (const auto shown = presenter())
        shown->showAllFields();
}

void IssueDetailViewController::focusNewComment()
{
    auto *row = qobject_cast<IssueDetailTypeCommentTableCellView *>(cell(IssueDetailCellType::typeComment));
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    if (!row || !root || !root->window())
        return;
    root->scrollView()->ensureWidgetVisible(row);
    row->commentTextView()->setFocus(Qt::ShortcutFocusReason);
}
