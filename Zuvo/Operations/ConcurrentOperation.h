#pragma once

#include <QList>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

// The base of every synchronisation and user-action operation: an asynchronous
// operation with a state of its own, run by an OperationQueue. A subclass starts its
// request in start(), handles the answer when the REST client calls back and finishes
// later, from any thread, by setting the state to finished.
//
// Operations are shared objects: the queue, the blocks that wait for the server and the
// creator of a chain (which reads results after the operation has finished) all hold
// the operation through a shared pointer.
class ConcurrentOperation : public std::enable_shared_from_this<ConcurrentOperation>
{
public:
    enum class State { ready, executing, finished };

    // Tags a user-action operation so that one completion can serve a whole chain.
    enum class Kind {
        createNewIssue,
        moveToSprint,
        moveToBoard,
        fetchIssue,
        transitionIssue,
        addAttachments,
        completionAdaptor
    };

    virtual ~ConcurrentOperation();
    ConcurrentOperation(const ConcurrentOperation &) = delete;
    ConcurrentOperation &operator=(const ConcurrentOperation &) = delete;

    State state() const { return m_state.load(); }

    // Ready: every dependency has finished (whatever its outcome), or the operation was
    // cancelled; and it has not started.
    bool isReady() const;
    bool isExecuting() const { return state() == State::executing; }
    bool isFinished() const { return state() == State::finished; }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isAsynchronous() const { return true; }

    // Starts the operation; the queue calls it once. A cancelled operation finishes here
    // without doing any work.
    virtual void start();
    virtual void cancel();

    // The operations this one waits for; held until it finishes, then let go.
    void addDependency(const std::shared_ptr<ConcurrentOperation> &operation);
    QList<std::shared_ptr<ConcurrentOperation>> dependencies() const;

    // Called once when the operation first finishes, and each time it is cancelled, on
    // the thread that caused it. Queues use it to schedule their work.
    using Observer = std::function<void(ConcurrentOperation *)>;
    void addObserver(Observer observer);

protected:
    ConcurrentOperation();

    virtual void main();

    // Assigning finished again is harmless: observers hear of the first one only.
    void setState(State state);

    // Runs block on the main thread, queued (also when already called there).
    static void dispatchToMain(std::function<void()> block);

    template<class T> std::shared_ptr<T> sharedFromThisAs()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    void notifyObservers();

    std::atomic<State> m_state { State::ready };
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_finishAnnounced { false };
    mutable QMutex m_mutex;
    QList<std::shared_ptr<ConcurrentOperation>> m_dependencies;
    QList<Observer> m_observers;
};

// Operations are made only as shared objects. A concrete operation keeps its
// constructors private, befriends this factory and gets create() from it:
//     class FetchIssueOperation final : public ActionOperation
//         , public OperationFactory<FetchIssueOperation>
template<class Operation> class OperationFactory
{
public:
    template<class... Arguments> static std::shared_ptr<Operation> create(Arguments &&...arguments)
    {
        return std::shared_ptr<Operation>(new Operation(std::forward<Arguments>(arguments)...));
    }
};
