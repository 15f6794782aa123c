#pragma once

#include <QSplitter>

// A split view whose dividers always show, collapsed panes included, and that reports
// every resize of its panes (splitViewDidResize).
class SplitViewController : public QSplitter
{
    Q_OBJECT

public:
    explicit SplitViewController(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

signals:
    void splitViewDidResize();

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
};
