/*
 * Paints a moving gradient whose opacity and position are read from animations at each paint.
 * startFadeIn starts a fade and with it an endless sweep; startFadeOut fades to nothing and then
 * removes the sweep. Each animation step asks for a repaint, and paintEvent combines
 * displayedOpacity and progressPosition. A new fade-in deletes the fades held before it, so at
 * most one fade is held at a time.
 */
#include "UI/GradiantLoaderView.h"

#include "Services/LogCategories.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

int milliseconds(double seconds)
{
    return int(seconds * 1000);
}

void remove(QPointer<QVariantAnimation> &animation)
{
    // Deleting an animation stops it without its finished signal, so a fade-out cut short does not
    // remove the sweep.
    delete animation.data();
    animation.clear();
}

} // namespace

GradiantLoaderView::GradiantLoaderView(QList<QColor> colors, Durations durations, QWidget *parent)
    : QWidget(parent), m_durations(durations)
{
    // With fewer than two colours there is no pattern to repeat, and the program ends here.
    if (colors.size() < 2) {
        qCCritical(lcUi) << "a loader gradient needs two colours";
        std::abort();
    }
    qCDebug(lcUi) << "setupGradientLayer";
    m_stops = gradientStops(colors);
    setObjectName(u"GradiantLoaderView"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Colours A, B, C give A B C B A B C: seven stops, six steps over three widths. The pattern
// repeats after four steps, which is two widths, so the view shows the same at -2 and at 0 and the
// loop has no visible jump.
QList<QColor> GradiantLoaderView::gradientStops(const QList<QColor> &colors)
{
    QList<QColor> stops = colors;
    for (qsizetype i = colors.size() - 2; i >= 1; --i)
        stops.append(colors.at(i));
    stops.append(colors);
    return stops;
}

QVariantAnimation *GradiantLoaderView::makeFade(qreal from, qreal to, double seconds)
{
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(from);
    fade->setEndValue(to);
    fade->setDuration(milliseconds(seconds));
    connect(fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    return fade;
}

void GradiantLoaderView::startFadeIn()
{
    remove(m_fadeOut);
    remove(m_fadeIn);
    m_fadeIn = makeFade(0, 1, m_durations.fadeIn);
    QVariantAnimation *fadeIn = m_fadeIn;
    // Runs inside start(), so the sweep begins together with the fade.
    connect(fadeIn, &QAbstractAnimation::stateChanged, this, [this, fadeIn](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Running && fadeIn == m_fadeIn)
            attachProgress();
    });
    fadeIn->start();
    update();
}

void GradiantLoaderView::startFadeOut()
{
    remove(m_fadeIn);
    // A held fade-out, running or ended, is left alone, so repeated calls do not start the fade
    // again from full opacity.
    if (m_fadeOut)
        return;
    m_fadeOut = makeFade(1, 0, m_durations.fadeOut);
    QVariantAnimation *fadeOut = m_fadeOut;
    connect(fadeOut, &QAbstractAnimation::finished, this, [this, fadeOut] {
        // Acts only while this fade is still the one held.
        if (fadeOut == m_fadeOut)
            removeProgress();
    });
    fadeOut->start();
    update();
}

void GradiantLoaderView::attachProgress()
{
    // One sweep at a time: the old one goes, and the new one starts again from -2.
    remove(m_progress);
    auto *progress = new QVariantAnimation(this);
    progress->setStartValue(-2.0);
    progress->setEndValue(0.0);
    progress->setDuration(milliseconds(m_durations.progress));
    // A loop count of -1 runs until the animation is removed.
    progress->setLoopCount(-1);
    connect(progress, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_progress = progress;
    progress->start();
}

void GradiantLoaderView::removeProgress()
{
    remove(m_progress);
    update();
}

void GradiantLoaderView::restartProgressAnimation()
{
    if (m_progress)
        attachProgress();
}

bool GradiantLoaderView::hasAnimation(const QString &key) const
{
    if (key == u"fadeIn"_s)
        return !m_fadeIn.isNull();
    if (key == u"fadeOut"_s)
        return !m_fadeOut.isNull();
    if (key == u"progress"_s)
        return !m_progress.isNull();
    return false;
}

qreal GradiantLoaderView::displayedOpacity() const
{
    if (m_fadeIn)
        return m_fadeIn->currentValue().toReal();
    if (m_fadeOut)
        return m_fadeOut->currentValue().toReal();
    // Before the first fade the view is invisible.
    return 0;
}

qreal GradiantLoaderView::progressPosition() const
{
    return m_progress ? m_progress->currentValue().toReal() : -2.0;
}

void GradiantLoaderView::paintEvent(QPaintEvent *)
{
    const qreal opacity = displayedOpacity();
    if (opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(opacity);
    const qreal w = width();
    const qreal left = progressPosition() * w;
    // At width 100 and position -0.5 the gradient runs from -50 to 250, so it covers the view at
    // every position from -2 to 0.
    QLinearGradient gradient(QPointF(left, 0), QPointF(left + 3 * w, 0));
    for (int i = 0; i < m_stops.size(); ++i)
        gradient.setColorAt(qreal(i) / (m_stops.size() - 1), m_stops.at(i));
    painter.fillRect(rect(), gradient);
}
