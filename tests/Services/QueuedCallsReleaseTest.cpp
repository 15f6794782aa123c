#include "ChildTestRun.h"

#include "Operations/OperationQueue.h"
#include "Services/QueuedCallsRelease.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Queues a call holding `held`, as the program's code queues its later calls.
void queueHolding(const QString &where, std::shared_ptr<void> held, bool *ran)
{
    if (where == u"no receiver")
        QTimer::singleShot(0, [held, ran] { *ran = true; });
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), [held, ran] { *ran = true; }, Qt::QueuedConnection);
}

const QStringList wheres { u"no receiver"_s, u"the application"_s };

} // namespace

// A test program that ends while a queued call holds the last reference to an operation
// queue (a module kept until the next turn, the answer of a request and its module) still
// ends: the call goes before the application object, not from inside its end.
TEST(QueuedCallsRelease, AProgramEndsThoughAQueuedCallHoldsAModule)
{
    if (const QString where = ChildTestRun::childCase(); !where.isEmpty()) {
        static bool ran = false;
        queueHolding(where, std::make_shared<OperationQueue>(), &ran);
        return;
    }
    for (const QString &where : wheres) {
        SCOPED_TRACE(where.toStdString());
        const ChildTestRun::Ending ending = ChildTestRun::run(where);
        EXPECT_TRUE(ending.ended) << "the program still ran 30 s after its test, waiting in its own end";
        EXPECT_EQ(ending.exitCode, 0) << ending.output.constData();
    }
}

// Dropped calls never run, and what they held goes at once.
TEST(QueuedCallsRelease, DroppedCallsLetGoOfWhatTheyHeldUnrun)
{
    for (const QString &where : wheres) {
        SCOPED_TRACE(where.toStdString());
        bool ran = false;
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watched = held;
        queueHolding(where, std::move(held), &ran);
        QueuedCallsRelease::dropQueued();
        EXPECT_TRUE(watched.expired());
        QCoreApplication::processEvents();
        EXPECT_FALSE(ran);
    }
}
