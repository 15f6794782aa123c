/*
 * Builds the sidebar's widgets, names them for accessibility and lays them out, leaving their
 * behaviour to whoever takes them through the accessors. Colours that come from the palette are
 * set apart from the layout, once at the end of construction and again at each palette change.
 */
#include "Modules/Sidebar/Views/SidebarView.h"

#include "Modules/Sidebar/Views/SidebarIcons.h"
#include "Modules/Sidebar/Views/SidebarOutlineView.h"
#include "Modules/Sidebar/Views/SidebarSearchField.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/NoBezelButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

SidebarView::SidebarView(QWidget *parent)
    : QWidget(parent)
    , m_outlineView(new SidebarOutlineView(this))
    , m_separator(new QWidget(this))
    , m_createButton(new NoBezelButton(this))
    , m_searchField(new SidebarSearchField(this))
{
    setObjectName(u"SidebarView"_s);
    setMinimumWidth(minimumSidebarWidth);
    setMaximumWidth(maximumSidebarWidth);
    //% "Sidebar"
    setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("SidebarView_accessibleName"), "Sidebar"));

    //% "Boards, projects and lists"
    m_outlineView->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarView_outlineView"), "Boards, projects and lists"));

    m_separator->setObjectName(u"SidebarView.separatorView"_s);
    m_separator->setFixedHeight(1);
    // A plain widget paints nothing by itself; this fills it with its Window colour, which
    // updateAppearance() sets.
    m_separator->setAutoFillBackground(true);

    m_createButton->setObjectName(u"SidebarView.createGroupOrListButton"_s);
    //% "New folder or list"
    m_createButton->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarView_createButton"), "New folder or list"));
    // Clicking the button leaves the keyboard focus where it was.
    m_createButton->setFocusPolicy(Qt::NoFocus);
    m_createButton->setFixedSize(20, 20);
    m_createButton->setIconSize(QSize(16, 16));

    m_searchField->setObjectName(u"SidebarView.filterSearchField"_s);
    //% "Filter"
    const QString placeholder
        = DataKitStrings::localized(QT_TRID_NOOP("SidebarView_searchField_placeholder"), "Filter");
    m_searchField->setPlaceholderText(placeholder);
    // Named apart from the other filter field of the window.
    //% "Filter boards, projects and lists"
    m_searchField->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarView_searchField_name"), "Filter boards, projects and lists"));
    // 22 high, or as high as its text needs in a larger font.
    m_searchField->setFixedHeight(std::max(22, m_searchField->minimumSizeHint().height()));

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 0, 5, 0);
    bottom->setSpacing(5);
    bottom->addWidget(m_createButton, 0, Qt::AlignVCenter);
    // The field takes the width that is left: at 200 wide, 200 - 6 - 20 - 5 - 5 = 164.
    bottom->addWidget(m_searchField, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 5);
    layout->setSpacing(0);
    // The outline takes the spare height: with a row 22 high, a pane of 600 leaves it 600 - 1 - 5
    // - 22 - 5 = 567.
    layout->addWidget(m_outlineView, 1);
    layout->addWidget(m_separator);
    layout->addSpacing(5);
    layout->addLayout(bottom);
    // Needs the button and the separator in place, and gives them their first colours without
    // waiting for a palette event.
    updateAppearance();
}

void SidebarView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateAppearance();
}

void SidebarView::updateAppearance()
{
    m_createButton->setIcon(SidebarIcons::icon(
        u"add-filter-icon"_s, Appearance::color(Appearance::Color::sidebarTintIcon, palette())));
    // Changes a copy of the separator's palette in its Window colour alone. Setting it sends a
    // palette event to the separator, not to this widget, so changeEvent() isn't entered again
    // from here.
    QPalette separator = m_separator->palette();
    separator.setColor(QPalette::Window, Appearance::color(Appearance::Color::darkBorder, palette()));
    m_separator->setPalette(separator);
}
