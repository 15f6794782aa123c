/*
 * Places a search header, a table, a progress indicator and a "no results" label by hand over one
 * rounded background. Changes of size, header or label offset all end in layoutSubviews, which
 * computes the frames anew from the current size and the two stored layout values. An event filter
 * passes pointer moves over the table to the view's delegate. Colours that the children hold in
 * their own palettes are set again whenever the view's palette changes.
 */
#include "Modules/List/Views/ListView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"
#include "UI/SearchTableHeaderView.h"
#include "UI/SuggestionWindowGeometry.h"

#include <QAccessible>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// The table of the list, its rows padded above and below.
class ListTableView final : public QListView
{
public:
    explicit ListTableView(QWidget *parent)
        : QListView(parent)
    {
        const int padding = SuggestionWindowGeometry::suggestionListPadding;
        // Margins lie outside the scrolled area, so the padding stays in place while the rows
        // move.
        setViewportMargins(0, padding, 0, padding);
    }

protected:
    // Qt's list tells a screen reader that its current row has the focus whenever the row
    // changes, shown or not. This one tells it only while the list is open, and after the
    // field that opened it (and keeps the keyboard) has told its own focus.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        // Skips QListView's own version, which would send the focus event at once, and calls the
        // base class that still updates the view.
        QAbstractItemView::currentChanged(current, previous);
        if (!QAccessible::isActive() || !current.isValid())
            return;
        // The queued call runs after the events in hand. The persistent index follows its row and
        // turns invalid if a model reset removes it.
        QMetaObject::invokeMethod(
            this,
            [this, row = QPersistentModelIndex(current)] {
                // Only the latest change is told: if the current row goes from 1 to 2 to 3 before
                // the queue runs, the call for row 2 finds another current row and stops.
                if (!isVisible() || !row.isValid() || row != currentIndex())
                    return;
                QAccessibleEvent event(this, QAccessible::Focus);
                event.setChild(row.row());
                QAccessible::updateAccessibility(&event);
            },
            Qt::QueuedConnection);
    }
};

} // namespace

ListView::ListView(QWidget *parent)
    : QWidget(parent)
    , m_searchHeader(new SearchTableHeaderView(this))
    , m_tableView(new ListTableView(this))
    , m_progressIndicator(new ProgressIndicator(this))
    , m_noResultsTextField(new QLabel(this))
{
    setObjectName(u"ListView"_s);
    resize(200, 300);

    m_tableView->setObjectName(u"ListView.tableView"_s);
    //% "Choices"
    m_tableView->setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("ListView_table"), "Choices"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the table measure one row for all of them, which holds only while the item delegate
    // gives every row the same height.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard stays in the field the list serves: a click must not take it away.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves arrive only while a button is held. The filter sits on the viewport
    // because that widget, not the table, receives them.
    m_tableView->viewport()->setMouseTracking(true);
    m_tableView->viewport()->installEventFilter(this);
    m_tableView->setAutoFillBackground(false);
    m_tableView->viewport()->setAutoFillBackground(false);

    m_progressIndicator->setObjectName(u"ListView.progressIndicator"_s);
    //% "Loading"
    m_progressIndicator->setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("ListView_loading"), "Loading"));

    m_noResultsTextField->setObjectName(u"ListView.noResultsTextField"_s);
    //% "No results"
    m_noResultsTextField->setText(DataKitStrings::localized(QT_TRID_NOOP("ListView_noResults"), "No results"));
    m_noResultsTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noResultsTextField->setWordWrap(true);
    m_noResultsTextField->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    m_noResultsTextField->hide();

    // Comes after the label's text, font and wrapping are set, since the layout it triggers
    // measures the label's height.
    addSearchHeader();
    applyPalette();
}

ListView::~ListView()
{
    traceDeinit("ListView");
}

void ListView::setupConstraints(QObject *)
{
    // The argument is not used; the frames come from the view's own size.
    layoutSubviews();
}

void ListView::addSearchHeader()
{
    // The layout reads this flag and not the header's visibility, because isVisible() stays false
    // until the window itself is shown.
    m_hasSearchHeader = true;
    m_searchHeader->show();
    layoutSubviews();
}

void ListView::removeSearchHeader()
{
    m_hasSearchHeader = false;
    m_searchHeader->hide();
    layoutSubviews();
}

void ListView::updateNoResultsOffset(bool isSearchEnabled)
{
    // Moves only the label; the header is shown or hidden by addSearchHeader and
    // removeSearchHeader.
    m_noResultsOffset = isSearchEnabled ? noResultsOffsetWithSearch : noResultsOffsetWithoutSearch;
    layoutSubviews();
}

void ListView::layoutSubviews()
{
    const int top = m_hasSearchHeader ? searchHeaderHeight : 0;
    m_searchHeader->setGeometry(0, 0, width(), searchHeaderHeight);
    // The table takes what the header leaves; in a view shorter than the header its height is 0,
    // not negative.
    m_tableView->setGeometry(0, top, width(), std::max(0, height() - top));
    m_progressIndicator->setGeometry(
        (width() - progressSide) / 2, (height() - progressSide) / 2, progressSide, progressSide);
    // The width comes first because the wrapped text's height depends on it: a narrower view gives
    // more lines and a taller label.
    const int textWidth = std::max(0, width() - 2 * noResultsInset);
    m_noResultsTextField->setGeometry(
        noResultsInset, m_noResultsOffset, textWidth, m_noResultsTextField->heightForWidth(textWidth));
}

void ListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

bool ListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tableView->viewport() && event->type() == QEvent::MouseMove) {
        // The point is in the viewport's coordinates, the ones the table's indexAt takes.
        if (ListViewDelegate *listener = delegate.get())
            listener->pointerDidMove(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    // The move is not swallowed here, so the table handles it as well.
    return QWidget::eventFilter(watched, event);
}

void ListView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    // Half a pixel inwards puts the one-wide edge on whole pixels: at a width of 200 the path runs
    // from 0.5 to 199.5, and the pen covers 0 to 1 and 199 to 200.
    background.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    painter.fillPath(background, Appearance::color(Appearance::Color::popoverBackground, palette()));
    // A thin edge sets the list off from the form it stands over.
    painter.setPen(QPen(Appearance::color(Appearance::Color::border, palette()), 1));
    painter.drawPath(background);
}

void ListView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void ListView::applyPalette()
{
    QPalette colours = m_tableView->palette();
    // A transparent base lets the rounded background show behind the table, including the padding
    // and the space below the last row.
    colours.setColor(QPalette::Base, Qt::transparent);
    m_tableView->setPalette(colours);
    QPalette text = m_noResultsTextField->palette();
    // The colour is worked out from the view's palette but set on the label. Setting the view's
    // own palette here could raise another PaletteChange and call this method again.
    text.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette()));
    m_noResultsTextField->setPalette(text);
}
