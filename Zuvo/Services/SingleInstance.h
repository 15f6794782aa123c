#pragma once

#include "Services/LaunchArguments.h"

#include <QObject>
#include <QString>

class QLocalServer;

// One running program per user: the first launch listens on a local socket, a later one
// hands its arguments to it and ends. The socket lives in the user's runtime folder and
// only the same user may connect; what arrives is read as LaunchArguments and anything
// else is dropped.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // The socket's path: "Zuvo.instance" in the runtime folder (by default the user's).
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // Hands the arguments to a running program; true when it took them (this program
    // should then end). False when none is running or it did not answer in time.
    bool forwardToRunningInstance(const LaunchArguments &arguments, int timeoutMilliseconds = 2000) const;
    // Starts listening; a socket left behind by a program that ended is replaced. False
    // (and logged) when the socket cannot be made.
    bool listen();
    bool isListening() const;

    const QString &socketPath() const { return m_socketPath; }

    // The largest message taken from a later launch.
    static constexpr qint64 maximumMessageSize = 256 * 1024;

signals:
    void argumentsReceived(const LaunchArguments &arguments);

private:
    void acceptConnections();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
