#pragma once

#include <QColor>
#include <QSplitterHandle>

// A divider drawn as a line of one colour (the palette's border colour by default); it can
// be made fixed, so that dragging it moves nothing.
class SplitViewSeparator final : public QSplitterHandle
{
    Q_OBJECT

public:
    SplitViewSeparator(Qt::Orientation orientation, QSplitter *parent, bool isFixed);

    static QColor dividerColor(const QPalette &palette);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_isFixed = false;
};
