#include "Operations/OperationQueue.h"

#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QThread>

struct OperationQueue::Core : std::enable_shared_from_this<Core>
{
    mutable QMutex mutex;
    QList<std::shared_ptr<ConcurrentOperation>> operations; // in the order they were added
    QSet<ConcurrentOperation *> started;
    int maxConcurrent = defaultMaxConcurrentOperationCount;
    bool schedulePending = false;
    QObject *context = nullptr; // lives on the queue's thread; receives the scheduling calls

    ~Core()
    {
        // The last reference may go on another thread: let the queue's thread delete it.
        if (context)
            context->deleteLater();
    }

    void remove(ConcurrentOperation *operation)
    {
        {
            QMutexLocker lock(&mutex);
            started.remove(operation);
            operations.removeIf([operation](const auto &o) { return o.get() == operation; });
        }
        scheduleSoon();
    }

    // Scheduling always runs later on the queue's thread, never inside the caller's call
    // stack: a finishing operation's own completion should not run from within start().
    void scheduleSoon()
    {
        {
            QMutexLocker lock(&mutex);
            if (schedulePending)
                return;
            schedulePending = true;
        }
        std::weak_ptr<Core> weak = weak_from_this();
        QMetaObject::invokeMethod(
            context,
            [weak] {
                if (auto core = weak.lock())
                    core->schedule();
            },
            Qt::QueuedConnection);
    }

    void schedule()
    {
        QList<std::shared_ptr<ConcurrentOperation>> toStart;
        {
            QMutexLocker lock(&mutex);
            schedulePending = false;
            int running = 0;
            for (const auto &operation : std::as_const(operations)) {
                if (started.contains(operation.get()))
                    ++running;
            }
            for (const auto &operation : std::as_const(operations)) {
                if (maxConcurrent >= 0 && running >= maxConcurrent)
                    break;
                if (started.contains(operation.get()) || !operation->isReady())
                    continue;
                started.insert(operation.get());
                toStart.append(operation);
                ++running;
            }
        }
        for (const auto &operation : std::as_const(toStart)) {
            operation->start();
            // An operation that finished inside start() has already told us (remove).
        }
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount)
    : d(std::make_shared<Core>())
{
    d->maxConcurrent = maxConcurrentOperationCount;
    d->context = new QObject;
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        QMutexLocker lock(&d->mutex);
        d->maxConcurrent = count;
    }
    d->scheduleSoon();
}

void OperationQueue::addOperation(const std::shared_ptr<ConcurrentOperation> &operation)
{
    addOperations({ operation });
}

void OperationQueue::addOperations(const QList<std::shared_ptr<ConcurrentOperation>> &operations)
{
    std::weak_ptr<Core> weak = d;
    for (const auto &operation : operations) {
        if (!operation || operation->isFinished())
            continue;
        {
            QMutexLocker lock(&d->mutex);
            if (d->operations.contains(operation))
                continue;
            d->operations.append(operation);
        }
        // Finished (or cancelled, which makes it ready): leave the queue, or look again.
        operation->addObserver([weak](ConcurrentOperation *o) {
            if (auto core = weak.lock()) {
                if (o->isFinished())
                    core->remove(o);
                else
                    core->scheduleSoon();
            }
        });
        // A dependency may run elsewhere: hear when it finishes too.
        for (const auto &dependency : operation->dependencies()) {
            dependency->addObserver([weak](ConcurrentOperation *) {
                if (auto core = weak.lock())
                    core->scheduleSoon();
            });
        }
    }
    d->scheduleSoon();
}

void OperationQueue::cancelAllOperations()
{
    for (const auto &operation : operations())
        operation->cancel();
}

QList<std::shared_ptr<ConcurrentOperation>> OperationQueue::operations() const
{
    QMutexLocker lock(&d->mutex);
    return d->operations;
}

int OperationQueue::operationCount() const
{
    QMutexLocker lock(&d->mutex);
    return int(d->operations.size());
}
