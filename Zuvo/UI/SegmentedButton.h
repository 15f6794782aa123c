#pragma once

#include <QAbstractButton>
#include <QColor>

// One segment of a hand-made segmented control: a rounded fill when selected, a faint one
// while the pointer is over it, a small centred title. A press selects it; only a release
// outside it deselects it again, and only a release inside sends clicked().
class SegmentedButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class State { unselected, selected, hover };

    SegmentedButton(const QString &title, QColor customBackgroundColor, QColor textColor, QColor textColorSelected,
                    QWidget *parent = nullptr);

    State buttonState() const { return m_buttonState; }
    void setButtonState(State state);

    QColor customBackgroundColor;
    QColor textColor;
    QColor textColorSelected;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    State m_buttonState = State::unselected;
};
