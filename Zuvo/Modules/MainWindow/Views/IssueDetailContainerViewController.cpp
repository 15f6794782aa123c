#include "Modules/MainWindow/Views/IssueDetailContainerViewController.h"

#include "Modules/MainWindow/Views/IssueDetailContainerView.h"

#include <QVariant>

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

QWidget *IssueDetailContainerViewController::viewOf(QObject *viewController)
{
    if (!viewController)
        return nullptr;
    if (auto *widget = qobject_cast<QWidget *>(viewController))
        return widget;
    return qvariant_cast<QWidget *>(viewController->property("view"));
}

void IssueDetailContainerViewController::setChild(QObject *child)
{
    QWidget *childView = viewOf(child);
    if (!childView)
        return;
    if (m_child && m_child != child) {
        if (QWidget *previous = viewOf(m_child))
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
    if (QWidget *childView = viewOf(m_child))
        childView->hide();
    m_child = nullptr;
}
