/*
 * Fills the central area with one embedded child view, or with a centred state text that has a
 * progress bar above and an information text below while synchronising. showState and embed are
 * the two ways in, and both first detach the child embedded before, so the two displays never mix.
 * The progress numbers are kept between calls, so a state that gives only some of them changes
 * just those. Positions are computed by hand in layoutElements, after each resize and each new
 * state, since the wrapped texts change height with their width and content.
 */
#include "Modules/MainView/Views/MainViewView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>

#include <algorithm>

namespace {
// The bar counts in whole steps of its range; progress moves in fractions of a step.
constexpr double barScale = 1000;

QLabel *stateLabel(QWidget *parent, qreal size, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // With wrapping on, heightForWidth in layoutElements gives the height the text needs at the
    // width it is allotted.
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(Appearance::font(Appearance::FontFace::regular, size));
    return label;
}
} // namespace

MainViewView::MainViewView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainView"));
    //% "Board"
    setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("MainView_accessible_name"), "Board"));

    // Added in this order, so that later ones lie above earlier ones.
    m_backgroundView = new QWidget(this);
    m_backgroundView->setObjectName(QStringLiteral("MainView.backgroundView"));
    // A plain child widget paints no background of its own unless told to; taking the colour from
    // the palette's Window role lets it follow light and dark.
    m_backgroundView->setAutoFillBackground(true);
    m_backgroundView->setBackgroundRole(QPalette::Window);

    m_currentStateTextField = stateLabel(this, 16, QStringLiteral("MainView.currentStateTextField"));
    //% "Synchronisation state"
    m_currentStateTextField->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("MainView_state_accessible_name"), "Synchronisation state"));

    m_informationTextField = stateLabel(this, 14, QStringLiteral("MainView.informationTextField"));
    //% "The first synchronisation of a board or project fetches all of it and can take a while. Later ones fetch only what changed."
    m_informationTextField->setText(DataKitStrings::localized(
        QT_TRID_NOOP("MainViewViewController_progress_completed_information"),
        "The first synchronisation of a board or project fetches all of it and can take a while. Later ones "
        "fetch only what changed."));
    m_informationTextField->hide();

    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setObjectName(QStringLiteral("MainView.progressIndicator"));
    //% "Synchronisation progress"
    m_progressIndicator->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("MainView_progress_accessible_name"), "Synchronisation progress"));
    m_progressIndicator->setTextVisible(false);
    // With the starting maximum of 100 the bar runs from 0 to 100000.
    m_progressIndicator->setRange(0, int(m_maximum * barScale));
    m_progressIndicator->hide();

    // Has to come after both labels exist, as it changes their palettes.
    applyAppearance();
    resize(600, 400);
}

void MainViewView::applyAppearance()
{
    const QColor secondary = Appearance::color(Appearance::Color::textSecondary, palette());
    for (QLabel *label : { m_currentStateTextField, m_informationTextField }) {
        // Only the text colour is replaced in a copy of the label's palette. Setting it sends the
        // palette change event to the label, not to this view, so changeEvent is not entered again
        // from here.
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, secondary);
        label->setPalette(colours);
    }
}

void MainViewView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Light or dark follows the palette the view paints with.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyAppearance();
}

double MainViewView::percentage(double value, double maximum)
{
    // Written as a negated comparison so that a maximum that is not a number is caught too, along
    // with 0 and negatives. Otherwise 30 of 120 gives 25; the minimum plays no part.
    if (!(maximum > 0))
        return 0;
    return value * 100 / maximum;
}

QString MainViewView::progressText(double percentage, const QString &message)
{
    //% "%1% done. %2"
    const QString format
        = DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_progress_completed"), "%1% done. %2");
    // Both arguments go in with one call, so a message that itself contains %1 is not filled in
    // again. 42.4 with the message "Issues" gives "42% done. Issues"; with no message, trimmed()
    // drops the space left at the end.
    return format.arg(QString::number(percentage, 'f', 0), message).trimmed();
}

void MainViewView::showState(const ViewState &state)
{
    removeMainView();
    switch (state.kind()) {
    case ViewState::Kind::synchronizing: {
        // A number that is not given keeps its last value. After a state with maximum 200, one
        // that gives only current 50 still shows 25%, with the bar at 50000 of 200000.
        if (state.minValue())
            m_minimum = *state.minValue();
        if (state.max())
            m_maximum = *state.max();
        if (state.current())
            m_value = *state.current();
        // The range goes first: QProgressBar ignores a value outside its current range, so a value
        // beyond the old maximum would be lost.
        m_progressIndicator->setRange(int(m_minimum * barScale), int(m_maximum * barScale));
        m_progressIndicator->setValue(int(m_value * barScale));
        m_progressIndicator->show();
        m_currentStateTextField->setText(progressText(percentage(m_value, m_maximum), state.message()));
        m_informationTextField->show();
        break;
    }
    case ViewState::Kind::noSelection:
        m_progressIndicator->hide();
        //% "Select a board, a project or an issue list in the sidebar."
        m_currentStateTextField->setText(DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_no_selection"), "Select a board, a project or an issue list in the sidebar."));
        m_informationTextField->hide();
        break;
    case ViewState::Kind::searchingBoards:
        m_progressIndicator->hide();
        //% "Looking for your boards and projects…"
        m_currentStateTextField->setText(DataKitStrings::localized(
            QT_TRID_NOOP("MainViewViewController_searching_boards"), "Looking for your boards and projects…"));
        m_informationTextField->hide();
        break;
    case ViewState::Kind::noMessage:
        m_progressIndicator->hide();
        m_currentStateTextField->clear();
        m_informationTextField->hide();
        break;
    case ViewState::Kind::notReachable:
        m_progressIndicator->hide();
        //% "The site cannot be reached. Check the network connection, then refresh."
        m_currentStateTextField->setText(DataKitStrings::localized(QT_TRID_NOOP("MainViewViewController_not_reachable"),
            "The site cannot be reached. Check the network connection, then refresh."));
        m_informationTextField->hide();
        break;
    }
    // The new text may need another height, which moves the bar and the information text as well.
    layoutElements();
}

void MainViewView::embed(QWidget *childView)
{
    removeMainView();
    childView->setParent(this);
    childView->setGeometry(rect());
    childView->raise();
    // Changing a widget's parent hides it, so it has to be shown explicitly.
    childView->show();
    m_mainView = childView;
    // minimumSizeHint depends on the child, so the surrounding layout must ask again. m_mainView
    // is set before this, because the hint reads it.
    updateGeometry();
    m_progressIndicator->hide();
    m_currentStateTextField->clear();
    m_informationTextField->hide();
}

void MainViewView::removeMainView()
{
    // The child may have been deleted, or moved to another parent, since it was embedded; in the
    // second case it is no longer this view's to hide or detach.
    if (!m_mainView || m_mainView->parentWidget() != this)
        return;
    // The child module keeps its view; it only leaves the area.
    m_mainView->hide();
    // The view now has no parent to delete it, so its module is responsible for it. m_mainView
    // still points at it, which is why other methods compare the parent as well.
    m_mainView->setParent(nullptr);
    updateGeometry();
}

QSize MainViewView::minimumSizeHint() const
{
    // A child with a minimum width of 150 leaves this at 200; one that sets none but whose hint is
    // 340 raises it to 340.
    int width = minimumContentWidth;
    // The child's own minimum where it sets one, else what its layout needs.
    if (m_mainView && m_mainView->parentWidget() == this)
        width = std::max(width, m_mainView->minimumWidth() > 0 ? m_mainView->minimumWidth() : m_mainView->minimumSizeHint().width());
    return { width, QWidget::minimumSizeHint().height() };
}

void MainViewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutElements();
}

void MainViewView::layoutElements()
{
    m_backgroundView->setGeometry(rect());
    if (m_mainView && m_mainView->parentWidget() == this)
        m_mainView->setGeometry(rect());

    // The state text centred, the bar 10 points above it at 0.4 of the width, the
    // information text 10 points below it.
    const int textWidth = qMax(1, width() * 8 / 10);
    // The height follows from the width, so the width is settled first. In an area 600 by 400 the
    // text is 480 wide; if it needs a height of 20, its rectangle starts at 60, 190.
    const int stateHeight = m_currentStateTextField->heightForWidth(textWidth);
    const QRect state((width() - textWidth) / 2, (height() - stateHeight) / 2, textWidth, stateHeight);
    m_currentStateTextField->setGeometry(state);
    const int barWidth = width() * 4 / 10;
    const int barHeight = m_progressIndicator->sizeHint().height();
    // Placed from the text's top edge, so it moves up as the text grows. In the same example the
    // bar is 240 wide, starts at 180 and ends 10 above 190.
    m_progressIndicator->setGeometry((width() - barWidth) / 2, state.top() - 10 - barHeight, barWidth, barHeight);
    const int informationHeight = m_informationTextField->heightForWidth(textWidth);
    // QRect::bottom() is top + height - 1, hence the extra 1: with the text at 190 and 20 high,
    // bottom() is 209 and this label starts at 220.
    m_informationTextField->setGeometry(state.left(), state.bottom() + 1 + 10, textWidth, informationHeight);
}
