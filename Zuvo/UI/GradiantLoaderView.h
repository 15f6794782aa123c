#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The busy strip's drawing: a horizontal gradient three widths wide whose colour pattern
// repeats after two widths, slid from -2 widths to 0 over and over (a seamless sweep to
// the right), faded in and out. Its state is the animations it holds: "fadeIn" (the sweep
// runs from the start of the fade-in), "fadeOut" (the sweep stops when the fade-out ends),
// and "progress", the sweep. A fade stays held after it ends and keeps its last opacity.
class GradiantLoaderView : public QWidget
{
    Q_OBJECT

public:
    struct Durations
    {
        double fadeIn = 0.3;   // seconds
        double fadeOut = 0.3;
        double progress = 0.8; // one sweep
    };

    // At least two colours.
    GradiantLoaderView(QList<QColor> colors, Durations durations, QWidget *parent = nullptr);

    void startFadeIn();
    void startFadeOut();
    // A new sweep at the current width, when one runs.
    void restartProgressAnimation();

    // "fadeIn", "fadeOut" or "progress".
    bool hasAnimation(const QString &key) const;
    qreal displayedOpacity() const;
    // The gradient's left edge now, in widths of the view (-2 to 0).
    qreal progressPosition() const;

    // The colours of the stops: the list, its inner colours backwards, the list again.
    static QList<QColor> gradientStops(const QList<QColor> &colors);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantAnimation *makeFade(qreal from, qreal to, double seconds);
    void attachProgress();
    void removeProgress();

    QList<QColor> m_stops;
    Durations m_durations;
    QPointer<QVariantAnimation> m_fadeIn;
    QPointer<QVariantAnimation> m_fadeOut;
    QPointer<QVariantAnimation> m_progress;
};
