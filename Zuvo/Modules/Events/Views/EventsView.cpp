/*
 * Builds and paints the activity pane. The constructor creates the child widgets and gives them
 * their texts, and setupConstraints() then places them in layouts, so it has to run before the
 * pane is shown. The unread count drives the label's font and colour and the state of the button,
 * while setEmpty() only shows or hides the text over the list. applyColors() gathers the palette
 * work and runs again when the count or the palette changes; the band's background and the lines
 * are painted in paintEvent().
 */
#include "Modules/Events/Views/EventsView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using DataKitStrings::localized;

EventsView::EventsView(QWidget *parent)
    : QWidget(parent)
    , m_unreadTextField(new QLabel(this))
    , m_markAllReadButton(new QPushButton(this))
    , m_tableView(new QListView(this))
    , m_emptyTextField(new QLabel(this))
{
    setObjectName(QStringLiteral("EventsView"));
    //% "Activity"
    setAccessibleName(localized(QT_TRID_NOOP("EventsView_title"), "Activity"));
    m_unreadTextField->setObjectName(QStringLiteral("EventsView.unreadTextField"));
    m_markAllReadButton->setObjectName(QStringLiteral("EventsView.markAllReadButton"));
    //% "Mark All Read"
    m_markAllReadButton->setText(localized(QT_TRID_NOOP("EventHeaderView_all_read"), "Mark All Read"));
    // 120 wide, or as wide as its text needs in a larger font.
    m_markAllReadButton->setFixedWidth(std::max(120, m_markAllReadButton->sizeHint().width()));
    // The button owns the effect; setUnreadCount() finds it again through graphicsEffect() to fade
    // the button.
    m_markAllReadButton->setGraphicsEffect(new QGraphicsOpacityEffect(m_markAllReadButton));
    m_tableView->setObjectName(QStringLiteral("EventsView.tableView"));
    m_tableView->setAccessibleName(accessibleName());
    m_tableView->setFrameShape(QFrame::NoFrame);
    // Rows may differ in height, so the list must ask the delegate for the size of each one
    // instead of reusing the first.
    m_tableView->setUniformItemSizes(false);
    // Scrolling counts in pixels, which makes the single step of 20 set below 20 pixels and not 20
    // rows.
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setMouseTracking(true);
    m_tableView->verticalScrollBar()->setSingleStep(20);
    m_emptyTextField->setObjectName(QStringLiteral("EventsView.emptyTextField"));
    //% "No activity yet"
    m_emptyTextField->setText(localized(QT_TRID_NOOP("EventsView_empty"), "No activity yet"));
    m_emptyTextField->setAlignment(Qt::AlignCenter);
    m_emptyTextField->setWordWrap(true);
    m_emptyTextField->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    m_emptyTextField->hide();
    // Replaces the initial -1 of m_count and gives the label and button their first state. It
    // comes last because it uses the button's effect and, through applyColors(), the list and the
    // empty text.
    setUnreadCount(0);
}

EventsView::~EventsView()
{
    traceDeinit("EventsView");
}

// Call it once: a second call would create another header and try to give the pane and the list's
// viewport a second layout. The argument is not used.
void EventsView::setupConstraints(QObject *)
{
    setFixedWidth(paneWidth);
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("EventsView.header"));
    header->setFixedHeight(headerHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(20, 0, 20, 0);
    headerLayout->addWidget(m_unreadTextField, 1, Qt::AlignVCenter);
    headerLayout->addWidget(m_markAllReadButton, 0, Qt::AlignVCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_tableView, 1);
    // The empty text lies over the list, in its middle.
    m_emptyTextField->setParent(m_tableView->viewport());
    // The bottom margin equals the header's height, which centres the text in the whole pane and
    // not just in the list. In a pane 600 high the list has 550, the text is centred in the upper
    // 500 of it, so 250 below the header and 300 from the top.
    auto *emptyLayout = new QVBoxLayout(m_tableView->viewport());
    emptyLayout->setContentsMargins(20, 0, 20, headerHeight);
    emptyLayout->addWidget(m_emptyTextField);
    applyColors();
}

// With 0 the label reads "0 unread" in the regular face, and the button is disabled at half
// opacity.
void EventsView::setUnreadCount(qint64 count)
{
    // Stored before applyColors() runs below, which picks the label's colour by it.
    m_count = count;
    //% "unread"
    m_unreadTextField->setText(
        QString::number(count) + u' ' + localized(QT_TRID_NOOP("EventHeaderView_unread"), "unread"));
    m_unreadTextField->setFont(
        Appearance::font(count > 0 ? Appearance::FontFace::semibold : Appearance::FontFace::regular, 13));
    m_markAllReadButton->setEnabled(count > 0);
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(m_markAllReadButton->graphicsEffect()))
        opacity->setOpacity(count > 0 ? 1.0 : 0.5);
    applyColors();
}

void EventsView::setEmpty(bool empty)
{
    m_emptyTextField->setVisible(empty);
}

// Each palette is copied from its widget, changed in one role and set back, so the other roles
// keep their values.
void EventsView::applyColors()
{
    QPalette label = m_unreadTextField->palette();
    // The same colour that paintEvent() fills the header with; readableText() gets it together
    // with the accent colour as the ground the text stands on.
    const QColor header = Appearance::color(Appearance::Color::appWhite, palette());
    label.setColor(QPalette::WindowText,
        m_count > 0 ? Appearance::readableText(Appearance::color(Appearance::Color::selection, palette()), header, palette())
                    : Appearance::color(Appearance::Color::textSecondary, palette()));
    m_unreadTextField->setPalette(label);
    QPalette empty = m_emptyTextField->palette();
    empty.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette()));
    m_emptyTextField->setPalette(empty);
    QPalette list = m_tableView->palette();
    list.setColor(QPalette::Base, Appearance::color(Appearance::Color::eventBackground, palette()));
    m_tableView->setPalette(list);
}

// The fill comes first, as the lines are drawn over it. With a header of 50 the lower line takes y
// = 49, the last pixel row of the band.
void EventsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Color::appWhite, palette()));
    painter.fillRect(QRect(0, headerHeight - 1, width(), 1), Appearance::color(Appearance::Color::lightBorder, palette()));
    // The line between the pane and what stands left of it.
    painter.fillRect(QRect(0, 0, 1, height()), Appearance::color(Appearance::Color::border, palette()));
}

// applyColors() sets palettes on the children only, so it does not bring this event back to the
// pane itself.
void EventsView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}
