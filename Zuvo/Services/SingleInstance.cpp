#include "Services/SingleInstance.h"

#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// How long listen() waits to learn whether something takes connections on the socket.
constexpr int probeMilliseconds = 1000;

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject *parent) : QObject(parent), m_socketPath(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return socketPath(folder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString SingleInstance::socketPath(const QString &runtimeFolder, const QString &dataFolder)
{
    // The same folder by another path (a link, "..") is the same store.
    const QFileInfo data(dataFolder);
    const QString folder = data.exists() ? data.canonicalFilePath() : QDir::cleanPath(data.absoluteFilePath());
    QByteArray key = QFile::encodeName(folder);
#ifdef Q_OS_UNIX
    // A shared temporary folder (no runtime folder) holds the sockets of every user.
    key.prepend(QByteArray::number(qulonglong(::getuid())) + '\n');
#endif
    // Hashed, so that a deep data folder still makes a socket path of a usable length.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return QDir(runtimeFolder).filePath(QCoreApplication::applicationName() + u'-' + digest + QStringLiteral(".instance"));
}

SingleInstance::Forwarding SingleInstance::forwardToRunningInstance(const LaunchArguments &arguments,
                                                                    int timeoutMilliseconds) const
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(timeoutMilliseconds)) {
        // A socket nothing listens on (or none) refuses at once; a program that is there
        // but busy takes the connection, or times it out when its queue is full.
        if (socket.error() == QLocalSocket::SocketTimeoutError)
            return Forwarding::notAnswering;
        return Forwarding::noneRunning;
    }
    socket.write(arguments.encode());
    socket.write("\n");
    // From here on a program is there: whatever goes wrong, it is not to be replaced.
    if (!socket.waitForBytesWritten(timeoutMilliseconds))
        return Forwarding::notAnswering;
    // The running program answers once it has read the message.
    if (!socket.waitForReadyRead(timeoutMilliseconds))
        return Forwarding::notAnswering;
    return socket.readAll().startsWith("ok") ? Forwarding::forwarded : Forwarding::notAnswering;
}

bool SingleInstance::listen()
{
    m_otherListens = false;
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    if (m_server->isListening())
        return true;

    // Listening with access options puts the new socket in place of whatever is at the
    // path, so whether a program still listens there is asked first.
    QLocalSocket probe;
    probe.connectToServer(m_socketPath, QIODevice::ReadWrite);
    if (probe.waitForConnected(probeMilliseconds) || probe.error() == QLocalSocket::SocketTimeoutError) {
        probe.abort();
        m_otherListens = true;
        qCWarning(lcApp) << "Another program listens on" << m_socketPath << "; it is left alone";
        return false;
    }
    if (probe.error() == QLocalSocket::ConnectionRefusedError) {
        // Nothing takes connections there: the socket was left by a program that ended.
        QLocalServer::removeServer(m_socketPath);
    } else if (probe.error() != QLocalSocket::ServerNotFoundError) {
        qCWarning(lcApp) << "Cannot listen for later launches on" << m_socketPath << ":" << probe.errorString();
        return false;
    }
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcApp) << "Cannot listen for later launches on" << m_socketPath << ":" << m_server->errorString();
        return false;
    }
    return true;
}

SingleInstance::Claim SingleInstance::claim(const LaunchArguments &arguments, int timeoutMilliseconds)
{
    // Twice at most: a program that starts between the hand-over and the listening is
    // handed the arguments in the second round.
    for (int round = 0; round < 2; ++round) {
        switch (forwardToRunningInstance(arguments, timeoutMilliseconds)) {
        case Forwarding::forwarded:
            return Claim::handedOver;
        case Forwarding::notAnswering:
            qCWarning(lcApp) << "A running program on" << m_socketPath << "does not answer; this launch ends";
            return Claim::notAnswering;
        case Forwarding::noneRunning:
            break;
        }
        if (listen())
            return Claim::first;
        if (!m_otherListens)
            return Claim::alone;
    }
    qCWarning(lcApp) << "A running program on" << m_socketPath << "does not answer; this launch ends";
    return Claim::notAnswering;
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
                qCWarning(lcApp) << "A later launch sent too much; dropped";
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const std::optional<LaunchArguments> arguments = LaunchArguments::decode(socket->readLine().trimmed());
            if (!arguments) {
                qCWarning(lcApp) << "A later launch sent arguments that cannot be read; dropped";
                socket->abort();
                return;
            }
            socket->write("ok\n");
            socket->flush();
            emit argumentsReceived(*arguments);
        });
    }
}
