#include "Operations/ConcurrentOperation.h"

#include <QCoreApplication>
#include <QMetaObject>

ConcurrentOperation::ConcurrentOperation() = default;

ConcurrentOperation::~ConcurrentOperation() = default;

bool ConcurrentOperation::isReady() const
{
    if (state() != State::ready)
        return false;
    if (isCancelled())
        return true;
    QMutexLocker lock(&m_mutex);
    for (const auto &dependency : m_dependencies) {
        if (!dependency->isFinished())
            return false;
    }
    return true;
}

void ConcurrentOperation::start()
{
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    setState(State::ready);
    main();
}

void ConcurrentOperation::main()
{
    setState(isCancelled() ? State::finished : State::executing);
}

void ConcurrentOperation::cancel()
{
    if (m_cancelled.exchange(true) || isFinished())
        return;
    // A cancelled operation becomes ready at once; its queue has to know.
    notifyObservers();
}

void ConcurrentOperation::setState(State state)
{
    m_state.store(state);
    if (state != State::finished)
        return;
    // A finished operation waits for nothing: its dependencies go, so that a chain does
    // not keep every step before it, nor a step that holds it in turn.
    QList<std::shared_ptr<ConcurrentOperation>> dependencies;
    {
        QMutexLocker lock(&m_mutex);
        dependencies.swap(m_dependencies);
    }
    if (!m_finishAnnounced.exchange(true))
        notifyObservers();
}

void ConcurrentOperation::addDependency(const std::shared_ptr<ConcurrentOperation> &operation)
{
    if (!operation || operation.get() == this)
        return;
    QMutexLocker lock(&m_mutex);
    if (!m_dependencies.contains(operation))
        m_dependencies.append(operation);
}

QList<std::shared_ptr<ConcurrentOperation>> ConcurrentOperation::dependencies() const
{
    QMutexLocker lock(&m_mutex);
    return m_dependencies;
}

void ConcurrentOperation::addObserver(Observer observer)
{
    QMutexLocker lock(&m_mutex);
    m_observers.append(std::move(observer));
}

void ConcurrentOperation::notifyObservers()
{
    QList<Observer> observers;
    {
        QMutexLocker lock(&m_mutex);
        observers = m_observers;
    }
    // Never call out while holding the lock: an observer may read this operation.
    for (const auto &observer : observers)
        observer(this);
}

void ConcurrentOperation::dispatchToMain(std::function<void()> block)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}
