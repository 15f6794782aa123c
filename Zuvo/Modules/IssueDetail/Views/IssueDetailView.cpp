/*
 * Builds the frame around the issue's rows and handles the input that belongs to the pane as a
 * whole: dropped files, Escape and resizing. The constructor creates the scroll area, the bar and
 * the banner, and setupConstraints must follow to lay out the first two; the banner stays out of
 * the layout and is placed by hand over the rows on each resize. The rows themselves are put into
 * the content's layout from outside. setBottomBar slides the bar in and out, with one flag holding
 * the state it is heading for.
 */
#include "Modules/IssueDetail/Views/IssueDetailView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"
#include "UI/Appearance.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QVariantAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// Local files only: a dragged web address is no attachment.
QList<QUrl> droppedFiles(const QMimeData *data)
{
    // Both dragEnterEvent and dropEvent rely on this list, and an empty one means refusal. A drag
    // of two local files and one web address gives the two files.
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url);
    return files;
}

} // namespace

IssueDetailView::IssueDetailView()
{
    setObjectName(u"IssueDetailView"_s);
    setAcceptDrops(true);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(u"IssueDetailView.scrollView"_s);
    // The rows take the focus, not the view that scrolls them.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    // The content takes the viewport's width and the rows wrap to it. With the horizontal bar
    // switched off, anything wider would be cut off, hence the minimum width below.
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setMinimumWidth(minimumContentWidth);
    m_content = new QWidget;
    m_content->setObjectName(u"IssueDetailView.content"_s);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // Takes up the height left under a short list, so the rows stay at the top. It has to remain
    // the last item: rows are inserted at indexes before it.
    m_rows->addStretch(1);
    // The scroll area becomes the parent of the content, which was made without one, and deletes
    // it.
    m_scrollView->setWidget(m_content);
    // Open suggestion lists of the field editors close when the rows scroll.
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this,
        [] { NotificationCenter::defaultCenter().post(Notification::windowDidScroll); });

    m_bottomContainer = new QWidget(this);
    m_bottomContainer->setObjectName(u"IssueDetailView.bottomContainer"_s);
    m_bottomContainer->setAutoFillBackground(true);
    m_bottomContainer->setFixedHeight(0);
    // Folded away, the bar is hidden, so that its buttons take no focus.
    m_bottomContainer->hide();
    //% "Cancel"
    m_cancel = new QPushButton(localized(QT_TRID_NOOP("IssueDetailView_cancel_editing"), "Cancel"), m_bottomContainer);
    m_cancel->setObjectName(u"IssueDetailView.cancelButton"_s);
    //% "Save"
    m_save = new QPushButton(localized(QT_TRID_NOOP("IssueDetailView_save_editing"), "Save"), m_bottomContainer);
    m_save->setObjectName(u"IssueDetailView.saveButton"_s);
    m_save->setMinimumWidth(120);
    m_save->setDefault(true);
    // One animation serves both directions, so opening and closing can never run against each
    // other.
    m_barAnimation = new QVariantAnimation(this);
    connect(m_barAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &height) { m_bottomContainer->setFixedHeight(height.toInt()); });
    // The flag is tested at the end of the run because the same signal also ends an opening, after
    // which the bar must stay visible.
    connect(m_barAnimation, &QVariantAnimation::finished, this, [this] {
        if (!m_bottomBarShown)
            m_bottomContainer->hide();
    });

    //% "This issue was changed on the site. Save or cancel your edits to see the changes."
    m_outdated = new QLabel(localized(QT_TRID_NOOP("IssueDetailView_outdated"),
                                "This issue was changed on the site. Save or cancel your edits to see the changes."),
        this);
    m_outdated->setObjectName(u"IssueDetailView.outdatedViewTextField"_s);
    m_outdated->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_outdated->setWordWrap(true);
    m_outdated->setMargin(6);
    m_outdated->setAutoFillBackground(true);
    m_outdated->hide();
    applyAppearance();
}

IssueDetailView::~IssueDetailView()
{
    traceDeinit("IssueDetailView");
}

void IssueDetailView::setupConstraints(QObject *)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives the rows all the height the bar does not take, so they shrink as it
    // grows from 0 to 45.
    layout->addWidget(m_scrollView, 1);
    layout->addWidget(m_bottomContainer);
    auto *bar = new QHBoxLayout(m_bottomContainer);
    bar->setContentsMargins(30, 0, 30, 0);
    bar->setSpacing(10);
    bar->addStretch(1);
    bar->addWidget(m_cancel);
    bar->addWidget(m_save);
    setMinimumWidth(minimumContentWidth);
}

void IssueDetailView::setBottomBar(bool cancelEnabled, bool saveEnabled)
{
    m_cancel->setEnabled(cancelEnabled);
    m_save->setEnabled(saveEnabled);
    m_save->setDefault(saveEnabled);
    const bool show = cancelEnabled || saveEnabled;
    // Where the bar already stands as wanted, just the buttons change and no animation starts, so
    // a change from one enabled button to both does not make it slide again.
    if (show == m_bottomBarShown)
        return;
    m_bottomBarShown = show;
    // The bar slides in from below the rows, which grow or shrink with it.
    m_barAnimation->stop();
    // Shown before it grows, or the growth would not be seen. Hiding waits for the animation's end
    // instead.
    if (show)
        m_bottomContainer->show();
    m_barAnimation->setDuration(250);
    // Starts from the present height, so a turn halfway does not jump: a bar closing at 20 that is
    // wanted again grows from 20 to 45, in the same 250 ms.
    m_barAnimation->setStartValue(m_bottomContainer->height());
    m_barAnimation->setEndValue(show ? bottomBarHeight : 0);
    m_barAnimation->start();
}

void IssueDetailView::dragEnterEvent(QDragEnterEvent *event)
{
    // Needs both a source that allows copying and at least one local file; otherwise the event is
    // ignored and no drop follows here.
    if (!(event->possibleActions() & Qt::CopyAction) || droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Set to copy whatever the source proposes: if a move were reported back, the source might
    // remove its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_isReceivingDrag = true;
    update();
}

void IssueDetailView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_isReceivingDrag = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void IssueDetailView::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the drag state has to be ended here as well, before
    // the early return below.
    m_isReceivingDrag = false;
    update();
    const QList<QUrl> files = droppedFiles(event->mimeData());
    if (files.isEmpty() || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The delegate is fetched and tested anew for each file instead of being held across the
    // calls.
    for (const QUrl &file : files)
        if (IssueDetailViewDelegate *receiver = delegate.get())
            receiver->didDropFiles({ file });
}

void IssueDetailView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!m_isReceivingDrag)
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 4));
    painter.drawRect(rect().adjusted(2, 2, -2, -2));
}

void IssueDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBanner();
}

void IssueDetailView::placeBanner()
{
    // Leaves 10 on each side and stops at 360. A view 430 wide gives min(360, 410) = 360 at x =
    // 60; one 300 wide gives 280 at x = 10. The inner max keeps the width from going negative in a
    // view under 20.
    const int width = std::min(360, std::max(0, this->width() - 20));
    m_outdated->setFixedWidth(width);
    // Comes after the width is fixed, because the height of the wrapped text depends on it.
    m_outdated->adjustSize();
    m_outdated->move(this->width() - width - 10, 10);
    m_outdated->raise();
}

namespace {

// A field that takes typed text: a line, a text view or a spin box that is not read-only.
bool isEditingText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    // A spin box holds the focus itself on behalf of its inner line edit, so the first test does
    // not catch it.
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return false;
}

} // namespace

void IssueDetailView::keyPressEvent(QKeyEvent *event)
{
    // Escape that a field of the detail left alone ends the typing there and keeps the
    // text (the summary puts its own back first); the pane stays. The next Escape, from
    // outside a field, goes on to the window.
    QWidget *focused = QApplication::focusWidget();
    // isAncestorOf keeps this to fields inside the detail, and any modifier or read-only field
    // sends the key on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && focused && isAncestorOf(focused)
        && isEditingText(focused)) {
        focused->clearFocus();
        // Accepting stops the key here; otherwise it would go on to the parents.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void IssueDetailView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
}

void IssueDetailView::applyAppearance()
{
    // The view's own palette is only read, and the changes go to children, so no guard against
    // recursion is needed here.
    const QPalette colours = palette();
    QPalette bar = m_bottomContainer->palette();
    bar.setColor(QPalette::Window, Appearance::color(Appearance::Color::offWhite, colours));
    m_bottomContainer->setPalette(bar);
    QPalette content = m_content->palette();
    content.setColor(QPalette::Window, Appearance::color(Appearance::Color::appWhite, colours));
    m_content->setPalette(content);
    m_content->setAutoFillBackground(true);
    QPalette banner = m_outdated->palette();
    banner.setColor(QPalette::Window, Appearance::color(Appearance::Color::selection, colours));
    banner.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textPrimary, colours));
    m_outdated->setPalette(banner);
}
