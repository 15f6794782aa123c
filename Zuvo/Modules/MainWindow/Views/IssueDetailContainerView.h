#pragma once

#include <QWidget>

class QLabel;

// The issue detail pane: a centred text that says no issue is shown, covered by the detail
// of the shown issue. Never narrower than 430.
class IssueDetailContainerView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 430;

    explicit IssueDetailContainerView(QWidget *parent = nullptr);

    QLabel *noSelectionTextField() const { return m_noSelection; }
    // Fills the pane with the child's view, above the text.
    void setChildView(QWidget *view);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_noSelection = nullptr;
};
