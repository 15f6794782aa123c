#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// Collapses a burst of calls into one: the callback runs once, `delay` after the last call
// of the burst, with that call's argument. Runs on the thread's event loop (the main
// thread's in the program); destroying the debouncer drops a pending call.
template <class Argument>
class Debouncer
{
public:
    using Callback = std::function<void(const Argument &)>;

    Debouncer(std::chrono::milliseconds delay, Argument argument, Callback callback)
        : m_callback(std::move(callback)), m_argument(std::move(argument))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(delay);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fireNow(); });
    }

    Debouncer(const Debouncer &) = delete;
    Debouncer &operator=(const Debouncer &) = delete;

    // Keeps the argument and starts the quiet time again.
    void call(Argument argument)
    {
        m_argument = std::move(argument);
        m_timer.start();
    }

    // Runs the callback with the latest argument now; the argument stays.
    void fireNow()
    {
        m_timer.stop();
        if (m_callback)
            m_callback(m_argument);
    }

    // Drops the call that waits, if any: nothing runs.
    void cancel() { m_timer.stop(); }

    bool isPending() const { return m_timer.isActive(); }
    const Argument &argument() const { return m_argument; }
    std::chrono::milliseconds delay() const { return m_timer.intervalAsDuration(); }

private:
    Callback m_callback;
    Argument m_argument;
    QTimer m_timer;
};

// The same as a function: each call of the result restarts the quiet time, and `action`
// runs once with the last argument of a burst.
template <class Argument>
std::function<void(Argument)> debounce(std::chrono::milliseconds interval, std::function<void(const Argument &)> action)
{
    auto debouncer = std::make_shared<Debouncer<Argument>>(interval, Argument{}, std::move(action));
    return [debouncer](Argument argument) { debouncer->call(std::move(argument)); };
}
