#pragma once

#include <QScrollBar>

// A scroll bar that is never seen and takes no room; its area still scrolls by the wheel
// and by code.
class InvisibleScroller : public QScrollBar
{
    Q_OBJECT

public:
    explicit InvisibleScroller(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent *) override {}
};
