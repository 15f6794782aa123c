#pragma once

#include <QString>

// The kind of link the network is reached over; none when it cannot be reached. Callers
// compare with none only.
enum class NetworkConnection { none, wifi, cellular };

// The program's view of a network reachability monitor. Every module that holds requests
// back while the network is down owns one; none is shared. After a successful start the
// monitor posts changedNotification on the main thread, with itself as the object: once
// right away with the state at that moment, then on every change.
class ReachabilityProvider
{
public:
    static inline const QString changedNotification = QStringLiteral("Notification.reachability.changed");

    virtual ~ReachabilityProvider() = default;

    // False when watching could not start; the provider then posts nothing, and
    // connection() still answers.
    virtual bool startMonitoring() = 0;
    virtual void stopMonitoring() = 0;
    virtual NetworkConnection connection() const = 0;

    bool isReachable() const { return connection() != NetworkConnection::none; }
};
