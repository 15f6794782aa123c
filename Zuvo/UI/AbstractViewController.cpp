#include "UI/AbstractViewController.h"

AbstractViewController::AbstractViewController(QObject *parent) : QObject(parent) {}

AbstractViewController::~AbstractViewController()
{
    if (m_view && !m_view->parent())
        delete m_view.data();
}

QWidget *AbstractViewController::view()
{
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view.data();
}

void AbstractViewController::setView(QWidget *view)
{
    m_view = view;
}
