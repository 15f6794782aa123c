#pragma once

#include <QAbstractButton>

// A thin circle with a tinted image inside; filled while pressed.
class AddCircularButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AddCircularButton(QWidget *parent = nullptr);

    // The circle in a frame: the square of the smaller side at the frame's corner, 1 in.
    static QRectF circleRect(const QRectF &frame);

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
