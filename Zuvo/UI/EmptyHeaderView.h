#pragma once

#include <QHeaderView>

// A header that draws nothing: its sections are empty space at the header's height.
class EmptyHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit EmptyHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *, const QRect &, int) const override {}
};
