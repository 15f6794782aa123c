/*
 * Combines a protocol button and a text field into what looks like a single input. The children
 * are placed by layoutElements(), while paintEvent() draws the background, the band behind the
 * button and the border around both; the two agree because they take the band's width from
 * prefixWidth(). A menu choice stores the protocol and then refreshes the button through
 * updateProtocolButtonTitle(). The same refresh follows a palette change, since the text colour is
 * written into the button's icon and style sheet.
 */
#include "Modules/SignInWindow/Views/URLTextFieldContainerView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/VerticallyCenteredTextField.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace {

// The small down chevron of the protocol button ("expand-icon").
QIcon expandIcon(const QColor &color)
{
    // Twenty pixels a side at a ratio of 2 make a 10 by 10 icon, and the coordinates below are in
    // those 10 units.
    QPixmap pixmap(QSize(10, 10) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF { QPointF(2, 3.5), QPointF(5, 6.5), QPointF(8, 3.5) });
    return QIcon(pixmap);
}

} // namespace

URLTextFieldContainerView::URLTextFieldContainerView(QWidget *parent)
    : QWidget(parent)
{
    m_protocolMenu = new QMenu(this);
    QAction *https = m_protocolMenu->addAction(rawValue(WebProtocol::HTTPS));
    connect(https, &QAction::triggered, this, &URLTextFieldContainerView::didSelectHttps);
    QAction *http = m_protocolMenu->addAction(rawValue(WebProtocol::HTTP));
    connect(http, &QAction::triggered, this, &URLTextFieldContainerView::didSelectHttp);

    m_protocolButton = new QPushButton(this);
    m_protocolButton->setFlat(true);
    // The button can be reached with the Tab key, but clicking it does not take the focus out of
    // the address field.
    m_protocolButton->setFocusPolicy(Qt::TabFocus);
    m_protocolButton->setCursor(Qt::PointingHandCursor);
    //% "Protocol"
    m_protocolButton->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("URLTextFieldContainerView_protocol"), "Protocol"));
    connect(
        m_protocolButton, &QPushButton::clicked, this, &URLTextFieldContainerView::didClickProtocolButton);

    m_urlTextField = new VerticallyCenteredTextField(this);
    // The container paints one border around both parts, so the field must not draw its own.
    m_urlTextField->setFrame(false);
    //% "yourcompany.atlassian.net"
    m_urlTextField->setPlaceholderText(
        DataKitStrings::localized(QT_TRID_NOOP("WebAuthenticationFormView_jira_domainTextField_placeholder"),
            "yourcompany.atlassian.net"));
    //% "Site address"
    m_urlTextField->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("URLTextFieldContainerView_address"), "Site address"));
    // Needs the button to exist; it puts the initial protocol and the arrow on it.
    updateProtocolButtonTitle();
}

void URLTextFieldContainerView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

void URLTextFieldContainerView::didClickProtocolButton()
{
    // The button's geometry is in this widget's coordinates, so this widget does the mapping to
    // the screen. popup() returns at once, and the choice arrives later through the actions'
    // triggered signals.
    m_protocolMenu->popup(mapToGlobal(m_protocolButton->geometry().bottomLeft()));
}

void URLTextFieldContainerView::didSelectHttps()
{
    // No signal announces the change; users of the field read selectedProtocol() when they need
    // it.
    m_selectedProtocol = WebProtocol::HTTPS;
    updateProtocolButtonTitle();
}

void URLTextFieldContainerView::didSelectHttp()
{
    m_selectedProtocol = WebProtocol::HTTP;
    updateProtocolButtonTitle();
}

void URLTextFieldContainerView::updateProtocolButtonTitle()
{
    const QColor text = Appearance::color(Appearance::Color::textPrimary, palette());
    m_protocolButton->setText(rawValue(m_selectedProtocol));
    m_protocolButton->setIcon(expandIcon(text));
    m_protocolButton->setIconSize(QSize(10, 10));
    // The colour is written with its alpha, for example #ff000000 for opaque black, so a
    // translucent text colour is kept.
    m_protocolButton->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 0; }")
            .arg(text.name(QColor::HexArgb)));
}

void URLTextFieldContainerView::layoutElements()
{
    // The button is centred one point above the middle, 10 in from each side of the band.
    const int buttonHeight = height() - 10;
    // At a height of 44 the button is 34 high and starts at 10 / 2 - 1 = 4.
    const int buttonTop = (height() - buttonHeight) / 2 - 1;
    const int band = prefixWidth();
    m_protocolButton->setGeometry(10, buttonTop, band - 20, buttonHeight);
    // Leaves 1 free at the top, right and bottom for the border. At 240 by 44 with a 79 wide band,
    // the field starts at 79 and is 160 by 42.
    m_urlTextField->setGeometry(band, 1, width() - band - 1, height() - 2);
}

int URLTextFieldContainerView::prefixWidth() const
{
    // Wider than usual when the font in use needs it for the longer protocol and the arrow.
    const int text = m_protocolButton->fontMetrics().horizontalAdvance(rawValue(WebProtocol::HTTPS));
    // The 20 is the button's inset on both sides. With the 10 wide icon the extras come to 38, so
    // a text of up to 41 keeps the band at 79, while one of 50 widens it to 88. Measuring the
    // longer protocol in both cases keeps the band from moving when the choice changes.
    return std::max(prefixLayerWidth, text + m_protocolButton->iconSize().width() + 8 + 20);
}

void URLTextFieldContainerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutElements();
}

void URLTextFieldContainerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateProtocolButtonTitle();
}

void URLTextFieldContainerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 4, 4);
    // Set before the band and the border are drawn, as both rely on it to cut them to the rounded
    // shape.
    painter.setClipPath(outline);
    painter.fillPath(outline, Appearance::color(Appearance::Color::textfieldBackgroundInPopover, palette()));

    // The protocol band, under the button, with the rounded left corners of the clip.
    const QRectF band(0, 0, prefixWidth(), height());
    painter.fillRect(band, Appearance::color(Appearance::Color::border, palette()));

    // A 2-point line clipped to the outline leaves a 1-point border inside the edge.
    painter.setPen(QPen(m_borderColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.setPen(QPen(m_borderColor, 1));
    // The half-unit offset puts the 1 wide line on the band's last column: for a 79 wide band it
    // covers 78 to 79.
    painter.drawLine(QPointF(band.width() - 0.5, 0), QPointF(band.width() - 0.5, height()));
}
