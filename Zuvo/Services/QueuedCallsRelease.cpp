#include "Services/QueuedCallsRelease.h"

#include <QCoreApplication>
#include <QThread>

void QueuedCallsRelease::dropQueued()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    // Qt takes the events out of its list under its lock and deletes them once it has let go.
    QCoreApplication::removePostedEvents(application);
    QCoreApplication::removePostedEvents(QThread::currentThread());
}
