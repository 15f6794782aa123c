#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// Placed in the content of a popover (a window of its own), it paints the whole popover in
// its colour, with rounded corners, behind everything else of that window.
class PopoverBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit PopoverBackgroundView(QWidget *parent = nullptr);

    QColor color = Qt::white;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addBackground();

    QPointer<QWidget> m_background;
};
