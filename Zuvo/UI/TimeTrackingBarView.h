#pragma once

#include <QWidget>

// The bar that compares the time spent with the estimate: green for what was spent, on a
// grey track while within the estimate, on a red one once the estimate is overrun (the
// green part then stands for the estimate's share of the time spent). Its width follows
// in an animation of a second.
class TimeTrackingBarView final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal shownFraction READ shownFraction WRITE setShownFraction)

public:
    enum class Status { onTime, overtime };

    // The bar's values for an estimate and a time spent, in seconds.
    struct Progress
    {
        Status status = Status::onTime;
        // The green part's share of the bar, 0 to 1.
        qreal fraction = 0;

        bool operator==(const Progress &) const = default;
    };
    static Progress progress(qint64 estimate, qint64 timeSpent);

    explicit TimeTrackingBarView(QWidget *parent = nullptr);

    void setValues(qint64 estimate, qint64 timeSpent);
    qint64 estimate() const { return m_estimate; }
    qint64 timeSpent() const { return m_timeSpent; }
    Status status() const { return m_progress.status; }
    qreal fraction() const { return m_progress.fraction; }

    qreal shownFraction() const { return m_shown; }
    void setShownFraction(qreal fraction);

    QSize sizeHint() const override { return QSize(200, 8); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_estimate = 0;
    qint64 m_timeSpent = 0;
    Progress m_progress;
    qreal m_shown = 0;
};
