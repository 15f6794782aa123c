#pragma once

#include <QObject>
#include <QPointer>

// The view controller a presenter owns, reached through the presenter's interface of it:
// none once its window has deleted it, and deleted with the presenter (on the next turn of
// the event loop, since the presenter may go inside an event of the view).
template<class Protocol> class OwnedViewController
{
public:
    OwnedViewController() = default;
    OwnedViewController(const OwnedViewController &) = delete;
    OwnedViewController &operator=(const OwnedViewController &) = delete;
    ~OwnedViewController()
    {
        if (m_object)
            m_object->deleteLater();
    }

    void set(Protocol *viewController, QObject *object)
    {
        m_viewController = viewController;
        m_object = object;
    }
    Protocol *get() const { return m_object ? m_viewController : nullptr; }
    QObject *object() const { return m_object; }

private:
    Protocol *m_viewController = nullptr;
    QPointer<QObject> m_object;
};
