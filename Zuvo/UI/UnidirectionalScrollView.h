#pragma once

#include <QScrollArea>

// A scroll area that takes a wheel gesture only along an axis on which it scrolls: a
// mostly vertical swipe over a horizontal strip goes on to the area around it, so a strip
// inside a list does not trap the list's scrolling. A tie counts as vertical.
class UnidirectionalScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit UnidirectionalScrollView(QWidget *parent = nullptr);

    // Off: the area scrolls on both axes, as a plain scroll area.
    bool usesPredominantAxisScrolling = true;

    bool hasHorizontalScroller() const;
    bool hasVerticalScroller() const;
    void setHasHorizontalScroller(bool has);
    void setHasVerticalScroller(bool has);

    // Which axis a wheel turn mostly moves along.
    static Qt::Orientation predominantAxis(const QPoint &delta);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
