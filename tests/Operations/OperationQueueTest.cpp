/*
 * Checks how an operation queue starts, holds back, cancels and lets go of its operations, using
 * probes that stay executing until the test ends them. The queue tests act, then turn the event
 * loop before they look at states and counts, because the queue may react in queued blocks. Where
 * a second thread ends an operation, they join that thread and wait on a condition with a limit of
 * 2 seconds instead. The ConcurrentOperation tests call start() by hand, with no queue and no
 * event loop. The BlockOperation tests cover blocks as steps of a chain, including who keeps whom
 * alive.
 */
#include "Operations/BlockOperation.h"
#include "Operations/OperationQueue.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {

// An operation that starts and then waits until the test finishes it, the way a real
// operation waits for the server.
class ProbeOperation final : public ConcurrentOperation
{
public:
    // The constructor is private, so a probe can only be made here and is owned by a shared_ptr
    // from the start; finishOnMain() needs that owner to take another reference to itself.
    static std::shared_ptr<ProbeOperation> create()
    {
        return std::shared_ptr<ProbeOperation>(new ProbeOperation);
    }

    // Counts how often the work was begun: 0 shows that an operation left without working, 1 that
    // it was not started twice.
    int mainCalls = 0;
    // Called by finishOnMain() only. finishNow() changes the state and leaves this alone.
    std::function<void()> completion;

    // Sets the state directly on the calling thread, so a test can also use it from a worker
    // thread or on a probe that was never started.
    void finishNow() { setState(State::finished); }

    // As the operations do: the state and the completion on the main thread, queued.
    void finishOnMain()
    {
        // The queued block holds its own reference, so the probe lives until the block has run
        // even if the test has let go of it. The state is set before the completion is called; a
        // completion that looks at the queue relies on that order.
        auto self = sharedFromThisAs<ProbeOperation>();
        dispatchToMain([self] {
            self->setState(State::finished);
            if (self->completion)
                self->completion();
        });
    }

protected:
    void main() override
    {
        // Nothing here sets the finished state, so the probe keeps its slot in the queue until a
        // test ends it.
        ++mainCalls;
        ConcurrentOperation::main();
    }

private:
    ProbeOperation() = default;
};

// Turns the event loop several times without waiting for any length of time, so that a block
// queued by another queued block gets its turn too.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(OperationQueue, RunsAtMostTheMaximumAtOnceInOrder)
{
    // Five operations share two slots. Operations 0 and 1 start, and operation 2 stays ready,
    // which means that it has not started. Ending 1 lets 2 in and leaves four in the queue: 0, 2,
    // 3 and 4.
    OperationQueue queue(2);
    QList<std::shared_ptr<ProbeOperation>> ops;
    for (int i = 0; i < 5; ++i) {
        ops.append(ProbeOperation::create());
        queue.addOperation(ops.last());
    }
    settle();
    EXPECT_TRUE(ops[0]->isExecuting());
    EXPECT_TRUE(ops[1]->isExecuting());
    EXPECT_TRUE(ops[2]->isReady());

    ops[1]->finishNow();
    settle();
    EXPECT_TRUE(ops[2]->isExecuting());
    EXPECT_TRUE(ops[3]->isReady());
    EXPECT_EQ(queue.operationCount(), 4);

    // Drain: never more than two run, and each runs once.
    while (queue.operationCount() > 0) {
        int executing = 0;
        for (const auto &op : ops)
            executing += op->isExecuting() ? 1 : 0;
        EXPECT_LE(executing, 2);
        for (const auto &op : ops) {
            if (op->isExecuting()) {
                // One operation is ended per pass, then the events are processed, so that the next
                // pass counts after the freed slot has been filled again. The executing pairs are
                // 0 and 2, then 2 and 3, then 3 and 4, and at last 4 alone.
                op->finishNow();
                break;
            }
        }
        settle();
    }
    for (const auto &op : ops)
        EXPECT_EQ(op->mainCalls, 1);
}

TEST(OperationQueue, DependentStartsWhateverTheOutcomeOfItsDependency)
{
    // Each case ends the first operation in its own way. Cancelling one that already runs does not
    // end it, so the two cancelling cases call finishNow() as well.
    struct Case
    {
        const char *name;
        std::function<void(ProbeOperation &, OperationQueue &)> endFirst;
    };
    const QList<Case> cases = {
        { "finished", [](ProbeOperation &op, OperationQueue &) { op.finishNow(); } },
        { "cancelled while running",
            [](ProbeOperation &op, OperationQueue &) {
                op.cancel();
                op.finishNow();
            } },
        { "cancelled with the queue",
            [](ProbeOperation &op, OperationQueue &q) {
                q.cancelAllOperations();
                op.finishNow();
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Three slots for two operations: only the dependency can hold the second one back, not
        // the limit.
        OperationQueue queue(3);
        auto first = ProbeOperation::create();
        auto second = ProbeOperation::create();
        second->addDependency(first);
        queue.addOperations({ first, second });
        settle();
        ASSERT_TRUE(first->isExecuting());
        EXPECT_FALSE(second->isReady());
        EXPECT_EQ(second->mainCalls, 0);

        c.endFirst(*first, queue);
        settle();
        // Only the case that cancels the whole queue reaches the second operation too. In the
        // other two the second one starts, even though its dependency may have been cancelled.
        if (second->isCancelled()) {
            // Cancelled with the queue: it still leaves, without doing its work.
            EXPECT_TRUE(second->isFinished());
            EXPECT_EQ(second->mainCalls, 0);
        } else {
            EXPECT_TRUE(second->isExecuting());
            EXPECT_EQ(second->mainCalls, 1);
            second->finishNow();
        }
        settle();
        EXPECT_EQ(queue.operationCount(), 0);
    }
}

TEST(OperationQueue, DependencyOutsideTheQueueIsWaitedFor)
{
    // The dependency is in no queue at first, so the operation must wait although its own queue
    // has a free slot. It starts once the other queue has run the dependency and the test has
    // ended it.
    OperationQueue queue(1);
    OperationQueue other(1);
    auto outside = ProbeOperation::create();
    auto inside = ProbeOperation::create();
    inside->addDependency(outside);
    queue.addOperation(inside);
    settle();
    EXPECT_EQ(inside->mainCalls, 0);

    other.addOperation(outside);
    settle();
    ASSERT_TRUE(outside->isExecuting());
    outside->finishNow();
    settle();
    EXPECT_TRUE(inside->isExecuting());
    inside->finishNow();
}

TEST(OperationQueue, CancelAllFinishesQueuedOperationsWithoutWork)
{
    // The single slot is taken by the running operation, so the other two have not started when
    // the queue is cancelled: one waits for the slot, the other for its dependency as well. Both
    // must leave without a call of main().
    OperationQueue queue(1);
    auto running = ProbeOperation::create();
    auto waiting = ProbeOperation::create();
    auto dependent = ProbeOperation::create();
    dependent->addDependency(running);
    queue.addOperations({ running, waiting, dependent });
    settle();
    ASSERT_TRUE(running->isExecuting());

    queue.cancelAllOperations();
    settle();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(running->isExecuting()) << "a running operation stops at its own checks";

    running->finishNow();
    settle();
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(dependent->isFinished());
    EXPECT_EQ(waiting->mainCalls, 0);
    EXPECT_EQ(dependent->mainCalls, 0);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, OperationLeavesTheQueueBeforeItsCompletionRuns)
{
    OperationQueue queue(1);
    auto op = ProbeOperation::create();
    // Both start with values that the checks below refuse, so the test also fails if the
    // completion is never called.
    int countSeen = -1;
    bool listed = true;
    // Captures the operation by reference. A captured copy of the pointer would make the operation
    // own itself through its completion.
    op->completion = [&] {
        countSeen = queue.operationCount();
        listed = queue.operations().contains(op);
    };
    auto next = ProbeOperation::create();
    queue.addOperations({ op, next });
    settle();
    op->finishOnMain();
    settle();
    // The one operation still counted is the next one.
    EXPECT_EQ(countSeen, 1);
    EXPECT_FALSE(listed);
    EXPECT_TRUE(next->isExecuting());
    next->finishNow();
}

TEST(OperationQueue, FinishingTwiceIsHarmless)
{
    OperationQueue queue(1);
    auto op = ProbeOperation::create();
    int heard = 0;
    // Counts the notices that arrive while the operation is finished. The second finishNow() must
    // add none, or the queue could free the same slot twice.
    op->addObserver([&](ConcurrentOperation *o) {
        if (o->isFinished())
            ++heard;
    });
    auto next = ProbeOperation::create();
    queue.addOperations({ op, next });
    settle();
    op->finishNow();
    op->finishNow();
    settle();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(next->mainCalls, 1);
    // The next operation is still in the queue, so a count of 0 here would mean that the repeated
    // finish had removed it as well.
    EXPECT_EQ(queue.operationCount(), 1);
    next->finishNow();
    next->finishNow();
    settle();
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, CompletionRunsOnTheMainThreadWhenFinishedElsewhere)
{
    OperationQueue queue(1);
    auto op = ProbeOperation::create();
    QThread *completionThread = nullptr;
    op->completion = [&] { completionThread = QThread::currentThread(); };
    queue.addOperation(op);
    settle();
    // The worker only queues the block. The completion runs later, while the main thread waits
    // below, so the variable it sets is written and read on one thread.
    std::thread worker([op] { op->finishOnMain(); });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completionThread != nullptr; }, 2000));
    EXPECT_EQ(completionThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, OperationFinishedFromAWorkerThreadFreesItsSlot)
{
    OperationQueue queue(1);
    auto first = ProbeOperation::create();
    auto second = ProbeOperation::create();
    queue.addOperations({ first, second });
    settle();
    // Here the state itself changes on the worker thread, and the queue has to start the second
    // operation from that.
    std::thread worker([first] { first->finishNow(); });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->isExecuting(); }, 2000));
    second->finishNow();
}

TEST(ConcurrentOperation, CancelledBeforeStartFinishesWithoutMain)
{
    auto op = ProbeOperation::create();
    op->cancel();
    EXPECT_TRUE(op->isReady()) << "a cancelled operation is ready whatever its dependencies";
    op->start();
    EXPECT_TRUE(op->isFinished());
    EXPECT_EQ(op->mainCalls, 0);
}

TEST(ConcurrentOperation, ReadinessFollowsDependenciesAndEndsAtStart)
{
    auto dependency = ProbeOperation::create();
    auto op = ProbeOperation::create();
    op->addDependency(dependency);
    EXPECT_FALSE(op->isReady());
    // The dependency is finished without having been started; its finished state is enough to make
    // the operation ready. Readiness goes from false to true and back to false at start, and it
    // does not return at the end.
    dependency->finishNow();
    EXPECT_TRUE(op->isReady());
    op->start();
    EXPECT_FALSE(op->isReady());
    EXPECT_TRUE(op->isExecuting());
    op->finishNow();
    EXPECT_FALSE(op->isReady());
}

TEST(BlockOperation, RunsItsBlockAfterItsDependencyUnlessCancelled)
{
    OperationQueue queue(3);
    auto dependency = ProbeOperation::create();
    int runs = 0;
    auto block = BlockOperation::create([&] { ++runs; });
    block->addDependency(dependency);
    // Adding 100 tells the two blocks apart in one counter: 1 means that only the first block ran,
    // 101 that the cancelled one ran too.
    auto skipped = BlockOperation::create([&] { runs += 100; });
    skipped->cancel();
    queue.addOperations({ dependency, block, skipped });
    settle();
    EXPECT_EQ(runs, 0);
    dependency->finishNow();
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(block->isFinished());
    EXPECT_TRUE(skipped->isFinished());
    EXPECT_EQ(queue.operationCount(), 0);
}

// A hand-over block holds the step that depends on it, as a chain's does: once they have
// run (or been cancelled), nothing holds either of them, nor the steps before.
TEST(BlockOperation, AChainWhoseBlockHoldsTheNextStepIsFreedOnceItEnds)
{
    for (const bool cancelled : { false, true }) {
        // Weak pointers outlive the inner scope without keeping anything alive. Once the queue and
        // the local pointers are gone, an operation that still exists is held by another one.
        std::weak_ptr<ConcurrentOperation> first, handOver, last;
        {
            OperationQueue queue(3);
            auto before = ProbeOperation::create();
            auto after = ProbeOperation::create();
            // The block owns the next step through its capture, and the next step refers to the
            // block as its dependency. Unless one side lets go at the end, the two keep each other
            // alive.
            auto block = BlockOperation::create([after] { after->completion = [] {}; });
            block->addDependency(before);
            after->addDependency(block);
            first = before;
            handOver = block;
            last = after;
            if (cancelled)
                block->cancel();
            queue.addOperations({ before, block, after });
            before->finishNow();
            settle();
            ASSERT_TRUE(after->isExecuting()) << "cancelled: " << cancelled;
            // The completion is set only by the block, so it shows whether the block ran. The step
            // after it starts in both cases.
            EXPECT_EQ(bool(after->completion), !cancelled);
            after->finishNow();
            settle();
        }
        EXPECT_TRUE(last.expired()) << "cancelled: " << cancelled;
        EXPECT_TRUE(handOver.expired()) << "cancelled: " << cancelled;
        EXPECT_TRUE(first.expired()) << "cancelled: " << cancelled;
    }
}

} // namespace
