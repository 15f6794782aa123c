#pragma once

#include <QWidget>

class IssueOutlineDataSource;
class IssueOutlineView;
class QLabel;

// The backlog's root view: the outline of its sections and issues filling it, and the
// text that stands in its place while the backlog holds no issue. It is never narrower
// than 200.
class BacklogView final : public QWidget
{
    Q_OBJECT

public:
    explicit BacklogView(IssueOutlineDataSource *dataSource, QWidget *parent = nullptr);

    IssueOutlineView *outlineView() const { return m_outlineView; }
    QLabel *emptyTextField() const { return m_emptyTextField; }
    // False shows the empty text in place of the outline.
    void setHasContent(bool hasContent);

private:
    IssueOutlineView *m_outlineView;
    QLabel *m_emptyTextField;
};
