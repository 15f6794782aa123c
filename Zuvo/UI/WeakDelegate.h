#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: when the object behind the interface is a QObject and has been
// destroyed, the delegate counts as not set. A delegate that is no QObject is held as a
// plain pointer; its owner clears it before it goes.
template <class Interface>
class WeakDelegate
{
public:
    void set(Interface *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_tracked = !m_object.isNull();
    }
    WeakDelegate &operator=(Interface *delegate)
    {
        set(delegate);
        return *this;
    }

    Interface *get() const { return (m_tracked && m_object.isNull()) ? nullptr : m_delegate; }
    Interface *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};
