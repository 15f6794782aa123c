#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

// Answers requests on 127.0.0.1 by hand: a large body as fast as the client reads it (with
// or without a length), one byte at a time, or not at all until the test says so.
class HandAnsweringServer final : public QObject
{
public:
    enum class Mode { large, largeWithoutLength, trickle, hold };

    explicit HandAnsweringServer(Mode mode) : m_mode(mode)
    {
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // A new socket may stand where a closed one stood: nothing of that one is its.
                m_closed.remove(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_buffers.remove(socket);
                    m_answered.remove(socket);
                    m_held.removeAll(socket);
                    m_closed.insert(socket);
                    socket->deleteLater();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // The sockets still open go with the server, after the rest of this object: they must
    // not tell it so.
    ~HandAnsweringServer() override
    {
        for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
            socket->disconnect(this);
    }

    static constexpr qint64 largeSize = 100 * 1024 * 1024;

    QUrl url(const QByteArray &path = "/image.png") const
    {
        return QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(m_server.serverPort()) + path);
    }
    int requests() const { return m_requests; }
    qint64 bytesWritten() const { return m_written; }
    int held() const { return int(m_held.size()); }
    // Answers the oldest request held with these bytes.
    void answerOne(const QByteArray &answer)
    {
        if (QTcpSocket *socket = m_held.isEmpty() ? nullptr : m_held.takeFirst()) {
            socket->write(answer);
            socket->disconnectFromHost();
        }
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n") || m_answered.contains(socket))
            return;
        m_answered.insert(socket);
        ++m_requests;
        switch (m_mode) {
        case Mode::large:
        case Mode::largeWithoutLength: {
            const QByteArray length = m_mode == Mode::large
                ? "Content-Length: " + QByteArray::number(largeSize) + "\r\n" : QByteArray();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n" + length + "Connection: close\r\n\r\n");
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feed(socket); });
            feed(socket);
            return;
        }
        case Mode::trickle: {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 100000\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(250);
            return;
        }
        case Mode::hold:
            m_held.append(socket);
            return;
        }
    }

    // Keeps about a megabyte waiting to be sent, until the body is all out or the client
    // has gone.
    void feed(QTcpSocket *socket)
    {
        static const QByteArray chunk(64 * 1024, 'z');
        while (!m_closed.contains(socket) && socket->state() == QAbstractSocket::ConnectedState
               && socket->bytesToWrite() < 1024 * 1024 && m_written < largeSize) {
            socket->write(chunk);
            m_written += chunk.size();
        }
    }

    Mode m_mode;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QSet<QTcpSocket *> m_answered;
    QSet<QTcpSocket *> m_closed;
    QList<QTcpSocket *> m_held;
    int m_requests = 0;
    qint64 m_written = 0;
};

// What the process holds in memory now.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}
