#pragma once

#include "Testing/JiraSite.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A Jira site of our own served over HTTP/1.1 on 127.0.0.1 (keep-alive, Content-Length
// bodies), as the end-to-end tests and the benchmarks speak to a site: it listens on a
// port of its own choosing and answers on a thread of its own, so that a client's answers,
// delivered on its main thread, never wait behind the making of the next one. Every
// request is logged; the log may be read from any thread.
class JiraSiteServer final : public QObject
{
public:
    struct LoggedRequest
    {
        QByteArray method;
        QString path;
        QList<QPair<QString, QString>> query;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    explicit JiraSiteServer(std::shared_ptr<JiraSite> site);
    ~JiraSiteServer() override;

    // Starts listening and answering; the site then names itself "http://127.0.0.1:<port>".
    bool listen();
    quint16 port() const { return m_port; }
    QString hostAndPort() const; // "127.0.0.1:<port>"
    const std::shared_ptr<JiraSite> &site() const { return m_site; }

    QList<LoggedRequest> requests() const;
    void clearRequests();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void closeAll();

    std::shared_ptr<JiraSite> m_site;
    QThread m_thread;
    QTcpServer *m_server = nullptr; // lives in m_thread
    quint16 m_port = 0;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    mutable QMutex m_logMutex;
    QList<LoggedRequest> m_log;
};
