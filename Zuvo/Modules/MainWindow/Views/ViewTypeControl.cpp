/*
 * A two-part switch made of checkable buttons, with board at index 0 and backlog at index 1. A
 * click makes its segment the only checked one and then emits segmentClicked; code that calls
 * setSelected changes a single segment without that signal. Colours come from a style sheet built
 * from the current palette and rebuilt when the palette changes.
 */
#include "Modules/MainWindow/Views/ViewTypeControl.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QToolButton>

ViewTypeControl::ViewTypeControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Toolbar.viewType"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    //% "Board"
    const QString board = DataKitStrings::localized(QT_TRID_NOOP("ToolbarItemType_boards_title"), "Board");
    //% "Backlog"
    const QString backlog = DataKitStrings::localized(QT_TRID_NOOP("ToolbarItemType_backlog_title"), "Backlog");
    const QString titles[segmentCount] = { board, backlog };
    for (int i = 0; i < segmentCount; ++i) {
        auto *button = new QToolButton(this);
        button->setText(titles[i]);
        button->setAccessibleName(titles[i]);
        // The style sheet selects the buttons by these names to round the outer corners, so a
        // change here must be made there too.
        button->setObjectName(i == 0 ? QStringLiteral("Toolbar.viewType.board") : QStringLiteral("Toolbar.viewType.backlog"));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setMinimumWidth(64);
        layout->addWidget(button);
        // A click toggles a checkable button, so clicking the selected segment would switch it
        // off; the loop checks it again and unchecks the other. The signal comes last, when
        // selectedSegment() already gives the new index.
        connect(button, &QToolButton::clicked, this, [this, i] {
            for (int other = 0; other < segmentCount; ++other)
                m_segments[other]->setChecked(other == i);
            emit segmentClicked(i);
        });
        m_segments[i] = button;
    }
    applyAppearance();
}

void ViewTypeControl::applyAppearance()
{
    // The selected segment in the accent colour, in both palettes; the disabled text keeps
    // its transparency (a plain #RRGGBB name would drop it and read as enabled).
    const QPalette colours = palette();
    const QColor accent = Appearance::color(Appearance::Color::jiraBlue, colours);
    const QColor border = Appearance::color(Appearance::Color::border, colours);
    const QColor text = Appearance::color(Appearance::Color::textPrimary, colours);
    const QColor disabled = Appearance::color(Appearance::Color::textTertiary, colours);
    // The dots in the object names are escaped, as a bare dot would start a class selector. The
    // backlog button has no left border, so the shared edge is drawn once.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid %1; padding: 2px 10px; color: %2; background: transparent; }"
        "QToolButton#Toolbar\\.viewType\\.board { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
        "QToolButton#Toolbar\\.viewType\\.backlog { border-top-right-radius: 5px; border-bottom-right-radius: 5px;"
        " border-left: none; }"
        "QToolButton:checked { background: %3; color: white; border-color: %3; }"
        "QToolButton:disabled { color: %4; }"
        "QToolButton:checked:disabled { background: %1; color: %4; }")
                      .arg(border.name(), text.name(), accent.name(), disabled.name(QColor::HexArgb)));
}

void ViewTypeControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Setting a style sheet can itself cause a palette change; the flag stops that event from
    // calling applyAppearance() again without end.
    if (event->type() == QEvent::PaletteChange && !m_applying) {
        m_applying = true;
        applyAppearance();
        m_applying = false;
    }
}

bool ViewTypeControl::isSelected(int segment) const
{
    return segment >= 0 && segment < segmentCount && m_segments[segment]->isChecked();
}

// Touches only this segment: to move the selection, the caller must also clear the other. An index
// out of range is ignored.
void ViewTypeControl::setSelected(int segment, bool selected)
{
    if (segment >= 0 && segment < segmentCount)
        m_segments[segment]->setChecked(selected);
}

// The first checked segment wins, so if both are checked the result is 0; -1 means none is.
int ViewTypeControl::selectedSegment() const
{
    for (int i = 0; i < segmentCount; ++i) {
        if (m_segments[i]->isChecked())
            return i;
    }
    return -1;
}

bool ViewTypeControl::isSegmentEnabled(int segment) const
{
    return segment >= 0 && segment < segmentCount && m_segments[segment]->isEnabled();
}

void ViewTypeControl::setSegmentEnabled(int segment, bool enabled)
{
    if (segment >= 0 && segment < segmentCount)
        m_segments[segment]->setEnabled(enabled);
}

// An index outside 0 and 1 gives null, which callers must expect.
QToolButton *ViewTypeControl::segment(int index) const
{
    return index >= 0 && index < segmentCount ? m_segments[index] : nullptr;
}
