#pragma once

#include <QSplitter>

// Panes side by side whose dividers cannot be dragged (the panes keep the sizes their own
// layouts give them), with a one-pixel line in the divider colour along the right edge.
class NotRezisableSplitViewController : public QSplitter
{
    Q_OBJECT

public:
    explicit NotRezisableSplitViewController(QWidget *parent = nullptr);

    QWidget *rightBorder() const { return m_rightBorder; }

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void placeBorder();

    QWidget *m_rightBorder = nullptr;
    bool m_addingBorder = false;
};
