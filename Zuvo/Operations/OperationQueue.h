#pragma once

#include "Operations/ConcurrentOperation.h"

#include <QList>

#include <memory>

// Runs ConcurrentOperations: at most maxConcurrentOperationCount at once, each only
// when its dependencies have finished (whatever their outcome), in the order they were
// added. Operations start on the thread that created the queue (the main thread in the
// application); they may finish on any thread. A finished operation leaves the queue at
// once, before the completion that its finishing step queues on the main thread runs.
class OperationQueue
{
public:
    static constexpr int defaultMaxConcurrentOperationCount = -1; // no limit

    explicit OperationQueue(int maxConcurrentOperationCount = defaultMaxConcurrentOperationCount);
    ~OperationQueue(); // cancels what is still queued
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    void addOperation(const std::shared_ptr<ConcurrentOperation> &operation);
    void addOperations(const QList<std::shared_ptr<ConcurrentOperation>> &operations);

    // Cancels every operation in the queue. Those not started yet finish without work as
    // soon as the queue reaches them; running ones stop at their next cancellation check.
    void cancelAllOperations();

    QList<std::shared_ptr<ConcurrentOperation>> operations() const;
    int operationCount() const;

private:
    struct Core;
    std::shared_ptr<Core> d;
};
