/*
 * Serves a JiraSite over HTTP on the loopback address. listen() moves the object to m_thread and
 * opens the QTcpServer there; connections, reads and answers then run on that thread. Bytes gather
 * in m_buffers, one buffer per socket, until a whole request can be cut out, logged, passed to the
 * site and answered on the same socket. The log is shared with other threads under m_logMutex.
 */
#include "Testing/JiraSiteServer.h"

#include "Testing/JiraSiteSession.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

JiraSiteServer::JiraSiteServer(std::shared_ptr<JiraSite> site)
    : m_site(std::move(site))
{
    m_thread.setObjectName(QStringLiteral("JiraSiteServer"));
}

JiraSiteServer::~JiraSiteServer()
{
    if (m_thread.isRunning()) {
        // Closed on its own thread, then back to this one before that thread ends.
        QThread *home = QThread::currentThread();
        // An object can only be moved away from the thread it lives in, so the move home has to
        // run over there. The call blocks until that is done and would deadlock on m_thread
        // itself.
        QMetaObject::invokeMethod(
            this,
            [this, home] {
                closeAll();
                moveToThread(home);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
}

bool JiraSiteServer::listen()
{
    // A second call opens nothing: a failed listen leaves the thread running with m_port 0, so the
    // port tells how the first call went.
    if (m_thread.isRunning())
        return m_port != 0;
    moveToThread(&m_thread);
    m_thread.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        this,
        [this, &listening] {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, &JiraSiteServer::onNewConnection);
            listening = m_server->listen(QHostAddress::LocalHost, 0);
            m_port = listening ? m_server->serverPort() : 0;
        },
        Qt::BlockingQueuedConnection);
    if (listening)
        m_site->setBaseUrl(QStringLiteral("http://") + hostAndPort());
    return listening;
}

QString JiraSiteServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QList<JiraSiteServer::LoggedRequest> JiraSiteServer::requests() const
{
    QMutexLocker lock(&m_logMutex);
    return m_log;
}

void JiraSiteServer::clearRequests()
{
    QMutexLocker lock(&m_logMutex);
    m_log.clear();
}

void JiraSiteServer::closeAll()
{
    // The sockets are the server's children: they go before the buffers they report to.
    if (m_server) {
        const auto sockets = m_server->findChildren<QTcpSocket *>();
        for (QTcpSocket *socket : sockets) {
            // Deleting a connected socket can emit disconnected; unhooked, that no longer reaches
            // the handler, which would call deleteLater on a socket already being destroyed.
            socket->disconnect(this);
            delete socket;
        }
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_buffers.clear();
}

void JiraSiteServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// TCP keeps no message borders: one call may bring part of a request or several. The loop answers
// every complete one and leaves the rest buffered for the next readyRead.
void JiraSiteServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        URLRequest request(QUrl(QStringLiteral("http://") + hostAndPort() + QString::fromLatin1(requestLine.value(1))));
        request.httpMethod = requestLine.value(0);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.addValue(line.mid(colon + 1).trimmed(), line.left(colon).trimmed());
        }
        const qsizetype length = request.value("content-length").value_or("0").toLongLong();
        // The 4 counts the blank line's bytes. With headerEnd at 50 and a Content-Length of 10, 64
        // bytes are needed; until then nothing is removed, and the headers are parsed again when
        // more arrives.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        const QByteArray body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        const JiraSite::Request siteRequest = JiraSiteSession::siteRequest(request, body);
        {
            // Logged before the site is asked, so a client that has its answer finds its request
            // in requests(). The lock is not held while the site works.
            QMutexLocker lock(&m_logMutex);
            m_log.append({ siteRequest.method, siteRequest.path, siteRequest.query, siteRequest.headers, body });
        }
        const bool keepAlive = siteRequest.headers.value("connection").toLower() != "close";
        const JiraSite::Answer answer = m_site->answer(siteRequest);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' '
            + JiraSite::statusText(answer.status).toLatin1() + "\r\n";
        if (!answer.contentType.isEmpty())
            head += "Content-Type: " + answer.contentType + "\r\n";
        for (const auto &[name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        head += "\r\n";
        socket->write(head + answer.body);
        socket->flush(); // out at once, as a site sends what it has made
        if (!keepAlive) {
            // Requests still buffered behind one that asked to close are not answered.
            socket->disconnectFromHost();
            return;
        }
    }
}
