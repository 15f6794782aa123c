#pragma once

#include <QObject>
#include <QPointer>

class IssueDetailContainerView;
class QWidget;

// The third pane of a main window: it holds the view controller of the shown issue's
// detail as its child.
class IssueDetailContainerViewController final : public QObject
{
    Q_OBJECT

public:
    explicit IssueDetailContainerViewController(QObject *parent = nullptr);
    ~IssueDetailContainerViewController() override;

    IssueDetailContainerView *view();

    // The child view controller (an object whose view is a widget, or a widget itself).
    void setChild(QObject *child);
    QObject *childViewController() const { return m_child; }
    // Takes the child's view out; the no-issue text shows again.
    void removeChild();

private:
    QPointer<IssueDetailContainerView> m_view;
    QPointer<QObject> m_child;
};
