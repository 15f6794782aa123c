#pragma once

#include <QColor>
#include <QScrollArea>

// A scroll area with a thin rounded border in a colour of its user's choosing.
class BorderedScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit BorderedScrollView(QWidget *parent = nullptr);

    void setBorder(const QColor &color, int width = 1, int cornerRadius = 3);
};
