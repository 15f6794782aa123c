/*
 * Plays a web site inside the test process: bytes from each connection gather in a buffer of their
 * own until one request is complete, which is then recorded and answered from its path and the
 * options. All of it runs on signals of the Qt event loop, so a test has to keep that loop turning
 * while it waits for an answer. The options are read anew for each request, so a change to them
 * counts from the next one.
 */
#include "SignInTestSite.h"

#include <QTcpSocket>

namespace {

// `headers` goes in right before the blank line that ends the head, so each line in it must bring
// its own "\r\n"; an empty value adds nothing.
QByteArray http(const QByteArray &status, const QByteArray &headers, const QByteArray &body,
    const QByteArray &contentType)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType + "\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

} // namespace

SignInTestSite::SignInTestSite()
    : SignInTestSite(Options {})
{ }

SignInTestSite::SignInTestSite(Options options)
    : m_options(std::move(options))
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system pick a free port, so two sites can run side by side; port() is 0 if
    // listening failed.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString SignInTestSite::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port()) + QString::fromLatin1(m_options.contextPath);
}

QByteArray SignInTestSite::base() const
{
    return "http://127.0.0.1:" + QByteArray::number(port()) + m_options.contextPath;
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
    // A request may arrive in pieces, so its bytes are kept between calls. This reference points
    // into the hash and is invalid once the entry is removed below.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    Received request;
    // Splitting at "\n" leaves a "\r" on each line, which trimmed() takes off. A missing part of
    // the request line becomes an empty array.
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
    // A form's body: wait for all of it, so that the answer does not cut it off.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with `end` at 100 and a length of 20, 124 bytes are
    // needed. Without the header the length is 0.
    if (buffer.size() < end + 4 + length)
        return;
    m_buffers.remove(socket);
    m_received.append(request);
    socket->write(answer(request));
    // Qt closes the socket only after the answer has been written out.
    socket->disconnectFromHost();
}

QByteArray SignInTestSite::answer(const Received &request) const
{
    const QByteArray &root = m_options.contextPath;
    const QByteArray setSession = "Set-Cookie: JSESSIONID=" + m_options.session + "; Path=" + (root.isEmpty() ? "/" : root)
        + "; HttpOnly\r\nSet-Cookie: atlassian.xsrf.token=xsrf-1; Path=/\r\n";
    const auto redirect = [](const QByteArray &headers, const QByteArray &location) {
        return http("302 Found", headers + "Location: " + location + "\r\n", QByteArray(), "text/html");
    };
    // The query is cut off for choosing the answer only; the recorded path keeps it, and
    // received() compares with that.
    const QByteArray path = request.path.left(request.path.indexOf('?') < 0 ? request.path.size() : request.path.indexOf('?'));
    if (path == root + "/login.jsp") {
        switch (m_options.signInPage) {
        case SignInPage::redirects:
            return redirect(setSession, m_options.afterSignIn.isEmpty() ? root + "/secure/" : m_options.afterSignIn);
        case SignInPage::elsewhere:
            return redirect(QByteArray(), m_options.signInElsewhere);
        case SignInPage::form:
            if (request.method == "POST")
                return redirect(setSession,
                    m_options.afterSignIn.isEmpty() ? root + "/secure/Dashboard.jspa" : m_options.afterSignIn);
            return http("200 OK", QByteArray(),
                "<html><head><title>Log in</title></head><body><form method=\"post\" action=\"" + root
                    + "/login.jsp\"><input name=\"os_username\"><input name=\"os_password\" type=\"password\">"
                      "<input type=\"submit\" value=\"Log In\"></form></body></html>",
                "text/html;charset=UTF-8");
        }
    }
    if (path.startsWith(root + "/secure/")) {
        return http("200 OK", QByteArray(),
            "<html><head><title>Dashboard</title></head><body><h1>System Dashboard</h1></body></html>",
            "text/html;charset=UTF-8");
    }
    if (path == root + "/rest/api/2/myself") {
        const QByteArray expected = m_options.acceptsAnySession ? "JSESSIONID=" : "JSESSIONID=" + m_options.session;
        if (!request.headers.value("cookie").contains(expected))
            return http("401 Unauthorized", QByteArray(), "<html>sign in first</html>", "text/html");
        return http("200 OK", QByteArray(),
            R"({"key":"admin","name":"admin","emailAddress":"admin@example.com","displayName":"Site Admin",)"
            R"("avatarUrls":{"48x48":"http://127.0.0.1/avatar.png"}})",
            "application/json;charset=UTF-8");
    }
    return http("404 Not Found", QByteArray(), "<html>not here</html>", "text/html");
}
