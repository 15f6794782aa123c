// The issue detail's popover (pick lists, mentions, the work-log, estimate and pull-request
// modules), its open panel, delete sheet and attachment previews, and the cells' answers
// passed on to the presenter.
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"

#include "Model/Issue.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/IssueDetailPresenter.h"
#include "Modules/IssueDetail/Views/Comments/IssueDetailTypeCommentTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailSummaryTableCellView.h"
#include "Modules/IssueDetail/Views/TimeTracking/IssueDetailTimeTrackingTableCellView.h"
#include "Services/MainThread.h"
#include "Support/DataKitStrings.h"
#include "UI/AbstractViewController.h"
#include "UI/AlertSheet.h"
#include "UI/AssigneeButton.h"
#include "UI/ExternalLink.h"
#include "UI/TextView.h"
#include "UI/WindowHelpers.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

// The popover

void IssueDetailViewController::showInPopover(QObject *content, QWidget *anchor, const QRect &anchorRect, bool takesFocus)
{
    // `content` may be a view controller or a plain widget; `viewOf` turns either into the widget
    // to show. Nothing is shown unless that widget, an anchor and the pane's own loaded view are
    // all there.
    QWidget *widget = AbstractViewController::viewOf(content);
    QWidget *root = viewIfLoaded();
    if (!widget || !anchor || !root)
        return;
    // One frame is built on first use and serves all later content. It is a child of the window
    // and dies with it; the QPointer then reads null and the next call builds a new frame.
    if (!m_popover) {
        m_popover = new PopoverWindowFrame(root->window(), Qt::Popup);
        m_popover->setObjectName(u"IssueDetailViewController.popover"_s);
        auto *layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    // Hidden before its flags change: Qt hides a widget whose window flags are set anyway, so the
    // `show()` at the end is needed on each path.
    m_popover->hide();
    // The mention lists leave the keyboard to the text being typed.
    m_popover->setWindowFlags(takesFocus ? Qt::Popup : (Qt::ToolTip | Qt::FramelessWindowHint));
    // Set anew on each call, because the same frame alternates between content that takes the
    // keyboard and mention lists that must not.
    m_popover->setAttribute(Qt::WA_ShowWithoutActivating, !takesFocus);
    // The outgoing widget is detached, not deleted, so its owner can show it again later. When the
    // same widget comes back, as when the pick list is reopened, this step is skipped.
    if (m_popoverContent && m_popoverContent != widget) {
        m_popover->layout()->removeWidget(m_popoverContent);
        m_popoverContent->hide();
        m_popoverContent->setParent(nullptr);
    }
    m_popoverContent = widget;
    // Adding reparents the widget to the frame. One that is already in this layout is moved, not
    // listed twice.
    m_popover->layout()->addWidget(widget);
    // A widget that was swapped out earlier was hidden explicitly, and showing the frame alone
    // would not bring it back.
    widget->show();
    // Sized before it is placed, since the position is worked out from the popover's final size.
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
    // Hides only: the frame and its content stay in place for the next `showInPopover`.
    if (m_popover)
        m_popover->hide();
}

void IssueDetailViewController::showAssigneePicker(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !shown->pickList() || !anchor)
        return;
    showInPopover(shown->pickList()->viewController(), anchor, anchor->rect(), true);
    // The popover opens before the users are asked for, so the list is already on screen while
    // they load.
    shown->loadAssignableUsers();
}

// The variant without an anchor looks for one itself: the avatar in the summary row. Without that
// row nothing opens.
void IssueDetailViewController::showAssigneePicker()
{
    auto *row = qobject_cast<IssueDetailSummaryTableCellView *>(cell(IssueDetailCellType::summary));
    if (!row)
        return;
    QWidget *avatar = row->assigneeButton()->avatarView();
    // A hidden avatar, or one scrolled out of sight, has an empty visible region. The popover is
    // then anchored to the whole pane, so that it does not open beside something the user can't
    // see.
    if (avatar->visibleRegion().isEmpty())
        avatar = viewIfLoaded();
    showAssigneePicker(avatar);
}

void IssueDetailViewController::showTransitions(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !shown->issue() || !shown->pickList() || !anchor)
        return;
    // The items are made before the popover opens, so an issue without transitions opens nothing
    // rather than an empty list.
    const QList<IssueDetailUserRow> items = shown->makeTransitionItems();
    if (items.isEmpty())
        return;
    // The list's view is loaded (and spins) first; the rows follow.
    showInPopover(shown->pickList()->viewController(), anchor, anchor->rect(), true);
    // The pick list is the same one that the assignee picker and the mentions use, so its search
    // setting and rows are set here after it is shown.
    shown->pickList()->setSearchEnabled(false);
    shown->pickList()->show(items, IssueField(rawValue(IssueFieldNonUpdatableKey::transition), IssueField::IssueFieldValueType::string()));
    // `showInPopover` measured the list before it had these rows, so the frame is sized once more.
    // It can still be null if the pane's view was not loaded.
    if (m_popover)
        m_popover->adjustSize();
}

void IssueDetailViewController::showPullRequests(QWidget *anchor)
{
    // The empty rectangle only avoids reading a null anchor; `showInPopover` then returns without
    // showing anything.
    if (const auto shown = presenter())
        showInPopover(shown->pullRequestsModule().viewController, anchor, anchor ? anchor->rect() : QRect(), true);
}

void IssueDetailViewController::showAddWorklog(QWidget *anchor)
{
    const auto shown = presenter();
    if (!shown || !anchor)
        return;
    // The button may be scrolled out of view, for instance when the request did not come from a
    // click on it; the pane itself then serves as the anchor.
    if (anchor->visibleRegion().isEmpty())
        anchor = viewIfLoaded();
    showInPopover(shown->addWorklogModule().viewController, anchor, anchor->rect(), true);
}

void IssueDetailViewController::showAddWorklog()
{
    // Works only while the time tracking row exists, since its button is the anchor.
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
    // The text's object name decides where the mention belongs: a name starting with
    // "IssueDetailDescription" means the description, and any other name the new comment. Renaming
    // that text view would send its mentions to the comment.
    const IssueDetailCellType type = textView->objectName().startsWith(u"IssueDetailDescription"_s)
        ? IssueDetailCellType::description
        : IssueDetailCellType::typeComment;
    if (!shown->pickList())
        return;
    // Called again as the query changes: a popover that is already open stays where it is and only
    // the search is repeated.
    if (!isPopoverShown())
        showInPopover(shown->pickList()->viewController(), textView, rect, false);
    // A false answer means there is nothing to keep open, so the popover that may have just been
    // shown is hidden again.
    if (!shown->searchMentionUsers(query, type)) {
        closePopover();
        return;
    }
    // Typing has to go on in the text, so the focus is put back there after the list is shown.
    textView->setFocus();
}

void IssueDetailViewController::dismissMentionList()
{
    // Goes through the presenter instead of hiding the frame directly, so that the presenter takes
    // part in the closing.
    if (const auto shown = presenter())
        shown->closePopover();
}

// The mention popover does not take the keyboard, so moving through the list and confirming a row
// arrive as calls from the cell and are passed to the pick list by this method and the two below.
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
    // A cancelled panel returns an empty list.
    if (files.isEmpty())
        return;
    // The presenter is looked up only after the panel has closed: the panel runs its own event
    // loop, and the presenter may be gone by then.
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
    // One sheet at a time: a second request while the pane already has a sheet is dropped.
    if (!root || !root->window() || AlertSheet::hasSheet(root))
        return;
    auto *box = new QMessageBox(root->window());
    // The box deletes itself when closed, and `m_deleteAlert`, a QPointer, then becomes null by
    // itself.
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
    // Cancel is the default, so pressing Return does not delete the issue.
    box->setDefaultButton(cancel);
    // Only the button made above deletes; any other way out changes nothing. The presenter is
    // locked at the click, not when the sheet opens.
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *clicked) {
        if (clicked != confirm)
            return;
        if (const auto shown = presenter())
            shown->deleteIssue();
    });
    m_deleteAlert = box;
    // `open()` returns at once, so the answer comes through the connection above, which therefore
    // has to be made first.
    box->open();
}

void IssueDetailViewController::openAttachment(const AttachmentTableCellViewModel &attachment)
{
    if (!m_downloader)
        return;
    const QString name = attachment.attachmentFileName.value_or(QString());
    const bool isPicture = attachment.kind() == AttachmentTableCellViewModel::Kind::picture;
    const qint64 id = attachment.attachmentId;
    // Checked before the download, so clicking a picture that is already open fetches nothing.
    // Other kinds have no preview and are downloaded on each click.
    if (isPicture && bringPreviewForward(id))
        return;
    m_downloader->download(attachment, this, [this, id, name, isPicture](const std::optional<QString> &path) {
        // An empty path means the download failed, which is reported like the controller's other
        // errors.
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
    // An id that was never opened and a dialog that has since been destroyed both read as null
    // here, so a stale entry does no harm.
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
    // Registered before the picture is read, so another request for the same attachment finds this
    // dialog even while it is still empty.
    m_previews.insert(attachmentId, dialog);
    // Escape closes it as a dialog does; Ctrl+W as every window of the program.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), dialog);
    connect(close, &QShortcut::activated, dialog, &QDialog::close);
    // Closed, it is on its way out: the next click opens a new one.
    connect(dialog, &QDialog::finished, this, [this, attachmentId, dialog] {
        // Removes only its own entry: if a newer preview has taken the same id, that one stays
        // registered.
        if (m_previews.value(attachmentId) == dialog)
            m_previews.remove(attachmentId);
    });
    auto *image = new QLabel(dialog);
    image->setAlignment(Qt::AlignCenter);
    // Gives the dialog a usable size until the picture arrives, or if it can't be read.
    image->setMinimumSize(200, 150);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(image);
    // At most 80 percent of the screen's free area: 1920 x 1040 gives 1536 x 832, in which a 4000
    // x 3000 picture becomes 1109 x 832.
    const QSize bounds = root->screen() ? root->screen()->availableGeometry().size() * 0.8 : QSize(1200, 800);
    // Read and scaled off the main thread.
    const QPointer<QLabel> target(image);
    // The worker gets copies of the path and bounds and works on a QImage, as pixmaps and widgets
    // belong to the main thread. The label is only carried along here, since the user may close
    // the dialog meanwhile.
    QThreadPool::globalInstance()->start([path, bounds, target] {
        QImageReader reader(path);
        // Applies the orientation stored in the file during the read, so the size compared below
        // is that of the turned picture.
        reader.setAutoTransform(true);
        QImage picture = reader.read();
        // Only shrinks: a picture within the bounds keeps its own size.
        if (!picture.isNull() && (picture.width() > bounds.width() || picture.height() > bounds.height()))
            picture = picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        onMainThread([target, picture] {
            // Tested on the main thread, where the label is also deleted, so it can't vanish
            // between the check and its use.
            if (target && !picture.isNull()) {
                target->setPixmap(QPixmap::fromImage(picture));
                target->window()->adjustSize();
            }
        });
    });
    dialog->show();
    // It takes the keys at once, so that Ctrl+W and Escape close it, not the window behind.
    dialog->raise();
    dialog->activateWindow();
}

// Cell answers

void IssueDetailViewController::summaryDidChange(const QString &text)
{
    // As in the answers below, the presenter is held weakly: locking it keeps it alive for the
    // call, and once it is gone the answer is dropped silently.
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
    // The row is not resized here; the presenter is told and decides what follows. The comments'
    // height is handled the same way.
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
    // Needs the pane's own issue as well as the linked one; without either the click does nothing.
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
    // Scrolled into view before the focus moves, so the cursor does not land in a text outside the
    // visible part.
    root->scrollView()->ensureWidgetVisible(row);
    row->commentTextView()->setFocus(Qt::ShortcutFocusReason);
}
