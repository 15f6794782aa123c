#include "SignInTestSite.h"

#include <QTcpSocket>

namespace {

QByteArray http(const QByteArray &status, const QByteArray &headers, const QByteArray &body,
    const QByteArray &contentType)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

} // namespace

SignInTestSite::SignInTestSite()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString SignInTestSite::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QList<SignInTestSite::Received> SignInTestSite::received(const QByteArray &path) const
{
    QList<Received> matching;
    for (const Received &request : m_received) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void SignInTestSite::read(QTcpSocket *socket)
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
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(
                lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_buffers.remove(socket);
    m_received.append(request);
    socket->write(answer(request));
    socket->disconnectFromHost();
}

QByteArray SignInTestSite::answer(const Received &request) const
{
    if (request.path == "/login.jsp") {
        return http("302 Found",
            "Set-Cookie: JSESSIONID=" + QByteArray(sessionValue)
                + "; Path=/; HttpOnly\r\nSet-Cookie: atlassian.xsrf.token=xsrf-1; Path=/\r\nLocation: "
                  "/secure/\r\n",
            QByteArray(), "text/html");
    }
    if (request.path == "/secure/") {
        return http("200 OK", QByteArray(),
            "<html><head><title>Dashboard</title></head><body><h1>System Dashboard</h1></body></html>",
            "text/html;charset=UTF-8");
    }
    if (request.path == "/rest/api/2/myself") {
        if (!request.headers.value("cookie").contains("JSESSIONID=" + QByteArray(sessionValue)))
            return http("401 Unauthorized", QByteArray(), "<html>sign in first</html>", "text/html");
        return http("200 OK", QByteArray(),
            R"({"key":"admin","name":"admin","emailAddress":"admin@example.com","displayName":"Site Admin",)"
            R"("avatarUrls":{"48x48":"http://127.0.0.1/avatar.png"}})",
            "application/json;charset=UTF-8");
    }
    return http("404 Not Found", QByteArray(), "<html>not here</html>", "text/html");
}
