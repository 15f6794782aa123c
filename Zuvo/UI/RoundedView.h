#pragma once

#include "UI/RoundedCornersPath.h"

#include <QColor>
#include <QWidget>

// A view filled with one colour in the shape of its rectangle with the chosen corners
// rounded.
class RoundedView : public QWidget
{
    Q_OBJECT

public:
    explicit RoundedView(QWidget *parent = nullptr);

    QList<Corner> roundedCorners() const { return m_roundedCorners; }
    void setRoundedCorners(const QList<Corner> &corners);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Corner> m_roundedCorners{Corner::topLeft, Corner::topRight, Corner::bottomRight, Corner::bottomLeft};
    qreal m_cornerRadius = 5.0;
    QColor m_backgroundColor = Qt::white;
};
