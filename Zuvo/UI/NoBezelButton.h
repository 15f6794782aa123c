#pragma once

#include <QAbstractButton>

// An image and nothing else: no bezel in any state, the image darkened while pressed.
class NoBezelButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NoBezelButton(QWidget *parent = nullptr);
    // A square button of `side` showing the icon at that size, which never takes the focus.
    NoBezelButton(const QIcon &icon, int side, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
