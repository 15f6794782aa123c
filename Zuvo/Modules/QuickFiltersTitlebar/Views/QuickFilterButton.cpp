/*
 * Paints a small toggle button by hand and offers a menu to delete it. Mouse and palette events
 * record hover and darkness in m_cell, paintEvent copies the button's other states into it through
 * syncCell, and the cell then answers with colours. The title is held twice: as given in m_title,
 * for measuring and painting, and escaped in the base class's text. The menu's entry carries the
 * uuid to deleteAction.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButton.h"

#include "Modules/QuickFiltersTitlebar/Views/UUIDMenuItem.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/SiteText.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

constexpr int horizontalPadding = 8;
constexpr int disclosureWidth = 12;
constexpr int buttonHeight = 19;

} // namespace

QuickFilterButton::QuickFilterButton(const QString &uuid, QWidget *parent)
    : QPushButton(parent), m_uuid(uuid), m_cell(false)
{
    setCheckable(true);
    setFlat(true);
    // Reached by Tab; a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setFont(Appearance::systemFont(11));
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_Hover);
    // The cell is built as light and corrected here; changeEvent keeps the flag up to date
    // afterwards.
    m_cell.isDarkMode = isDarkAppearance();
}

QuickFilterButton::~QuickFilterButton()
{
    traceDeinit("QuickFilterButton");
}

void QuickFilterButton::setTitle(const QString &title)
{
    m_title = title;
    setText(SiteText::title(title));
    // The accessible name is the title as given, so no doubled ampersand is read out.
    setAccessibleName(title);
    updateGeometry();
}

void QuickFilterButton::setShowsDisclosure(bool shows)
{
    m_showsDisclosure = shows;
    updateGeometry();
    update();
}

bool QuickFilterButton::isDarkAppearance() const
{
    return Appearance::isDark(palette());
}

QMenu *QuickFilterButton::prepareRightClickMenu()
{
    if (!m_rightClickMenu) {
        m_rightClickMenu = new QMenu(this);
        m_rightClickMenu->setObjectName(QStringLiteral("rightClickMenu"));
        m_rightClickMenu->setTitle(QStringLiteral("rightClickMenu"));
    }
    // One entry, replaced at every right click.
    for (QAction *old : m_rightClickMenu->actions()) {
        // removeAction alone would leave the old entry alive as the menu's child. Its deletion
        // waits for the event loop, since the entry may still be delivering its triggered signal.
        m_rightClickMenu->removeAction(old);
        old->deleteLater();
    }
    //% "Delete"
    const QString verb = DataKitStrings::localized(QT_TRID_NOOP("QuickFilterButton_Delete_title"), "Delete");
    // The text is fixed here from the current title, so a later setTitle shows only once the menu
    // is prepared again.
    auto *item = new UUIDMenuItem(SiteText::title(verb + u' ' + m_title), m_rightClickMenu);
    item->uuid = m_uuid;
    item->setObjectName(QStringLiteral("QuickFilterButton.deleteMenuItem"));
    // deleteAction is looked up when the entry is chosen, so it may be set or replaced after the
    // menu was built.
    connect(item, &QAction::triggered, this, [this, item] {
        if (deleteAction)
            deleteAction(item);
    });
    m_rightClickMenu->addAction(item);
    return m_rightClickMenu;
}

void QuickFilterButton::showRightClickMenu()
{
    prepareRightClickMenu()->popup(mapToGlobal(rect().bottomLeft()));
}

void QuickFilterButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    // Climbs to the nearest enclosing scroll area and stops there; a button outside any scroll
    // area reaches the top and scrolls nothing.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(ancestor)) {
            scroll->ensureWidgetVisible(this, 0, 0);
            break;
        }
    }
}

void QuickFilterButton::contextMenuEvent(QContextMenuEvent *event)
{
    // Accepting keeps the event from going on to the parent widget.
    event->accept();
    showRightClickMenu();
}

QSize QuickFilterButton::sizeHint() const
{
    // A few points to spare, so that the title never needs eliding.
    const int textWidth = fontMetrics().horizontalAdvance(m_title) + 4;
    // A title 40 pixels wide gives 40 + 4 + 2 * 8 = 60, or 72 with the chevron. paintEvent takes
    // the same padding and disclosure width off again, so the two must change together.
    return QSize(textWidth + 2 * horizontalPadding + (m_showsDisclosure ? disclosureWidth : 0), buttonHeight);
}

// Must run before any colour is asked for in a paint. It leaves isMouseOver and isDarkMode alone,
// as the event handlers own those, and it never yields the mixed state.
void QuickFilterButton::syncCell()
{
    m_cell.state = isChecked() ? QuickFilterButtonCell::State::on : QuickFilterButtonCell::State::off;
    m_cell.isHighlighted = isDown();
    m_cell.isEnabled = isEnabled();
    m_cell.labelColor = palette().color(QPalette::WindowText);
}

void QuickFilterButton::paintEvent(QPaintEvent *)
{
    syncCell();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_cell.drawsBezel()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_cell.bezelColor());
        painter.drawRoundedRect(bounds, 4, 4);
    }
    // In a button 72 wide with a chevron, the text runs from 8 to 51, which is 44 pixels: the 40
    // of the title and the 4 to spare.
    QRect textRect = rect().adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    if (m_showsDisclosure)
        textRect.setRight(textRect.right() - disclosureWidth);
    painter.setPen(m_cell.titleColor());
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(m_title, Qt::ElideRight, textRect.width()));
    if (m_showsDisclosure) {
        // A chevron pointing down, in the image colour.
        const qreal x = textRect.right() + 4, y = rect().height() / 2.0;
        // With the text ending at 51, the chevron spans x from 55 to 62, inside the 12 pixels kept
        // for it.
        QPainterPath chevron;
        chevron.moveTo(x, y - 1.5);
        chevron.lineTo(x + 3.5, y + 2);
        chevron.lineTo(x + 7, y - 1.5);
        QPen pen(m_cell.imageColor(), 1.4);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(chevron);
    }
    if (hasFocus()) {
        // The keyboard focus: a ring in the highlight colour.
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

void QuickFilterButton::enterEvent(QEnterEvent *event)
{
    m_cell.isMouseOver = true;
    update();
    QPushButton::enterEvent(event);
}

void QuickFilterButton::leaveEvent(QEvent *event)
{
    m_cell.isMouseOver = false;
    update();
    QPushButton::leaveEvent(event);
}

void QuickFilterButton::changeEvent(QEvent *event)
{
    // Darkness is worked out only here and in the constructor, while the label colour is read
    // afresh at each paint.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_cell.isDarkMode = isDarkAppearance();
    QPushButton::changeEvent(event);
}
