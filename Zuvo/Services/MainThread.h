#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

// Runs the block on the main thread's next turn, from whichever thread asks (a worker's
// answer handed to a presenter, say).
template<class Block>
void onMainThread(Block block)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(block), Qt::QueuedConnection);
}
