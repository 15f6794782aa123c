/*
 * Builds a pool that runs its tasks one at a time on a persistent worker.
 */
#include "Support/LastingThread.h"

#include <QThreadPool>

QThreadPool *newLastingThread()
{
    auto *pool = new QThreadPool;
    pool->setMaxThreadCount(1);
    // A negative expiry turns off the idle timeout, which would otherwise end the worker between
    // tasks.
    pool->setExpiryTimeout(-1);
    return pool;
}
