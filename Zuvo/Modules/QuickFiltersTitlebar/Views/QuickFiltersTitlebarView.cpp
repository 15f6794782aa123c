/*
 * Builds the quick-filter bar: a title, two menu buttons, a scrolling row of draggable filter
 * buttons, an add button and a search field. The constructor makes and styles the controls, and
 * setupConstraints places them in a separate step. When the row's buttons change, fitRow has to
 * run, as the scroll area does not size the row itself. Colours that depend on the palette are set
 * in applyPalette, at construction and again at each palette change.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarView.h"

#include "Modules/QuickFiltersTitlebar/Views/QuickFilterMenuButton.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AccessibleNames.h"
#include "UI/Appearance.h"
#include "UI/DraggingStackView.h"
#include "UI/InvisibleScroller.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The funnel at the start of the search field.
QIcon filterIcon(const QPalette &palette)
{
    constexpr int side = 32;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing is in units of a 16 by 16 grid, two pixels to a unit: the point (13.5, 3.5) lands on
    // pixel (27, 7).
    painter.scale(side / 16.0, side / 16.0);
    QPainterPath funnel;
    funnel.moveTo(2.5, 3.5);
    funnel.lineTo(13.5, 3.5);
    funnel.lineTo(9.2, 8.6);
    funnel.lineTo(9.2, 13);
    funnel.lineTo(6.8, 11.8);
    funnel.lineTo(6.8, 8.6);
    funnel.closeSubpath();
    QPen pen(Appearance::color(Appearance::Color::textSecondary, palette), 1.3);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(funnel);
    painter.end();
    // Set only after drawing. A painter begun on a pixmap of ratio 2 already scales by 2, and with
    // the scale above, 13.5 would land on 54, outside the 32 pixels. The icon shows at 16 by 16.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

} // namespace

QuickFiltersTitlebarView::QuickFiltersTitlebarView(QWidget *parent)
    : QWidget(parent)
    , m_quickFiltersTitleTextField(new QLabel(this))
    , m_sprintFilterButton(new QuickFilterMenuButton(u"QuickFilterMenuButton"_s, this))
    , m_assigneeFilterButton(new QuickFilterMenuButton(u"QuickFilterMenuButton"_s, this))
    , m_draggingStackView(new DraggingStackView(Qt::Horizontal))
    , m_scrollView(new QScrollArea(this))
    , m_addQuickFilterButton(new QPushButton(this))
    , m_searchField(new QLineEdit(this))
{
    using DataKitStrings::localized;
    setObjectName(u"QuickFiltersTitlebarView"_s);

    m_quickFiltersTitleTextField->setObjectName(u"QuickFiltersTitlebarView.quickFiltersTitleTextField"_s);
    m_quickFiltersTitleTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 11));
    //% "QUICK FILTERS"
    m_quickFiltersTitleTextField->setText(
        localized(QT_TRID_NOOP("QuickFiltersTitlebarView_quick_filters_title"), "QUICK FILTERS"));

    m_sprintFilterButton->setObjectName(u"QuickFiltersTitleBarView.sprintsFilterButton"_s);
    //% "Sprints"
    m_sprintFilterButton->setTitle(localized(QT_TRID_NOOP("QuickFiltersTitlebarView_sprints"), "Sprints"));
    // While disabled, the button opens no menu by click or key.
    m_sprintFilterButton->setEnabled(false);
    m_sprintFilterButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_assigneeFilterButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_assigneeFilterButton->setObjectName(u"QuickFiltersTitleBarView.assigneeFilterButton"_s);
    //% "Assignee"
    m_assigneeFilterButton->setTitle(localized(QT_TRID_NOOP("QuickFiltersTitlebarView_assignee"), "Assignee"));

    m_draggingStackView->isDraggingEnabled = true;
    m_draggingStackView->setObjectName(u"QuickFiltersTitlebarView.draggingStackView"_s);
    m_scrollView->setObjectName(u"QuickFiltersTitlebarView.scrollView"_s);
    // The buttons in it are clicked, and the view that scrolls them takes no focus.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the row, which was made without a parent.
    m_scrollView->setWidget(m_draggingStackView);
    // The row keeps its own width, set in fitRow, and may be wider than the viewport; when
    // narrower it stays at the left.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The bar must exist even though it is not seen: eventFilter sends it the wheel events that
    // move the row.
    m_scrollView->setHorizontalScrollBar(new InvisibleScroller(Qt::Horizontal));
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setAutoFillBackground(false);
    // setWidget switches background filling on for its widget, so this has to come after that
    // call.
    m_draggingStackView->setAutoFillBackground(false);
    // A filter installed later runs earlier, so this one sees wheel events before the scroll
    // area's own handling. Wheel events that a button ignores travel up to the viewport too.
    m_scrollView->viewport()->installEventFilter(this);

    m_addQuickFilterButton->setObjectName(u"QuickFiltersTitleBarView.addQuickFilterButton"_s);
    //% "New Quick Filter"
    m_addQuickFilterButton->setText(
        localized(QT_TRID_NOOP("QuickFiltersTitlebarView_create_quickfilter"), "New Quick Filter"));
    m_addQuickFilterButton->setFont(Appearance::systemFont(11));
    m_addQuickFilterButton->setFocusPolicy(Qt::TabFocus);
    m_addQuickFilterButton->setFixedHeight(19);

    m_searchField->setObjectName(u"QuickFiltersTitleBarView.filterSearchField"_s);
    //% "Filter"
    const QString placeholder = localized(QT_TRID_NOOP("SidebarView_searchField_placeholder"), "Filter");
    m_searchField->setPlaceholderText(placeholder);
    // Named apart from the other filter field of the window.
    //% "Filter issues"
    m_searchField->setAccessibleName(
        localized(QT_TRID_NOOP("QuickFiltersTitlebarView_searchField_name"), "Filter issues"));
    m_searchField->setClearButtonEnabled(true);
    //% "Clear the search"
    AccessibleNames::nameClearButton(
        m_searchField, localized(QT_TRID_NOOP("SidebarSearchField_clearButton"), "Clear the search"));
    m_searchField->setFont(Appearance::systemFont(12));
    // 21 is the least height: a field that needs 18 gets 21, and one that needs 24 gets 24.
    m_searchField->setFixedSize(150, std::max(21, m_searchField->minimumSizeHint().height()));

    // Comes last because it uses the title label and the search field, and adds the funnel to the
    // latter.
    applyPalette();
}

bool QuickFiltersTitlebarView::eventFilter(QObject *watched, QEvent *event)
{
    // The row scrolls only sideways: a wheel turned up or down (over a button or between
    // them) moves it sideways, so that the buttons beyond its edge can be reached.
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Only a purely vertical turn is redirected: a delta of (0, -120) goes to the horizontal
        // bar, while (30, -120) keeps the usual handling. Returning true stops the scroll area
        // from handling the same event again.
        if (wheel->angleDelta().x() == 0 && wheel->angleDelta().y() != 0) {
            QCoreApplication::sendEvent(m_scrollView->horizontalScrollBar(), event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QuickFiltersTitlebarView::~QuickFiltersTitlebarView()
{
    traceDeinit("QuickFiltersTitlebarView");
}

// Call it once: a widget holds one layout, and Qt refuses a second. The argument is not used.
void QuickFiltersTitlebarView::setupConstraints(QObject *)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 5, 0);
    layout->setSpacing(5);
    layout->addWidget(m_quickFiltersTitleTextField, 0, Qt::AlignVCenter);
    layout->addWidget(m_sprintFilterButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_assigneeFilterButton, 0, Qt::AlignVCenter);
    // The row alone has a stretch factor, so it takes the width the other controls leave and gives
    // way first in a narrow window.
    layout->addWidget(m_scrollView, 1);
    layout->addSpacing(1);
    layout->addWidget(m_addQuickFilterButton, 0, Qt::AlignVCenter);
    layout->addWidget(m_searchField, 0, Qt::AlignVCenter);
    setFixedHeight(barHeight);
    // The row and its scroll area share the bar's height, so there is nothing to scroll
    // vertically.
    m_scrollView->setFixedHeight(barHeight);
    m_draggingStackView->setFixedHeight(barHeight);
}

// Call it after buttons are added, removed or moved; otherwise the row keeps its old width and Tab
// its old order.
void QuickFiltersTitlebarView::fitRow()
{
    m_draggingStackView->adjustSize();
    m_draggingStackView->setFixedHeight(barHeight);
    updateTabOrder();
}

void QuickFiltersTitlebarView::updateTabOrder()
{
    // Tab goes through the bar as it reads: the menus, the buttons in their order, the add
    // button, the filter field.
    QList<QWidget *> chain { m_sprintFilterButton, m_assigneeFilterButton };
    chain.append(m_draggingStackView->views());
    chain.append({ m_addQuickFilterButton, m_searchField });
    // The pairs are linked from front to back, each starting where the last ended. With two filter
    // buttons the chain has six widgets and five links.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

// The funnel is a bitmap drawn in one colour, so a new palette needs a new icon, not just a
// repaint.
void QuickFiltersTitlebarView::applyPalette()
{
    QPalette title = m_quickFiltersTitleTextField->palette();
    title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textTertiary, palette()));
    m_quickFiltersTitleTextField->setPalette(title);
    const QList<QAction *> actions = m_searchField->actions();
    for (QAction *action : actions) {
        // Found by name, because the field's clear button is an action of the field as well and
        // must stay.
        if (action->objectName() == u"QuickFiltersTitlebarView.filterIcon"_s) {
            m_searchField->removeAction(action);
            // Without this, each palette change would leave another funnel in the field.
            delete action;
        }
    }
    QAction *icon = m_searchField->addAction(filterIcon(palette()), QLineEdit::LeadingPosition);
    icon->setObjectName(u"QuickFiltersTitlebarView.filterIcon"_s);
    //% "Filter"
    icon->setText(DataKitStrings::localized(QT_TRID_NOOP("SidebarSearchField_filterIcon"), "Filter"));
}

void QuickFiltersTitlebarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Only this widget's own palette is followed, so the palette that applyPalette sets on the
    // label does not lead back here.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}
