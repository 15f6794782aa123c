#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>

class QTcpSocket;

// A small Jira on 127.0.0.1 speaking plain HTTP/1.1 (keep-alive, Content-Length
// bodies). Each route answers one method and path; the handler sees the request and may
// vary its answer by query or body (paging). Every request is recorded. Unknown routes
// get 404 with a Jira error object. The server may be moved to a thread of its own once
// its routes are set; the log of requests may then be read from any thread.
class FakeJiraServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QUrlQuery query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json;charset=UTF-8";
    };
    using Handler = std::function<Answer(const Request &)>;

    explicit FakeJiraServer(QObject *parent = nullptr);
    ~FakeJiraServer() override;

    bool listen();
    quint16 port() const;
    QString hostAndPort() const; // "127.0.0.1:<port>"

    void route(const QByteArray &method, const QString &path, Handler handler);
    void route(const QByteArray &method, const QString &path, Answer answer);

    QList<Request> requests() const;
    void clearRequests();
    // Closes every connection and the listening socket; called in the server's thread.
    void close();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request, bool keepAlive);

    QTcpServer m_server { this }; // a child, so that it moves with the server to its thread
    QHash<QString, Handler> m_routes; // "METHOD path"
    QHash<QTcpSocket *, QByteArray> m_buffers;
    mutable QMutex m_requestsMutex;
    QList<Request> m_requests;
};
