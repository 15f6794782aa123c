#pragma once

#include <QWidget>

class KanbanColumnTableView;
class QLabel;
class QToolButton;

// The root view of one board column, 300 wide: a header line with the column's name, its
// issue count and an add button at the right end, and below it, from 50 down, the table
// of cards. The view only lays out; its view controller fills and wires it.
class KanbanColumnView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 300;
    static constexpr int tableTop = 50;

    explicit KanbanColumnView(QWidget *parent = nullptr);
    ~KanbanColumnView() override;

    QLabel *columnNameTextField() const { return m_columnNameTextField; }
    QLabel *numberOfIssuesTextField() const { return m_numberOfIssuesTextField; }
    QToolButton *addIssueButton() const { return m_addIssueButton; }
    KanbanColumnTableView *tableView() const { return m_tableView; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layOut();
    void applyColors();

    QLabel *m_columnNameTextField;
    QLabel *m_numberOfIssuesTextField;
    QToolButton *m_addIssueButton;
    KanbanColumnTableView *m_tableView;
};
