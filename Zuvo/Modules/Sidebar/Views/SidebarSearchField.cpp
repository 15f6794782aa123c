/*
 * Extends a line edit with a leading image and a clear button laid over its right end. Focus
 * changes and clearing decide whether the button shows, resizing places it, and palette or style
 * changes tint both images anew.
 */
#include "Modules/Sidebar/Views/SidebarSearchField.h"

#include "Modules/Sidebar/Views/SidebarIcons.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QAction>
#include <QEvent>
#include <QFocusEvent>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int clearButtonWidth = 22;
}

SidebarSearchField::SidebarSearchField(QWidget *parent)
    : QLineEdit(parent)
    , m_clearButton(new QToolButton(this))
    , m_filterImage(new QAction(this))
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    addAction(m_filterImage, QLineEdit::LeadingPosition);
    //% "Filter"
    m_filterImage->setText(DataKitStrings::localized(QT_TRID_NOOP("SidebarSearchField_filterIcon"), "Filter"));
    m_clearButton->setObjectName(u"SidebarSearchField.clearButton"_s);
    //% "Clear the search"
    m_clearButton->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarSearchField_clearButton"), "Clear the search"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setCursor(Qt::ArrowCursor);
    // A click on the button leaves the focus in the field, so typing can go on after clearing.
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_clearButton->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    m_clearButton->hide();
    // Keeps 22 - 4 = 18 at the right free, so that long text doesn't run under the button.
    setTextMargins(0, 0, clearButtonWidth - 4, 0);
    connect(m_clearButton, &QToolButton::clicked, this, &SidebarSearchField::clearButtonAction);
    updateImages();
}

void SidebarSearchField::clearButtonAction()
{
    setText(QString());
    // With the focus still in the field the button stays, as focusOutEvent will hide it later if
    // the text is still empty.
    if (!hasFocus())
        m_clearButton->hide();
}

void SidebarSearchField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    m_clearButton->show();
}

void SidebarSearchField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (text().isEmpty())
        m_clearButton->hide();
}

void SidebarSearchField::resizeEvent(QResizeEvent *event)
{
    // The button is in no layout, so its place has to be set at each new size.
    QLineEdit::resizeEvent(event);
    placeClearButton();
}

void SidebarSearchField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // The tint is part of the finished icons, so a new palette doesn't reach them by itself.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateImages();
}

void SidebarSearchField::placeClearButton()
{
    m_clearButton->setGeometry(width() - clearButtonWidth, 0, clearButtonWidth, height());
}

void SidebarSearchField::updateImages()
{
    const QColor tint = Appearance::color(Appearance::Color::textSecondary, palette());
    m_filterImage->setIcon(SidebarIcons::icon(u"filter-icon"_s, tint));
    m_clearButton->setIcon(SidebarIcons::icon(u"clear-icon"_s, tint));
    m_clearButton->setIconSize(QSize(14, 14));
}
