#pragma once

#include <QColor>
#include <QPushButton>

// A filled rounded rectangle with its title centred in 14-point text; other colours while
// pressed. The sign-in forms' main buttons.
class RoundedButton : public QPushButton
{
    Q_OBJECT

public:
    RoundedButton(QColor customBackgroundColor, QColor backgroundColorHighlighted, QColor textColor,
                  QColor textColorHighlighted, QWidget *parent = nullptr);

    QColor customBackgroundColor;
    QColor backgroundColorHighlighted;
    QColor textColor;
    QColor textColorHighlighted;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
