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
//
// Its options make the other sites a sign-in meets: one under a context path, whose
// sign-in page is a form that signs in when it is sent; one whose sign-in page sends the
// view on to another address; one with a session of its own that redirects elsewhere once
// it has set it.
class SignInTestSite final : public QObject
{
public:
    struct Received
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    enum class SignInPage {
        redirects, // sets the session and redirects at once
        form,      // a form; sending it (POST) sets the session and redirects
        elsewhere, // redirects to `signInElsewhere`, setting nothing
    };

    struct Options
    {
        QByteArray contextPath; // "" or "/secure", say
        SignInPage signInPage = SignInPage::redirects;
        QByteArray signInElsewhere; // an absolute address
        QByteArray session = sessionValue;
        // Where the view goes once the session is set; by default the site's "/secure/"
        // (or "/secure/Dashboard.jspa" after the form).
        QByteArray afterSignIn;
        // The current user answers any request with a "JSESSIONID", not only its own session:
        // a site that would take whatever session it is handed.
        bool acceptsAnySession = false;
    };

    static constexpr const char *sessionValue = "e2e-session-4711";

    SignInTestSite();
    explicit SignInTestSite(Options options);

    quint16 port() const { return m_server.serverPort(); }
    // "127.0.0.1:<port>" and the context path, as a user types it.
    QString hostAndPort() const;
    // "http://127.0.0.1:<port>" and the context path.
    QByteArray base() const;
    const QList<Received> &received() const { return m_received; }
    QList<Received> received(const QByteArray &path) const;
    void setOptions(Options options) { m_options = std::move(options); }

private:
    void read(QTcpSocket *socket);
    QByteArray answer(const Received &request) const;

    Options m_options;
    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Received> m_received;
};
