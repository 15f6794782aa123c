#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QTcpServer>

class QTcpSocket;

// A small Jira server site on 127.0.0.1 for the web road: "/login.jsp" sets the session
// cookie "JSESSIONID" and redirects to "/secure/", which answers with a page; the current
// user ("/rest/api/2/myself") answers only a request carrying that cookie, and refuses
// anything else with 401. Every request is recorded; each answer closes its connection.
class SignInTestSite final : public QObject
{
public:
    struct Received
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    static constexpr const char *sessionValue = "e2e-session-4711";

    SignInTestSite();

    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:<port>", as a user types it.
    QString hostAndPort() const;
    const QList<Received> &received() const { return m_received; }
    QList<Received> received(const QByteArray &path) const;

private:
    void read(QTcpSocket *socket);
    QByteArray answer(const Received &request) const;

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Received> m_received;
};
