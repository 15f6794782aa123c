#pragma once

#include "Testing/JiraSiteState.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QReadWriteLock>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

class JiraSiteJSON;
class JiraSiteQuery;
struct JiraSiteError;
class JiraSiteWrites;

// A Jira site of our own, in memory: it answers the REST requests the program sends, for a
// cloud or a server site, from its state (JiraSiteState), and keeps every write, so that a
// moved card stays moved and a comment stays. The demo serves it in-process through the
// session seam (JiraSiteSession); tests and benchmarks over HTTP on 127.0.0.1
// (JiraSiteServer). Seed it from the demo's content (JiraSiteSeed) or make a large one
// (JiraSiteGenerator).
//
// Requests are signed as on a real site: Basic credentials of one of its people, or the
// session cookie of a sign-in through its sign-in page; anything else gets 401. Errors
// come as a site gives them: 404 for an unknown issue, 400 with "errorMessages" for a
// query it cannot read, 403 for a write the project's permissions refuse.
//
// Safe to call from several threads: reads share the state, writes take it alone.
class JiraSite
{
public:
    enum class Kind { cloud, server };

    struct Options
    {
        Kind kind = Kind::cloud;
        // The address the site names itself by in its answers; the request's own host is
        // not used, so set it to the address the client signs in to.
        QString baseUrl = QStringLiteral("https://jira.invalid");
        // Where the images named by the state (avatars, icons, attachments) are read from.
        QString resourceFolder;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
        std::function<QDateTime()> clock; // none: the current time
        // The most issues a search page holds; 0: the kind's own (100 on a cloud site, 1,000
        // on a server site).
        int maximumSearchResults = 0;
    };

    struct Request
    {
        QByteArray method = QByteArrayLiteral("GET");
        QString path; // percent-decoded
        QList<QPair<QString, QString>> query; // percent-decoded, in order
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QString queryValue(const QString &name) const;
        bool hasQueryValue(const QString &name) const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("application/json;charset=UTF-8");
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    JiraSite(JiraSiteState state, Options options);
    ~JiraSite();

    JiraSite(const JiraSite &) = delete;
    JiraSite &operator=(const JiraSite &) = delete;

    Answer answer(const Request &request);

    Kind kind() const;
    QString baseUrl() const;
    // Once the address is known (a server listening on a port it was given).
    void setBaseUrl(const QString &baseUrl);

    // The state under the site's lock: a copy to read, or a change made in place.
    JiraSiteState state() const;
    void change(const std::function<void(JiraSiteState &)> &change);
    // Reads in place, without a copy.
    void read(const std::function<void(const JiraSiteState &)> &reader) const;

    // A session cookie for a person, as signing in through the sign-in page makes it:
    // "JSESSIONID" on a server site, "cloud.session.token" on a cloud site.
    QByteArray sessionCookieName() const;
    QString openSession(const QString &personKey);

    static QString statusText(int status);

private:
    struct Route;
    struct Call;
    using Handler = Answer (JiraSite::*)(Call &);

    Answer route(const Request &request);
    QDateTime now() const;
    QString addSession(const QString &personKey); // under the write lock
    const JiraSiteJSON &json() const { return *m_json; }
    // Who signs the request: a person's key, or empty.
    QString signedInPerson(const Request &request) const;
    bool isCloud() const { return m_options.kind == Kind::cloud; }

    Answer json(int status, const QJsonValue &value) const;
    Answer json(const QJsonValue &value) const { return json(200, value); }
    static Answer error(int status, const QString &message);
    static Answer error(const JiraSiteError &error);
    static Answer noContent();
    Answer issueNotFound() const;
    // The issue a request names, when the signed-in person may see its project.
    JiraSiteState::Issue *visibleIssue(const QString &idOrKey, const QString &personKey);
    bool holds(const JiraSiteState::Issue &issue, const QString &permission) const;
    std::unique_ptr<JiraSiteQuery> compile(const QString &jql, const QString &personKey, QString *error) const;
    // The matches of a query by issue id, kept while the state does not change: the pages of
    // one search ask with the same query.
    QList<qint64> matches(const JiraSiteQuery &query, const QString &cacheKey) const;
    QList<const JiraSiteState::Issue *> boardIssues(const JiraSiteState::Board &board, const QString &personKey,
        bool backlog) const;

    // MARK: Handlers (JiraSite.cpp)
    Answer signInPage(Call &call);
    Answer signIn(Call &call);
    Answer securePage(Call &call);
    Answer myself(Call &call);
    Answer serverInfo(Call &call);
    Answer projects(Call &call);
    Answer project(Call &call);
    Answer projectStatuses(Call &call);
    Answer statuses(Call &call);
    Answer priorities(Call &call);
    Answer resolutions(Call &call);
    Answer issueTypes(Call &call);
    Answer assignableUsers(Call &call);
    Answer userSearch(Call &call);
    Answer labelSuggestions(Call &call);
    Answer issuePicker(Call &call);
    Answer sprintPicker(Call &call);
    Answer permissions(Call &call);
    Answer filter(Call &call);
    Answer boards(Call &call);
    Answer rapidViews(Call &call);
    Answer boardConfiguration(Call &call);
    Answer boardProjects(Call &call);
    Answer boardEpics(Call &call);
    Answer boardSprints(Call &call);
    Answer sprint(Call &call);
    Answer boardWork(Call &call);
    Answer boardBacklog(Call &call);
    Answer epicPicker(Call &call);
    Answer issue(Call &call);
    Answer agileIssue(Call &call);
    Answer editMeta(Call &call);
    Answer transitions(Call &call);
    Answer comments(Call &call);
    Answer worklogs(Call &call);
    Answer watchers(Call &call);
    Answer createMeta(Call &call);
    Answer createMetaIssueTypes(Call &call);
    Answer createMetaFields(Call &call);
    Answer search(Call &call);
    Answer cloudSearch(Call &call);
    Answer developmentStatus(Call &call);
    Answer events(Call &call);
    Answer activity(Call &call);
    Answer image(Call &call);
    Answer attachmentContent(Call &call);
    Answer attachmentThumbnail(Call &call);
    Answer projectAvatar(Call &call);
    // Writes
    Answer editIssue(Call &call);
    Answer assign(Call &call);
    Answer addComment(Call &call);
    Answer addAttachments(Call &call);
    Answer rank(Call &call);
    Answer addWatcher(Call &call);
    Answer removeWatcher(Call &call);
    Answer addWorklog(Call &call);
    Answer deleteIssue(Call &call);
    Answer transitionIssue(Call &call);
    Answer createIssue(Call &call);
    Answer createSprint(Call &call);
    Answer moveToSprint(Call &call);
    Answer moveToBoard(Call &call);
    Answer moveToBacklog(Call &call);
    Answer removeFromSprint(Call &call);
    Answer transitionAndRank(Call &call);
    Answer flag(Call &call);
    Answer eventsAllRead(Call &call);

    Answer searchPage(Call &call, const QString &jql, qint64 startAt, int maxResults, const QStringList &fields,
        const QStringList &expand, bool cloudForm, const QString &pageToken);
    Answer fileAnswer(const QString &file) const;
    Answer issueAnswer(Call &call, bool agile);
    const JiraSiteState::Attachment *browsableAttachment(qint64 id) const;
    std::optional<QList<qint64>> namedIssueIds(const QJsonValue &list, Answer *refused) const;
    JiraSiteWrites writesOf(const Call &call);
    static Answer written(const std::optional<JiraSiteError> &failure, Answer done = noContent());
    Answer attachmentAnswer(const QString &file, const JiraSiteState::Attachment &attachment) const;
    static const QList<Route> &routes();

    JiraSiteState m_state;
    Options m_options;
    std::unique_ptr<JiraSiteJSON> m_json;
    mutable QReadWriteLock m_lock;
    QHash<QString, QString> m_sessions; // cookie value to person key
    quint64 m_version = 0; // changes with every write
    mutable QMutex m_cacheMutex;
    mutable QHash<QString, QPair<quint64, QList<qint64>>> m_matches;
};
