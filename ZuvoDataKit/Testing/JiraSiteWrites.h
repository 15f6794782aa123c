#pragma once

#include "Testing/JiraSiteState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a site refuses a request with: the status and Jira's "errorMessages" and "errors".
struct JiraSiteError
{
    int status = 400;
    QStringList messages;
    QMap<QString, QString> fields;

    static JiraSiteError message(int status, const QString &text) { return { status, { text }, {} }; }
    static JiraSiteError field(const QString &key, const QString &text) { return { 400, {}, { { key, text } } }; }
};

// The writes of a Jira site on its state, made by one person at one time: each checks
// what it is given as a site does, changes the state, dates the issue's "updated" and
// adds an activity event. A refused write changes nothing.
class JiraSiteWrites
{
public:
    JiraSiteWrites(JiraSiteState &state, QString actorKey, QDateTime now, bool cloud);

    using Result = std::optional<JiraSiteError>; // none: done

    Result transition(JiraSiteState::Issue &issue, qint64 transitionId, const QJsonObject &fields = {});
    // Before one issue (its top side), or after one; with neither to the bottom of the site.
    Result rank(const QList<qint64> &issueIds, const QString &beforeKey, const QString &afterKey);
    Result moveToSprint(qint64 sprintId, const QList<qint64> &issueIds);
    // Out of every open sprint of the board (a Scrum board), or into the backlog column
    // (a Kanban board with a backlog).
    Result moveToBacklog(const JiraSiteState::Board &board, const QList<qint64> &issueIds);
    Result removeFromSprint(qint64 sprintId, const QList<qint64> &issueIds);
    // From a Kanban board's backlog onto the board: into its first column's first status.
    Result moveToBoard(const JiraSiteState::Board &board, const QList<qint64> &issueIds);
    // Into a column of a Kanban board (or its backlog column): the column's first status.
    Result moveToColumn(const JiraSiteState::Board &board, qint64 columnId, const QList<qint64> &issueIds);
    // "fields" sets values, "update" adds, removes and sets them, as the edit request does.
    Result edit(JiraSiteState::Issue &issue, const QJsonObject &fields, const QJsonObject &update = {});
    Result assign(JiraSiteState::Issue &issue, const QString &personKey); // empty: unassign
    const JiraSiteState::Comment *addComment(JiraSiteState::Issue &issue, const QString &body, JiraSiteError *error);
    const JiraSiteState::Worklog *addWorklog(JiraSiteState::Issue &issue, const QString &comment, const QString &started,
        const QString &timeSpent, std::optional<qint64> timeSpentSeconds, JiraSiteError *error);
    const JiraSiteState::Attachment &addAttachment(
        JiraSiteState::Issue &issue, const QString &filename, const QString &mimeType, const QByteArray &content);
    Result watch(JiraSiteState::Issue &issue, const QString &personKey);
    Result unwatch(JiraSiteState::Issue &issue, const QString &personKey);
    Result flag(const QList<qint64> &issueIds, bool flagged);
    // The new issue's id, or the error.
    qint64 createIssue(const QJsonObject &fields, JiraSiteError *error);
    qint64 createSprint(const QString &name, const QString &goal, const QDateTime &start, const QDateTime &end,
        qint64 boardId, JiraSiteError *error);
    Result deleteIssue(const JiraSiteState::Issue &issue, bool withSubtasks);

    // A date and time as requests write it: "2026-12-20T10:00:00.000+0100" or ISO with "Z";
    // invalid when it is none.
    static QDateTime parseDateTime(const QString &text);
    // A Jira duration text ("2h 30m", "1d") in seconds; none when it is not one.
    static std::optional<qint64> durationSeconds(const QString &text);
    // A person a request names by account id, name, key or e-mail, in an object ({"id": ..},
    // {"accountId": ..}, {"name": ..}) or as a text; none for null and for nobody known.
    static const JiraSiteState::Person *personOf(const JiraSiteState &state, const QJsonValue &value);

private:
    void touch(JiraSiteState::Issue &issue, const QString &type, const QString &verb, const QString &what);
    Result setField(JiraSiteState::Issue &issue, const QString &key, const QJsonValue &value);
    Result updateField(JiraSiteState::Issue &issue, const QString &key, const QJsonArray &operations);
    Result placeInStatus(JiraSiteState::Issue &issue, qint64 statusId);

    JiraSiteState &m_state;
    QString m_actorKey;
    QDateTime m_now;
    bool m_cloud;
};
