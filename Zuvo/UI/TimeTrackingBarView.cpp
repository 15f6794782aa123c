/*
 * Paints time spent against an estimate as a rounded bar. setValues derives status and fraction
 * through progress and animates m_shown towards the new fraction, while paintEvent draws m_shown
 * over a background whose colour follows the status at once.
 */
#include "UI/TimeTrackingBarView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

TimeTrackingBarView::Progress TimeTrackingBarView::progress(qint64 estimate, qint64 timeSpent)
{
    Progress result;
    // In overtime the fraction is the estimate's share of the time spent: 3600 against 7200 gives
    // 0.5, half green and half red. An estimate of 0 with time spent gives 0, all red.
    if (estimate < timeSpent) {
        result.status = Status::overtime;
        result.fraction = timeSpent > 0 ? qreal(estimate) / qreal(timeSpent) : 0;
        if (result.fraction < 0)
            result.fraction = 0;
        return result;
    }
    // Keeps the division below from a zero estimate.
    if (estimate <= 0)
        return result;
    // 900 spent of 3600 gives 0.25.
    result.fraction = qreal(timeSpent) / qreal(estimate);
    // Nothing spent yet on an estimate shows a sliver of green.
    if (result.fraction <= 0)
        result.fraction = 0.001;
    return result;
}

TimeTrackingBarView::TimeTrackingBarView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TimeTrackingBarView"));
    setMinimumHeight(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TimeTrackingBarView::setValues(qint64 estimate, qint64 timeSpent)
{
    m_estimate = estimate;
    m_timeSpent = timeSpent;
    m_progress = progress(estimate, timeSpent);
    auto *animation = new QPropertyAnimation(this, "shownFraction", this);
    animation->setDuration(1000);
    // Starting from the fraction now on screen avoids a jump.
    animation->setStartValue(m_shown);
    animation->setEndValue(m_progress.fraction);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    update();
}

void TimeTrackingBarView::setShownFraction(qreal fraction)
{
    m_shown = fraction;
    update();
}

void TimeTrackingBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = rect();
    const qreal radius = bar.height() / 2;
    QPainterPath track;
    track.addRoundedRect(bar, radius, radius);
    // The clip gives both square fills the track's round ends.
    painter.setClipPath(track);
    painter.fillRect(bar, m_progress.status == Status::overtime ? QColor(0xFD, 0x2D, 0x58) : QColor(0xD8, 0xD8, 0xD8));
    painter.fillRect(QRectF(0, 0, bar.width() * m_shown, bar.height()), QColor(0x7E, 0xD3, 0x21));
}
