#include "Services/SingleInstance.h"

#include "Support/ZuvoLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

SingleInstance::SingleInstance(QString socketPath, QObject *parent) : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QCoreApplication::applicationName() + QStringLiteral(".instance"));
}

bool SingleInstance::forwardToRunningInstance(const LaunchArguments &arguments, int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMilliseconds))
        return false;
    socket.write(arguments.encode());
    socket.write("\n");
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return false;
    // The running program answers once it has read the message.
    if (!socket.waitForReadyRead(timeoutMilliseconds))
        return false;
    return socket.readAll().startsWith("ok");
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // Nobody answered there (forwardToRunningInstance failed first), so the socket was
        // left by a program that ended.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath)) {
            qCWarning(zuvoLog) << "Cannot listen for later launches on" << m_socketPath << ":"
                               << m_server->errorString();
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A launch that connects and says nothing is not waited for.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > maximumMessageSize) {
                qCWarning(zuvoLog) << "A later launch sent too much; dropped";
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const std::optional<LaunchArguments> arguments = LaunchArguments::decode(socket->readLine().trimmed());
            if (!arguments) {
                qCWarning(zuvoLog) << "A later launch sent arguments that cannot be read; dropped";
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            emit argumentsReceived(*arguments);
        });
    }
}
