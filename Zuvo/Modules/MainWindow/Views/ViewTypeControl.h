#pragma once

#include <QWidget>

class QToolButton;

// The two-segment control of the toolbar that shows a board as its board (segment 0) or as
// its backlog (segment 1). A click selects that segment and deselects the other.
class ViewTypeControl final : public QWidget
{
    Q_OBJECT

public:
    explicit ViewTypeControl(QWidget *parent = nullptr);

    static constexpr int segmentCount = 2;
    bool isSelected(int segment) const;
    void setSelected(int segment, bool selected);
    // The first selected segment, or -1.
    int selectedSegment() const;
    bool isSegmentEnabled(int segment) const;
    void setSegmentEnabled(int segment, bool enabled);
    QToolButton *segment(int index) const;

signals:
    void segmentClicked(int segment);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyAppearance();

    QToolButton *m_segments[segmentCount] = {};
    bool m_applying = false;
};
