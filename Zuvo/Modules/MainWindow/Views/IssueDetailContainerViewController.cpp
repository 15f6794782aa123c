#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"

#include "Modules/MainWindow/Views/IssueDetailContainerView.h"
#include "UI/AbstractViewController.h"

IssueDetailContainerViewController::IssueDetailContainerViewController(QObject *parent)
    : QObject(parent)
{ }

IssueDetailContainerViewController::~IssueDetailContainerViewController()
{
    // A view that no window took goes with its controller.
    if (m_view && !m_view->parent())
        delete m_view;
}

IssueDetailContainerView *IssueDetailContainerViewController::view()
{
    if (!m_view)
        m_view = new IssueDetailContainerView();
    return m_view;
}

void IssueDetailContainerViewController::setChild(QObject *child)
{
    QWidget *childView = AbstractViewController::viewOf(child);
    if (!childView)
        return;
    if (m_child && m_child != child) {
        if (QWidget *previous = AbstractViewController::viewOf(m_child))
            previous->hide();
    }
    view()->setChildView(childView);
    m_child = child;
}

void IssueDetailContainerViewController::removeChild()
{
    if (!m_child)
        return;
    // The view stays with its owner, the detail's view controller; hidden, it uncovers the
    // no-issue text.
    if (QWidget *childView = AbstractViewController::viewOf(m_child))
        childView->hide();
    m_child = nullptr;
}
