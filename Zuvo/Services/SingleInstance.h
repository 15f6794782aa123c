#pragma once

#include "Services/LaunchArguments.h"

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user session and data folder: the first launch listens on a local
// socket, a later one on the same data folder hands its arguments to it and ends. The socket
// lives in the session's runtime folder, named after the user and the data folder, and only
// the same user may connect; what arrives is read as LaunchArguments and anything
// else is dropped. A socket is only replaced when nothing takes connections on it (left
// by a program that ended); a program that is there but slow to answer keeps it, so that
// no second program ever runs on the same store.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // What became of handing the arguments over.
    enum class Forwarding {
        forwarded,    // the running program took them
        noneRunning,  // no socket, or nothing takes connections on it
        notAnswering, // something is there but did not take them in time
    };

    // What this launch is to do.
    enum class Claim {
        first,        // it listens now: it is the running program
        handedOver,   // a running program took the arguments: end
        notAnswering, // a running program is there but does not answer: end, and say so
        alone,        // the socket cannot be made: run, without hearing of later launches
    };

    // The socket's path, by default the one of this session's runtime folder and the
    // application's data folder.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();
    // "Zuvo-<digest>.instance" in the runtime folder, the digest made of the user and the
    // data folder: programs on other data folders, or of other users, never meet.
    static QString socketPath(const QString &runtimeFolder, const QString &dataFolder);

    // Hands the arguments to a running program, waiting at most the timeout for each step.
    Forwarding forwardToRunningInstance(const LaunchArguments &arguments, int timeoutMilliseconds = 2000) const;
    // Starts listening; a socket left behind by a program that ended is replaced, one that
    // takes connections is left alone. False (and logged) when it cannot listen.
    bool listen();
    bool isListening() const;
    // Hands the arguments over or, when no program runs, listens: what a launch does first.
    Claim claim(const LaunchArguments &arguments, int timeoutMilliseconds = 2000);

    const QString &socketPath() const { return m_socketPath; }

    // The largest message taken from a later launch.
    static constexpr qint64 maximumMessageSize = 256 * 1024;

signals:
    void argumentsReceived(const LaunchArguments &arguments);

private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    // The last listen() failed because another program listens there.
    bool m_otherListens = false;
};
