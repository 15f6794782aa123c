/*
 * Builds the header and card table of one column and places them by hand, without a layout object.
 * The constructor colours and places the children once; afterwards events drive it: a palette
 * change runs applyColors, while a resize, a font change or a label's new text runs layOut. The
 * two can run again at will, since they work out everything from the current palette, size and
 * label hints.
 */
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"

#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/Icons.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

using Appearance::Color;

namespace {

// The labels are centred on the button, so moving or resizing the button moves the whole header
// line.
constexpr int buttonTop = 13;
constexpr int buttonRight = 11;
constexpr QSize buttonSize { 33, 20 };
constexpr int nameLeft = 20;
constexpr int countGap = 5;

} // namespace

KanbanColumnView::KanbanColumnView(QWidget *parent)
    : QWidget(parent)
    , m_columnNameTextField(new QLabel(this))
    , m_numberOfIssuesTextField(new QLabel(this))
    , m_addIssueButton(new QToolButton(this))
    , m_tableView(new KanbanColumnTableView(this))
{
    setObjectName(QStringLiteral("KanbanColumnView"));
    setFixedWidth(columnWidth);
    // The subviews stand in this order, the table first.
    m_tableView->lower();

    m_columnNameTextField->setObjectName(QStringLiteral("KanbanColumnView.columnNameTextField"));
    m_columnNameTextField->setFont(Appearance::font(Appearance::FontFace::semibold, 14));
    m_columnNameTextField->setAlignment(Qt::AlignCenter);
    // Plain text keeps a name that contains markup, such as <b>, shown as it was typed.
    m_columnNameTextField->setTextFormat(Qt::PlainText);

    m_numberOfIssuesTextField->setObjectName(QStringLiteral("KanbanColumnView.numberOfIssuesTextField"));
    m_numberOfIssuesTextField->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_numberOfIssuesTextField->setTextFormat(Qt::PlainText);

    m_addIssueButton->setObjectName(QStringLiteral("KanbanColumnView.addIssueButton"));
    m_addIssueButton->setAutoRaise(true);
    m_addIssueButton->setFixedSize(buttonSize);
    m_addIssueButton->setIconSize(QSize(12, 12));
    // A click on the button leaves the keyboard focus where it was, for instance in the table.
    m_addIssueButton->setFocusPolicy(Qt::NoFocus);
    //% "Create a new issue in this column"
    m_addIssueButton->setToolTip(DataKitStrings::localized(
        QT_TRID_NOOP("KanbanColumnView_addIssuse_tooltip"), "Create a new issue in this column"));
    // The button shows just an icon, so a screen reader needs the tool tip's words as its name.
    m_addIssueButton->setAccessibleName(m_addIssueButton->toolTip());
    applyColors();
    layOut();
}

KanbanColumnView::~KanbanColumnView() = default;

QSize KanbanColumnView::sizeHint() const
{
    return QSize(columnWidth, 400);
}

void KanbanColumnView::applyColors()
{
    QPalette name = m_columnNameTextField->palette();
    name.setColor(QPalette::WindowText, Appearance::color(Color::textPrimary, palette()));
    m_columnNameTextField->setPalette(name);
    QPalette count = m_numberOfIssuesTextField->palette();
    count.setColor(QPalette::WindowText, Appearance::color(Color::textSecondary, palette()));
    m_numberOfIssuesTextField->setPalette(count);
    m_addIssueButton->setIcon(Icons::add(palette()));
    QPalette table = m_tableView->viewport()->palette();
    // The viewport fills itself with this role's colour, so the board's colour goes into its
    // palette and not into the table's.
    table.setColor(m_tableView->viewport()->backgroundRole(),
        Appearance::color(Color::kanbanColumnBackground, palette()));
    m_tableView->viewport()->setPalette(table);
}

void KanbanColumnView::layOut()
{
    // At a width of 300 the button starts at 300 - 11 - 33 = 256 and spans 13 to 32 downwards,
    // which puts the centre line at 22.
    const QRect button(QPoint(width() - buttonRight - buttonSize.width(), buttonTop), buttonSize);
    m_addIssueButton->setGeometry(button);
    const int centre = button.center().y();
    // The labels keep their natural widths; the name is not limited.
    const QSize name = m_columnNameTextField->sizeHint();
    m_columnNameTextField->setGeometry(nameLeft, centre - name.height() / 2, name.width(), name.height());
    const QSize count = m_numberOfIssuesTextField->sizeHint();
    // QRect::right() is the last pixel inside, hence the 1: a name 60 wide spans 20 to 79, and the
    // count starts at 85.
    m_numberOfIssuesTextField->setGeometry(m_columnNameTextField->geometry().right() + 1 + countGap,
        centre - count.height() / 2, count.width(), count.height());
    // A view lower than the header would give a negative height, so the table gets none instead.
    m_tableView->setGeometry(0, tableTop, width(), std::max(0, height() - tableTop));
}

bool KanbanColumnView::event(QEvent *event)
{
    // A label whose text changed asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        layOut();
    // The base class still has to see the event, as it passes resizes and changes on to the
    // handlers below.
    return QWidget::event(event);
}

void KanbanColumnView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void KanbanColumnView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
    // A new name or count changes the labels' natural widths.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        layOut();
}
