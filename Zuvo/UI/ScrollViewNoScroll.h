#pragma once

#include <QScrollArea>

// A scroll area the wheel never scrolls: every wheel event goes on to the area around it.
// Code may still scroll it.
class ScrollViewNoScroll : public QScrollArea
{
    Q_OBJECT

public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
