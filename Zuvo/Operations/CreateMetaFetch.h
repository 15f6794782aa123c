#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/ClientAnswer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>
#include <memory>

// Reads the create metadata of projects as today's sites serve it: for each project the
// pages of the issue types it can create, then for each of them, all at once, the pages of
// its fields. What it read goes on in the combined form of the older request, which the
// import reads: {"projects": [{"id", "issuetypes": [{the issue type, "fields": {key: field}}]}]}.
// A server older than 8.4 answers the first request 404; then the combined request goes
// out instead, for every project at once, and its answer goes on as it came.
//
// Every answer must reach it on one thread, one at a time (an operation's worker context):
// `deliver` makes the client's completion of a handler (an operation's answerInWorker).
class CreateMetaFetch final : public std::enable_shared_from_this<CreateMetaFetch>
{
public:
    using Handler = std::function<void(const ClientAnswer &)>;
    using Deliver = std::function<JiraAPIClientProtocol::Completion(Handler)>;

    // `done` is called once: with the combined answer, or with the first answer that failed
    // (later answers still under way are dropped).
    static void start(JiraAPIClientProtocol &client, QList<qint64> projectIds, Deliver deliver, Handler done);

    CreateMetaFetch(JiraAPIClientProtocol &client, QList<qint64> projectIds, Deliver deliver, Handler done);

private:
    void requestIssueTypes(qint64 startAt);
    void issueTypesPage(const ClientAnswer &answer, qint64 startAt);
    void requestFields(qsizetype issueType, qint64 startAt);
    void fieldsPage(const ClientAnswer &answer, qsizetype issueType, qint64 startAt);
    void projectRead();
    void fail(const ClientAnswer &answer);

    JiraAPIClientProtocol &m_client;
    const QList<qint64> m_projectIds;
    const Deliver m_deliver;
    const Handler m_done;
    bool m_finished = false;

    // The project being read, and those read before it.
    qsizetype m_project = 0;
    QList<QJsonObject> m_issueTypes;
    QList<QString> m_issueTypeIds; // empty for an issue type without a usable id
    QList<QJsonObject> m_fields; // by issue type
    qsizetype m_fieldListsPending = 0;
    QJsonArray m_projectsRead;
};
