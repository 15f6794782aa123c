// The issue detail's view controller: its set-up, the table of rows made and configured from
// the presenter's view models, their heights, the scroll position, and what the presenter
// sets on the view.
#include "Modules/IssueDetail/Views/IssueDetailViewController.h"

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
#include "UI/AlertSheet.h"
#include "UI/TextView.h"
#include "UI/ZuvoWebView.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

IssueDetailViewController::IssueDetailViewController(QObject *parent) : BaseViewController<IssueDetailView>(parent)
{
}

IssueDetailViewController::~IssueDetailViewController()
{
    // Deleting a null pointer does nothing, so neither a missing popover nor a view that was never
    // loaded needs a test.
    delete m_popover.data();
    // The rows go with the module, wherever the view was shown.
    delete viewIfLoaded();
    traceDeinit("IssueDetailViewController");
}

void IssueDetailViewController::setImageLoader(ImageLoader *loader, IssueCardImageLoader *cardImages)
{
    // makeCell hands the loaders to a row as it makes it, and no existing row is updated here, so
    // this has to be called before the rows are first loaded.
    m_imageLoader = loader;
    m_cardImages = cardImages;
}

void IssueDetailViewController::viewDidLoad()
{
    IssueDetailView *root = rootView();
    root->delegate = this;
    // The presenter is asked for at each click rather than captured, so the handler does nothing
    // once there is none.
    connect(root->cancelFieldsButton(), &QPushButton::clicked, this, [this] {
        if (const auto shown = presenter())
            shown->cancelFieldEdits();
    });
    connect(root->saveFieldsButton(), &QPushButton::clicked, this, [this] {
        if (const auto shown = presenter())
            shown->saveFieldEdits();
    });
    // Three objects share one filter: the view for Show, the content for Paint and Resize, and the
    // viewport for Resize. eventFilter tells them apart by the watched pointer.
    root->installEventFilter(this);
    root->contentView()->installEventFilter(this);
    root->scrollView()->viewport()->installEventFilter(this);
    connect(root->scrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [this] { layOutRowsNearView(); });
    // The presenter hears first, so what it prepares is there when reloadAllRows asks it for the
    // cell types.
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
        // Cleared at once, so further paints before the queued call runs do not queue it again.
        m_awaitingPaint = false;
        // The window is watched only while the rows wait (unless it is the view itself).
        if (QWidget *window = root->window(); window != viewIfLoaded() && window != root->contentView())
            window->removeEventFilter(this);
        // Queued, so that this paint finishes first: the first rows appear, and the slow ones do
        // not change the layout in the middle of painting.
        QMetaObject::invokeMethod(this, &IssueDetailViewController::configureDeferredRows, Qt::QueuedConnection);
    }
    // A resize of the visible part or of the rows may bring more of them near it.
    if (root && event->type() == QEvent::Resize
        && (watched == root->scrollView()->viewport() || watched == root->contentView()))
        scheduleLayOutNearView();
    // While hidden, layOutRowsNearView returns without doing anything unless it is given a
    // position, so the rows are caught up when the view shows.
    if (watched == viewIfLoaded() && event->type() == QEvent::Show) {
        scheduleLayOutNearView();
        // What changed while the detail was away is drawn now.
        QMetaObject::invokeMethod(this, [this] {
            // Looked up when the queued call runs, as the presenter may be gone by then.
            if (const auto shown = presenter())
                shown->viewDidAppear();
        }, Qt::QueuedConnection);
    }
    return BaseViewController<IssueDetailView>::eventFilter(watched, event);
}

// Rows

IssueDetailTableCellView *IssueDetailViewController::cell(IssueDetailCellType type) const
{
    // A row that is kept but not listed at present counts as absent, so callers cannot touch it by
    // mistake. The result may be null, which configure accepts.
    return m_shownTypes.contains(type) ? m_cells.value(type).data() : nullptr;
}

IssueDetailTableCellView *IssueDetailViewController::makeCell(IssueDetailCellType type)
{
    // A new type needs a case here and one in configure: without it made stays null, and
    // reloadAllRows uses the result untested.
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
    // Three types share one class, so the type goes to the constructor; otherwise cellType() could
    // not tell the rows apart.
    case IssueDetailCellType::subtasks:
    case IssueDetailCellType::parent:
    case IssueDetailCellType::issueLinks: {
        auto *related = new IssueDetailRelatedIssuesCellView(type);
        related->delegate = this;
        // These rows take the card image loader, not the one the summary, description, comments
        // and time tracking use.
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
    // Kept by type, so a later reload finds the row and does not build it again. It has no parent
    // until reloadAllRows puts it into the layout.
    m_cells.insert(type, made);
    return made;
}

void IssueDetailViewController::configure(IssueDetailTableCellView *row)
{
    const auto shown = presenter();
    // A null row is normal here, as cell() gives one for types not shown; without a presenter
    // there is nothing to fill the row from.
    if (!row || !shown)
        return;
    // The casts are unchecked and hold because makeCell pairs each type with its class; change the
    // two switches together.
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
        // Editors that wait are brought in by showEditors from layOutRowsNearView. When the view
        // is not visible, as on a first load before it is shown, nothing waits.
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
    // The order of this list becomes the order of the rows.
    const QList<IssueDetailCellType> types = shown->cellTypes();
    // Rows no longer listed leave the layout but are kept for when they come back.
    for (const IssueDetailCellType type : std::as_const(m_shownTypes))
        if (!types.contains(type))
            if (IssueDetailTableCellView *row = m_cells.value(type)) {
                // Leaving the layout neither hides nor deletes a widget: it would stay a child of
                // the content at its old place, hence the hide() after it.
                root->rowsLayout()->removeWidget(row);
                row->hide();
            }
    for (qsizetype index = 0; index < types.size(); ++index) {
        const IssueDetailCellType type = types.at(index);
        IssueDetailTableCellView *row = m_cells.value(type);
        if (!row)
            row = makeCell(type);
        // Taking the row out and putting it back at its index sorts the layout in one pass, since
        // all earlier indexes are already right. With summary and comments present and toolbar new
        // between them, toolbar goes in at 1 and pushes comments to 2, where it is then put again.
        // The stretch stays last throughout.
        root->rowsLayout()->removeWidget(row);
        root->rowsLayout()->insertWidget(int(index), row);
        // On screen, the slow rows wait for the first paint of the others.
        if ((type == IssueDetailCellType::comments || type == IssueDetailCellType::details) && root->isVisible()) {
            // Drops the old content, so that nothing outdated shows during the wait. While the
            // type is in m_deferred, reloadRows and layOutRowsNearView leave the row alone.
            row->prepareForReuse();
            m_deferred.insert(type);
        } else {
            configure(row);
        }
        row->show();
    }
    // Assigned after the loop, because the removal above needs the old list and cell() may answer
    // for the new types only once their rows exist.
    m_shownTypes = types;
    if (!m_deferred.isEmpty()) {
        m_awaitingPaint = true;
        // The window delivers the update request that eventFilter waits for. Installing the same
        // filter again does not double it, so repeated reloads are harmless.
        root->window()->installEventFilter(this);
        // Asks for a paint even if the rows caused none, so the wait comes to an end.
        root->contentView()->update();
    }
}

void IssueDetailViewController::configureDeferredRows()
{
    // Emptied before any row is configured: layOutRowsNearView below skips types still in the set,
    // and a reload arriving meanwhile must not be skipped.
    const QSet<IssueDetailCellType> deferred = std::exchange(m_deferred, {});
    // Goes through the fixed list because a QSet has no order of its own. A type that has left the
    // shown rows since gives a null cell, and configure passes over it.
    for (const IssueDetailCellType type : allIssueDetailCellTypes)
        if (deferred.contains(type))
            configure(cell(type));
    layOutRowsNearView();
}

void IssueDetailViewController::reloadRows(const QList<IssueDetailCellType> &types)
{
    // Skipping a deferred row loses nothing: it takes its view model from the presenter when its
    // turn comes, and so gets the latest state.
    for (const IssueDetailCellType type : types)
        if (!m_deferred.contains(type))
            configure(cell(type));
    // These two build part of their content only near the visible part, so new content may need
    // laying out without any scroll.
    if (types.contains(IssueDetailCellType::comments) || types.contains(IssueDetailCellType::details))
        layOutRowsNearView();
}

void IssueDetailViewController::scheduleLayOutNearView()
{
    // Several resizes in one turn of the event loop lead to a single pass.
    if (m_layOutScheduled)
        return;
    m_layOutScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the pass, so that a resize caused by the pass can schedule the next one.
        m_layOutScheduled = false;
        layOutRowsNearView();
    }, Qt::QueuedConnection);
}

void IssueDetailViewController::layOutRowsNearView(std::optional<int> contentY)
{
    IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded());
    // Without a position the pass works from what is on screen and needs a visible view. With one,
    // as when a scroll position is restored, it also works while hidden.
    if (!root || m_layingOut || (!contentY && !root->isVisible()))
        return;
    // Settling and moving the bar emit valueChanged, which calls this method again on the spot;
    // the flag turns those calls away. The guard resets it on every way out.
    const QScopedValueRollback<bool> guard(m_layingOut, true);
    // A deferred row is not configured yet and so is treated as absent, like one that is not
    // shown.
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
        // activate() stands to the left of ||, so it runs even when redone is already true;
        // swapped, the layout could be skipped. The rows' own layouts come first because this one
        // needs their new heights.
        redone = root->contentView()->layout()->activate() || redone;
        if (redone) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(root->scrollView(), &request);
        }
    };
    // What is laid out can pull the rows below up or push them down: a few rounds at most.
    for (int round = 0; round < 3; ++round) {
        // Positions and heights are read below, so they have to be up to date first.
        settle();
        const int top = contentY.value_or(bar->value());
        // Reaches two screens beyond the visible one: with top 1000 and a viewport 600 high,
        // bottom is 2800. The lower limit of 1 keeps the range from being empty in a viewport
        // without height.
        const int bottom = top + 3 * std::max(root->scrollView()->viewport()->height(), 1);
        bool laidOut = false;
        if (comments) {
            const int rowTop = comments->y();
            // Scrolled (or jumped) past what is laid out: what shows are the comments counted,
            // or the rows below them.
            const bool pastLaidOut = !contentY && top >= rowTop + comments->laidOutBottom();
            // Remembered to keep the view still when it lies past what was laid out: if the row
            // grows from 2000 to 2300, the bar moves on by 300 and the same content stays in
            // sight. With contentY given this is left out, since the caller sets the bar itself.
            const int rowHeight = comments->height();
            // The limit is given in the row's own coordinates: for bottom 2800 and a row at 900 it
            // is 1900.
            if (comments->layOutUpTo(bottom - rowTop)) {
                laidOut = true;
                // Needed before comments->height() is read again, and it also moves the details
                // row to its new y for the test below.
                settle();
                if (pastLaidOut)
                    bar->setValue(bar->value() + comments->height() - rowHeight);
            }
        }
        if (details && details->editorsWait() && details->y() < bottom) {
            details->showEditors();
            laidOut = true;
        }
        // A round that added nothing has moved nothing, so another would find the same.
        if (!laidOut)
            return;
    }
}

void IssueDetailViewController::updateHeightOfRows(const QList<IssueDetailCellType> &types)
{
    // This only marks the sizes as out of date; Qt lays the rows out afterwards, so new heights
    // cannot be read right after the call.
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
    // A plain pixel offset. Without a loaded view the earlier value stays.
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
    // Gives the content its size now, because the bar's maximum, tested below, follows from it.
    root->contentView()->adjustSize();
    QScrollBar *bar = root->scrollView()->verticalScrollBar();
    // A position beyond the end is dropped, not clamped: with 1200 saved and a maximum of 900 the
    // bar stays where it is. The saved value is kept, so a later call can try again.
    if (*m_scrollPosition <= bar->maximum())
        bar->setValue(*m_scrollPosition);
}

bool IssueDetailViewController::isIssueDetailVisible() const
{
    const QWidget *root = viewIfLoaded();
    // isVisible() stays true for a view that is clipped away or covered by other widgets in its
    // window; the empty visible region rules those out.
    return root && root->window() && root->isVisible() && root->windowOpacity() > 0 && !root->visibleRegion().isEmpty();
}

void IssueDetailViewController::handle(const ZuvoDataKitError &error)
{
    // Without a loaded view there is nothing to attach the sheet to, and the error is not shown.
    if (QWidget *root = viewIfLoaded())
        AlertSheet::showError(root, error);
}

void IssueDetailViewController::setCommentSending(bool isSending)
{
    // cell() gives null while the row is not listed and the cast passes null through, so the state
    // is then simply not applied.
    if (auto *row = qobject_cast<IssueDetailTypeCommentTableCellView *>(cell(IssueDetailCellType::typeComment)))
        row->setIsSending(isSending);
}

void IssueDetailViewController::insertMention(const QString &name, IssueDetailCellType type)
{
    if (type == IssueDetailCellType::description) {
        if (auto *row = qobject_cast<IssueDetailDescriptionTableCellView *>(cell(type))) {
            row->descriptionTextView()->insertMention(name);
            // The whole new text is reported explicitly after the insertion, through the same
            // method that reports typing, so the mention is part of the edit. The comment branch
            // does likewise; other types are ignored.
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
    // Before the view is loaded the call has no effect and is not remembered, so it has to be made
    // again afterwards.
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded()))
        root->setBottomBar(cancelEnabled, saveEnabled);
}

void IssueDetailViewController::setOutdatedBannerHidden(bool hidden)
{
    if (IssueDetailView *root = qobject_cast<IssueDetailView *>(viewIfLoaded())) {
        // The banner is in no layout, so showing or hiding it moves no row; raise() puts it back
        // above the scroll area it overlaps.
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
