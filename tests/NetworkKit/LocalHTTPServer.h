/*
 * Gives tests a real socket to talk to: bytes are gathered per connection until a whole request is
 * there, which is then parsed, stored and passed to the test's callback for a reply. Everything
 * runs from signals, so the server's thread needs a running event loop while a client waits. The
 * callback should be set before the first request arrives, and for https the certificate must be
 * trusted before the client connects.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: it records each request and answers with
// the raw bytes `respond` gives (nothing at all when it gives an empty array, which leaves
// the client waiting). One request per connection; the answer closes it. With TLS it speaks
// https with the self-signed certificate of the fixtures, for "127.0.0.1", which a test
// trusts with trustTestCertificate().
class LocalHTTPServer final : public QObject
{
public:
    struct Received
    {
        QByteArray method;
        QByteArray target;
        // A list instead of a hash keeps the order of arrival and headers that occur more than
        // once.
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        // Returns the first match, ignoring case. A missing header and one with an empty value
        // both give an empty array; hasHeader() tells them apart.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &header : headers) {
                if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                    return header.second;
            }
            return {};
        }
        bool hasHeader(const QByteArray &name) const
        {
            for (const auto &header : headers) {
                if (header.first.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
            }
            return false;
        }
    };

    // Runs after the request has been added to the received list, so a callback can use the list's
    // size to answer the first and second request differently.
    std::function<QByteArray(const Received &)> respond;
    QList<Received> received;

    enum class Scheme { http, https };

    explicit LocalHTTPServer(const QHostAddress &address = QHostAddress::LocalHost, Scheme scheme = Scheme::http)
        : m_address(address), m_scheme(scheme)
    {
        if (scheme == Scheme::https) {
            // QSslServer is a QTcpServer, so the code for connections and reading below serves
            // both schemes.
            auto tls = std::make_unique<QSslServer>();
            tls->setSslConfiguration(serverConfiguration());
            m_server = std::move(tls);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        // Emitted once a connection is ready to be read: for TLS after its handshake.
        connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // Deleted later because the socket is still emitting its own signal at this point.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Bytes that arrived before readyRead was connected would not be announced again,
                // so they are read here.
                if (socket->bytesAvailable() > 0)
                    read(socket);
            }
        });
        // Port 0 lets the system pick a free port, which keeps test runs from colliding; port()
        // tells which one it was.
        m_server->listen(address, 0);
    }

    quint16 port() const { return m_server->serverPort(); }
    QByteArray base() const
    {
        return (m_scheme == Scheme::https ? "https://" : "http://") + m_address.toString().toLatin1() + ':'
            + QByteArray::number(port());
    }

    // Makes the process's TLS connections trust the fixtures' self-signed certificate.
    static void trustTestCertificate()
    {
        // Changes the default for connections configured from now on, so it has to run before the
        // client sets up its own.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    static QSslCertificate certificate()
    {
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/network/selfsigned-cert.pem"));
        return file.open(QIODevice::ReadOnly) ? QSslCertificate(file.readAll(), QSsl::Pem) : QSslCertificate();
    }
    static QSslConfiguration serverConfiguration()
    {
        QFile key(QStringLiteral(ZUVO_FIXTURES_DIR "/network/selfsigned-key.pem"));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate());
        if (key.open(QIODevice::ReadOnly))
            configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem));
        return configuration;
    }

    // Content-Length counts bytes, not characters. Extra headers must each end with CRLF, since
    // the blank line follows directly after them.
    static QByteArray answer(int status, const QByteArray &reason, const QByteArray &body,
                             const QByteArray &contentType = "application/json", const QByteArray &extraHeaders = {})
    {
        return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + contentType
            + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + extraHeaders
            + "\r\n" + body;
    }

private:
    // May run several times for one request, as TCP delivers it in pieces of any size. Until it is
    // complete, the bytes stay in the buffer and the headers are parsed afresh each time.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Received request;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            if (line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = line.mid(colon + 1).trimmed().toLongLong();
        }
        // The 4 is the CRLF pair that ends the headers: with end at 100 and a length of 20, 124
        // bytes are needed.
        if (buffer.size() < end + 4 + contentLength)
            return;
        request.body = buffer.mid(end + 4, contentLength);
        // Ends the life of what buffer refers to, so the body has to be copied out first.
        m_buffers.remove(socket);
        received.append(request);
        const QByteArray reply = respond ? respond(request) : QByteArray();
        if (!reply.isEmpty()) {
            socket->write(reply);
            // Closes once the pending bytes are written, so the reply is not cut short.
            socket->disconnectFromHost();
        }
    }

    QHostAddress m_address;
    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
