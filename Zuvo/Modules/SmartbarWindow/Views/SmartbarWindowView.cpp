/*
 * Builds the widgets of the Smartbar's content once, in the constructor, and paints the
 * background, border and separator itself. Colours that depend on the palette are set in
 * applyPalette, which the constructor calls last and changeEvent calls again when the palette
 * changes. The message label starts hidden and showMessage reveals it; hiding it again is done
 * through its accessor. The widgets are children in Qt's ownership tree, so nothing is deleted by
 * hand.
 */
#include "Modules/SmartbarWindow/Views/SmartbarWindowView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/Icons.h"
#include "UI/ProgressIndicator.h"
#include "UI/SiteText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

using DataKitStrings::localized;

// Members are initialised in the order the header declares them, so m_searchFieldContainerView has
// to stay declared before the four widgets that take it as their parent.
SmartbarWindowView::SmartbarWindowView(QWidget *parent)
    : QWidget(parent)
    , m_searchFieldContainerView(new QWidget(this))
    , m_addImageView(new QLabel(m_searchFieldContainerView))
    , m_searchTextField(new QLineEdit(m_searchFieldContainerView))
    , m_progressIndicator(new ProgressIndicator(m_searchFieldContainerView))
    , m_noResultsTextField(new QLabel(m_searchFieldContainerView))
    , m_tableView(new QListView(this))
{
    setObjectName(QStringLiteral("SmartbarWindowView"));
    m_searchFieldContainerView->setObjectName(QStringLiteral("Smartbar.searchFieldContainerView"));
    m_searchFieldContainerView->setFixedHeight(searchAreaHeight);

    m_addImageView->setObjectName(QStringLiteral("Smartbar.addImageView"));
    m_addImageView->setFixedSize(30, 30);
    m_addImageView->setAlignment(Qt::AlignCenter);

    m_searchTextField->setObjectName(QStringLiteral("Smartbar.searchTextField"));
    //% "Open an issue by its key"
    m_searchTextField->setPlaceholderText(
        localized(QT_TRID_NOOP("SmartbarWindowView_textfield_placeholder"), "Open an issue by its key"));
    m_searchTextField->setAccessibleName(m_searchTextField->placeholderText());
    m_searchTextField->setFont(Appearance::systemFont(25));
    m_searchTextField->setFrame(false);
    // Stops macOS from drawing its focus ring around the frameless field.
    m_searchTextField->setAttribute(Qt::WA_MacShowFocusRect, false);

    m_progressIndicator->setObjectName(QStringLiteral("Smartbar.progressIndicator"));
    m_progressIndicator->setFixedSize(20, 20);

    m_noResultsTextField->setObjectName(QStringLiteral("Smartbar.noResultsTextField"));
    // It also tells the site's error messages.
    m_noResultsTextField->setTextFormat(Qt::PlainText);
    //% "No issue has this key"
    m_noResultsTextField->setText(localized(QT_TRID_NOOP("SmartbarWindowView_textfield_no_result"), "No issue has this key"));
    m_noResultsTextField->setFont(Appearance::systemFont(12));
    m_noResultsTextField->setHidden(true);
    // The same limit that showMessage shortens to, so a shortened text fits the label.
    m_noResultsTextField->setMaximumWidth(messageMaximumWidth);

    auto *search = new QHBoxLayout(m_searchFieldContainerView);
    search->setContentsMargins(10, 0, 10, 0);
    search->setSpacing(5);
    search->addWidget(m_addImageView);
    // The stretch of 1 gives the field the width the others leave. A hidden label takes no room,
    // so the field narrows only while a message shows.
    search->addWidget(m_searchTextField, 1);
    search->addWidget(m_noResultsTextField);
    search->addWidget(m_progressIndicator);

    m_tableView->setObjectName(QStringLiteral("Smartbar.tableView"));
    //% "Issues"
    m_tableView->setAccessibleName(localized(QT_TRID_NOOP("SmartbarWindowView_table_accessibleName"), "Issues"));
    m_tableView->setFrameShape(QFrame::NoFrame);
    // The list may then measure one row and use its size for the others, so rows of different
    // heights would be laid out wrongly.
    m_tableView->setUniformItemSizes(true);
    m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keys stay with the search field; the list follows them.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    // The list lies over the separator and the lower part of the border, so a filled viewport
    // would cover what paintEvent draws there.
    m_tableView->viewport()->setAutoFillBackground(false);
    // The window's height says how many rows show: the list asks for no height of its own.
    m_tableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchFieldContainerView);
    layout->addWidget(m_tableView, 1);
    applyPalette();
}

SmartbarWindowView::~SmartbarWindowView()
{
    traceDeinit("SmartbarWindowView");
}

void SmartbarWindowView::showMessage(const QString &text)
{
    // Joins line breaks and runs of spaces into single spaces, because the label has room for one
    // line.
    const QString oneLine = text.simplified();
    m_noResultsTextField->setText(
        m_noResultsTextField->fontMetrics().elidedText(oneLine, Qt::ElideRight, messageMaximumWidth));
    m_noResultsTextField->setToolTip(SiteText::toolTip(oneLine));
    m_noResultsTextField->show();
}

void SmartbarWindowView::applyPalette()
{
    const QPalette palette = this->palette();
    // A pixmap keeps the colours it was drawn with, so it is made anew for each palette.
    m_addImageView->setPixmap(Icons::search(palette).pixmap(22, 22));
    QPalette field = m_searchTextField->palette();
    field.setColor(QPalette::Base, Qt::transparent);
    m_searchTextField->setPalette(field);
    QPalette secondary = m_noResultsTextField->palette();
    // A colour set on the label itself no longer follows the parent's palette, so it is worked out
    // again here.
    secondary.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    m_noResultsTextField->setPalette(secondary);
}

void SmartbarWindowView::changeEvent(QEvent *event)
{
    // applyPalette sets palettes on the children only, so it does not bring this widget back here.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

void SmartbarWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &palette = this->palette();
    painter.fillRect(rect(), palette.color(QPalette::Window));
    painter.setPen(Appearance::color(Appearance::Color::border, palette));
    // A one-pixel pen draws one pixel beyond the rectangle's width and height. At a width of 600
    // the rectangle is 599 wide and covers columns 0 to 599.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // At 56 high there are no rows and no separator. With two rows the height is 156 and the line
    // lies at y = 56, the first pixel below the search area, one pixel in from each side.
    if (height() > searchAreaHeight) {
        painter.setPen(Appearance::color(Appearance::Color::lightBorder, palette));
        painter.drawLine(1, searchAreaHeight, width() - 2, searchAreaHeight);
    }
}
