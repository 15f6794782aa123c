/*
 * Creates a view lazily and deletes it at the end only if it has no parent by then.
 */
#include "UI/AbstractViewController.h"

#include <QVariant>

AbstractViewController::AbstractViewController(QObject *parent) : QObject(parent) {}

AbstractViewController::~AbstractViewController()
{
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget *AbstractViewController::view()
{
    // While loadView() runs, a nested view() call returns what is set so far instead of loading
    // again. The flag is cleared before viewDidLoad(), which can use view() normally once
    // loadView() has set one.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view.data();
}

QWidget *AbstractViewController::viewOf(QObject *viewController)
{
    if (!viewController)
        return nullptr;
    if (auto *widget = qobject_cast<QWidget *>(viewController))
        return widget;
    return qvariant_cast<QWidget *>(viewController->property("view"));
}

void AbstractViewController::setView(QWidget *view)
{
    m_view = view;
}
