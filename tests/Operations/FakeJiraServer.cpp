/*
 * Runs an HTTP server inside the test process. The bytes of a socket gather in its buffer until a
 * whole request is there; the request is then logged, looked up by method and path, and answered
 * on the same socket. This is driven by signals in the thread the object lives in, so routes and
 * buffers have no lock, while the log has one for readers in other threads. Routes therefore have
 * to be set before another thread starts to serve requests.
 */
#include "FakeJiraServer.h"

#include <QTcpSocket>
#include <QUrl>

FakeJiraServer::FakeJiraServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeJiraServer::onNewConnection);
}

FakeJiraServer::~FakeJiraServer()
{
    close();
}

void FakeJiraServer::close()
{
    // The sockets are the server's children: close them before the buffers they report to go.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        // Deleting an open socket can emit disconnected, whose handler would change m_buffers and
        // call deleteLater on an object already being destroyed. Cutting the connection to this
        // object first prevents that.
        socket->disconnect(this);
        delete socket;
    }
    m_buffers.clear();
    m_server.close();
}

QList<FakeJiraServer::Request> FakeJiraServer::requests() const
{
    QMutexLocker lock(&m_requestsMutex);
    return m_requests;
}

void FakeJiraServer::clearRequests()
{
    QMutexLocker lock(&m_requestsMutex);
    m_requests.clear();
}

bool FakeJiraServer::listen()
{
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide. port() has the real number only after this succeeds.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeJiraServer::port() const
{
    return m_server.serverPort();
}

QString FakeJiraServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeJiraServer::route(const QByteArray &method, const QString &path, Handler handler)
{
    // The key looks like "GET /rest/api/2/mypermissions", without the query. Setting the same
    // method and path again replaces the earlier handler.
    m_routes.insert(QString::fromLatin1(method) + QLatin1Char(' ') + path, std::move(handler));
}

void FakeJiraServer::route(const QByteArray &method, const QString &path, Answer answer)
{
    route(method, path, [answer](const Request &) { return answer; });
}

void FakeJiraServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The keys are raw pointers: a later socket could get the same address and would
            // inherit the old bytes if the entry stayed.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeJiraServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring several requests or just a part of one. Whole requests are taken off the
    // front in turn; a partial one stays in the buffer until more bytes arrive.
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Splitting at '\n' leaves the '\r' at the end of the line; trimming removes it.
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // A request without this header, such as a plain GET, counts as having no body.
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        // The 4 is the blank line "\r\n\r\n". With headerEnd at 100 and a length of 20 the request
        // is whole at 124 bytes.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);

        const QUrl url(QString::fromLatin1(requestLine.value(1)));
        request.path = url.path();
        request.query = QUrlQuery(url);
        {
            // Logged before the lookup, so requests without a route appear too. The lock ends
            // before the handler runs, which lets a handler call requests() without a deadlock.
            QMutexLocker lock(&m_requestsMutex);
            m_requests.append(request);
        }
        const bool keepAlive = request.headers.value("connection").toLower() != "close";
        answer(socket, request, keepAlive);
        // Closing may already have run the disconnected handler and removed the entry that buffer
        // refers to, so the loop must not touch it again.
        if (!keepAlive)
            return;
    }
}

void FakeJiraServer::answer(QTcpSocket *socket, const Request &request, bool keepAlive)
{
    Answer answer;
    const auto route
        = m_routes.constFind(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
    if (route != m_routes.constEnd()) {
        answer = (*route)(request);
    } else {
        answer.status = 404;
        answer.body = R"({"errorMessages":["No route in the fake server"],"errors":{}})";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Fake\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";
    socket->write(head + answer.body);
    socket->flush(); // out at once, as a site sends what it has made
    // Bytes still waiting to be written are sent before the socket closes.
    if (!keepAlive)
        socket->disconnectFromHost();
}
