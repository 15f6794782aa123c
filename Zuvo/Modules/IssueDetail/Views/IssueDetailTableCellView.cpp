/*
 * Gives the detail's rows their shared look: the background, the optional title band and the
 * dividing lines. The constructor colours a plain row, and makeSection then adds the band, notes
 * that the row is a section and colours it again, since the band and title exist only from then
 * on. Later palette changes come back through changeEvent to the same applyAppearance, which
 * guards itself against the changes it makes.
 */
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailIcons.h"
#include "UI/Appearance.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

IssueDetailTableCellView::IssueDetailTableCellView(IssueDetailCellType type, QWidget *parent)
    : QWidget(parent), m_type(type)
{
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // m_band and m_title are still null here and m_isSection is false, so this gives only the
    // plain appWhite background; makeSection repeats the call.
    applyAppearance();
}

QVBoxLayout *IssueDetailTableCellView::makeSection(const QString &title, QWidget *trailing)
{
    // Must be set before the applyAppearance call below, which picks offWhite or appWhite by it.
    m_isSection = true;
    // Installed on the row itself, so makeSection can run once per row: a QWidget keeps its first
    // layout and refuses a second.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_band = new QWidget(this);
    // Built from the row's name as it is now, so a subclass has to call setObjectName before
    // makeSection.
    m_band->setObjectName(objectName() + u".titleContainerView"_s);
    m_band->setFixedHeight(50);
    m_band->setAutoFillBackground(true);
    auto *band = new QHBoxLayout(m_band);
    // The 2 at the bottom leaves 48 of the band's 50 for the title, so its centre sits at 24
    // instead of 25.
    band->setContentsMargins(30, 0, 30, 2);
    m_title = new QLabel(title.toUpper(), m_band);
    m_title->setFont(Appearance::font(Appearance::FontFace::semibold, 12));
    band->addWidget(m_title, 1);
    if (trailing) {
        // makeAddButton creates its button as a child of the row; from here the band owns it.
        trailing->setParent(m_band);
        band->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    outer->addWidget(m_band);
    auto *content = new QVBoxLayout;
    content->setContentsMargins(30, 10, 30, 20);
    content->setSpacing(10);
    outer->addLayout(content);
    applyAppearance();
    return content;
}

QToolButton *IssueDetailTableCellView::makeAddButton(const QString &objectName, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setIcon(IssueDetailIcons::icon(u"add-icon"_s, palette()));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setFixedSize(33, 20);
    button->setAutoRaise(true);
    return button;
}

QLabel *IssueDetailTableCellView::makePlaceholder(const QString &text, const QString &objectName)
{
    // Made without a parent: it belongs to the caller until a layout or parent takes it.
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(Appearance::font(Appearance::FontFace::italic, 12));
    label->setWordWrap(true);
    // Italic marks it as a placeholder; the secondary colour keeps it readable.
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, colours));
    label->setPalette(colours);
    return label;
}

void IssueDetailTableCellView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
}

void IssueDetailTableCellView::applyAppearance()
{
    // Set from the application's palette, so that a change of appearance reaches the rows.
    if (m_applying)
        return;
    // setPalette sends PaletteChange at once, which comes back here through changeEvent; without
    // the flag the two would call each other again.
    m_applying = true;
    QPalette colours = QApplication::palette();
    colours.setColor(QPalette::Window,
        Appearance::color(m_isSection ? Appearance::Color::offWhite : Appearance::Color::appWhite, colours));
    setPalette(colours);
    if (m_band) {
        // The child's own palette is the base and just one role is replaced, so its other colours
        // still follow the parent.
        QPalette band = m_band->palette();
        band.setColor(QPalette::Window, Appearance::color(Appearance::Color::appWhite, colours));
        m_band->setPalette(band);
    }
    if (m_title) {
        QPalette title = m_title->palette();
        title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, colours));
        m_title->setPalette(title);
    }
    m_applying = false;
}

void IssueDetailTableCellView::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The rows are parted by a line, and a section's band by one under it.
    QPainter painter(this);
    painter.setPen(Appearance::color(Appearance::Color::border, palette()));
    // height() - 1 is the last pixel row inside the widget: in a row 50 high the line lies at y =
    // 49.
    painter.drawLine(0, height() - 1, width(), height() - 1);
    if (m_band)
        painter.drawLine(0, m_band->geometry().bottom(), width(), m_band->geometry().bottom());
}
