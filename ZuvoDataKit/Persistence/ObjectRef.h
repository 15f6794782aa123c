#pragma once

#include "Persistence/ManagedObject.h"

#include <QHash>
#include <QMutex>

#include <memory>

// The objects a context must keep because references hold them. Shared by the context
// and the references, so that a reference may outlive its context.
struct ObjectPins
{
    QMutex mutex;
    QHash<const ManagedObject *, int> counts;
    bool contextAlive = true;

    static std::shared_ptr<ObjectPins> of(const ManagedObject *object);
};

// Holds an object across the blocks of its context: a context that keeps only the
// objects in use (ManagedObjectContext::keepsOnlyObjectsInUse()) never lets go of an
// object a reference holds, so the pointer stays valid and the same. References may be
// copied and destroyed on any thread; the object is used on its context's thread only.
// Once the context is destroyed, get() is null.
template <class T>
class ObjectRef
{
public:
    ObjectRef() = default;
    explicit ObjectRef(T *object) { hold(object); }
    ObjectRef(const ObjectRef &other) { hold(other.get()); }
    ObjectRef(ObjectRef &&other) noexcept : m_object(other.m_object), m_pins(std::move(other.m_pins))
    {
        other.m_object = nullptr;
    }
    ObjectRef &operator=(ObjectRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_pins, other.m_pins);
        return *this;
    }
    ~ObjectRef() { release(); }

    T *get() const
    {
        if (!m_pins)
            return nullptr;
        QMutexLocker lock(&m_pins->mutex);
        return m_pins->contextAlive ? m_object : nullptr;
    }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    void hold(T *object)
    {
        if (!object)
            return;
        m_pins = ObjectPins::of(object);
        m_object = object;
        QMutexLocker lock(&m_pins->mutex);
        ++m_pins->counts[object];
    }
    void release()
    {
        if (!m_pins)
            return;
        QMutexLocker lock(&m_pins->mutex);
        auto it = m_pins->counts.find(m_object);
        if (it != m_pins->counts.end() && --*it == 0)
            m_pins->counts.erase(it);
    }

    T *m_object = nullptr;
    std::shared_ptr<ObjectPins> m_pins;
};
