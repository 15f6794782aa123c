#pragma once

#include <QWidget>

class IssueOutlineDataSource;
class IssueOutlineView;
class QLabel;

// The root view of an issue list: the outline of its groups, issues and subtasks filling
// it, and a centred text in its place while the list holds no issue. It is never narrower
// than 200.
class IssueListView final : public QWidget
{
    Q_OBJECT

public:
    explicit IssueListView(IssueOutlineDataSource *dataSource, QWidget *parent = nullptr);
    ~IssueListView() override;

    IssueOutlineView *outlineView() const { return m_outlineView; }
    QLabel *noIssueFoundTextField() const { return m_noIssueFoundTextField; }
    // False shows the text in place of the outline.
    void showIssues(bool show);

private:
    IssueOutlineView *m_outlineView;
    QLabel *m_noIssueFoundTextField;
};
