#pragma once

#include "Testing/JiraSiteState.h"

class JsonBytes;

#include <QHash>
#include <QJsonArray>
#include <QMutex>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QTimeZone>

// The JSON of a Jira site's state as a cloud or a server site writes it: people, the
// configuration, issues with the fields and expansions asked for, metadata of the create
// and edit screens, boards and sprints. What every issue repeats (people, statuses,
// screens, transitions) is made once when the writer is made and shared from then on, so
// that a page of detailed issues costs little more than its own values. Make a new writer
// when the site's configuration changes; one writer may be used from several threads.
class JiraSiteJSON
{
public:
    struct Options
    {
        QString baseUrl = QStringLiteral("https://jira.invalid"); // no trailing "/"
        bool cloud = true;
        QTimeZone timeZone = QTimeZone::systemTimeZone();
    };

    // Which fields of an issue to write: the "fields" parameter of a request.
    struct FieldSelection
    {
        bool all = true;
        bool navigable = false;
        QSet<QString> included;
        QSet<QString> excluded;
        // "*all", "*navigable", "summary,status", "-comment"; none: every field.
        static FieldSelection parse(const QStringList &fields);
        bool wants(const QString &key) const;
    };

    struct IssueOptions
    {
        FieldSelection fields;
        bool renderedFields = false;
        bool editmeta = false;
        bool transitions = false;
        bool transitionFields = false;
        bool names = false;
        bool schema = false;
        bool agile = false; // the agile API's extra fields: "sprint", "epic", "flagged", "closedSprints"
        QString viewerKey; // who asks: "isWatching" and "hasVoted" are theirs
        // "names,schema" or a list of them: the "expand" parameter of a request.
        void expand(const QStringList &expansions);
    };

    JiraSiteJSON(const JiraSiteState &state, Options options);

    const Options &options() const { return m_options; }
    QString url(const QString &path) const { return m_options.baseUrl + path; }

    // MARK: Values
    static QString dateTime(const QDateTime &date, const QTimeZone &zone);
    QString dateTime(const QDateTime &date) const { return dateTime(date, m_options.timeZone); }
    static QString date(const QDate &date);
    // Jira's duration text: "1w 2d 3h 30m", with days of 8 hours and weeks of 5 days.
    static QString duration(qint64 seconds);
    // Jira markup as the HTML of "renderedFields" (see JiraSiteMarkup), without the names a
    // site resolves: images of attachments, mentions and issue keys.
    static QString renderedHTML(const QString &markup);
    // The same for a text of the issue: its attachments' images, the site's people and issues.
    QString renderedHTML(const JiraSiteState::Issue &issue, const QString &markup) const;

    // MARK: People and configuration
    QJsonValue person(const QString &key) const; // null for nobody
    QJsonObject myself(const QString &key) const;
    QJsonObject status(qint64 id) const;
    QJsonObject statusCategory(const QString &key) const;
    QJsonValue priority(qint64 id) const;
    QJsonObject issueType(qint64 id) const;
    QJsonValue resolution(qint64 id) const;
    QJsonObject project(qint64 id) const; // as issues name it
    QJsonObject projectDetails(const JiraSiteState::Project &project) const; // GET project
    QJsonObject component(const JiraSiteState::Component &component, const JiraSiteState::Project &project) const;
    QJsonObject version(const JiraSiteState::Version &version, const JiraSiteState::Project &project) const;
    QJsonObject serverInfo(const QDateTime &now) const;
    QJsonArray statuses() const;
    QJsonArray projectStatuses(const JiraSiteState::Project &project) const;
    QJsonObject permissions(const JiraSiteState::Project *project) const;
    QString avatarUrl(const QString &file) const; // the address the site serves a resource file at

    // MARK: Issues
    // An issue written straight into bytes (a search page writes many); the same as a value.
    void writeIssue(JsonBytes &out, const JiraSiteState::Issue &issue, const IssueOptions &options) const;
    QByteArray issueBytes(const JiraSiteState::Issue &issue, const IssueOptions &options) const;
    QJsonObject issue(const JiraSiteState::Issue &issue, const IssueOptions &options) const;
    QJsonObject lightIssue(const JiraSiteState::Issue &issue) const;
    QJsonObject comment(const JiraSiteState::Issue &issue, const JiraSiteState::Comment &comment, bool rendered) const;
    QJsonObject worklog(const JiraSiteState::Issue &issue, const JiraSiteState::Worklog &worklog) const;
    QJsonObject attachment(const JiraSiteState::Attachment &attachment) const;
    QJsonArray transitions(const JiraSiteState::Issue &issue, bool withFields) const;
    // The "names" and "schema" of every field the site knows.
    const QJsonObject &names() const { return m_names; }
    const QJsonObject &schema() const { return m_schemas; }
    const QByteArray &namesBytes() const { return m_namesBytes; }
    const QByteArray &schemaBytes() const { return m_schemaBytes; }
    // The sprint field's text for a sprint, as the import reads it.
    QString sprintText(const JiraSiteState::Sprint &sprint) const;

    // MARK: Screens
    // The edit screen of the issue's project and type: the "fields" of "editmeta".
    QJsonObject editFields(const JiraSiteState::Issue &issue) const;
    // The create screen of a project and type.
    QJsonObject createFields(const JiraSiteState::Project &project, const JiraSiteState::IssueType &type) const;
    // The same fields as the paged create metadata lists them: each with its "fieldId".
    QJsonArray createFieldList(const JiraSiteState::Project &project, const JiraSiteState::IssueType &type) const;
    QList<const JiraSiteState::IssueType *> issueTypes(const JiraSiteState::Project &project) const;

    // MARK: Agile
    QJsonObject board(const JiraSiteState::Board &board) const;
    QJsonObject boardConfiguration(const JiraSiteState::Board &board) const;
    QJsonObject sprint(const JiraSiteState::Sprint &sprint) const;
    QJsonObject epic(const JiraSiteState::Issue &epic) const;
    // An issue of the board's columns and backlog ("xboard" answers), written straight into
    // bytes: a board lists tens of thousands.
    void writeBoardIssue(JsonBytes &out, const JiraSiteState::Issue &issue) const;

    // A text of the site's own address: "<base>/rest/api/2/issue/20004".
    QString issueSelf(qint64 id) const;

private:
    struct FieldDefinition
    {
        QString key;
        QString name;
        QJsonObject schema;
        QStringList operations;
    };

    void makeDefinitions();
    QJsonObject fieldMeta(const QString &key, const JiraSiteState::Project &project, const JiraSiteState::IssueType &type,
        bool create) const;
    QJsonObject screen(const QStringList &keys, const JiraSiteState::Project &project,
        const JiraSiteState::IssueType &type, bool create) const;
    void writeLightIssue(JsonBytes &out, const JiraSiteState::Issue &issue) const;
    void writeComment(JsonBytes &out, const JiraSiteState::Issue &issue, const JiraSiteState::Comment &comment,
        bool rendered) const;
    void writeWorklog(JsonBytes &out, const JiraSiteState::Issue &issue, const JiraSiteState::Worklog &worklog) const;
    void writeAttachment(JsonBytes &out, const JiraSiteState::Attachment &attachment) const;
    void writeCustomValue(JsonBytes &out, const JiraSiteState::CustomField &field, const JiraSiteState::Issue &issue) const;
    QByteArray sprintBytes(const JiraSiteState::Sprint &sprint) const;

    const JiraSiteState &m_state;
    Options m_options;
    QHash<QString, QJsonObject> m_people;
    QHash<qint64, QJsonObject> m_statuses;
    QHash<qint64, QJsonObject> m_priorities;
    QHash<qint64, QJsonObject> m_types;
    QHash<qint64, QJsonObject> m_resolutions;
    QHash<qint64, QJsonObject> m_projects;
    QHash<QString, FieldDefinition> m_definitions;
    QStringList m_definitionOrder;
    QJsonObject m_names;
    QJsonObject m_schemas;
    // By project and issue type: the edit screen's fields.
    QHash<QPair<qint64, qint64>, QJsonObject> m_editScreens;
    // By workflow name and status id: the transitions, without and with their fields.
    QHash<QPair<QString, qint64>, QPair<QJsonArray, QJsonArray>> m_transitions;
    // The same as compact bytes, copied into the pages.
    QHash<QString, QByteArray> m_peopleBytes;
    QHash<qint64, QByteArray> m_statusBytes;
    QHash<qint64, QByteArray> m_priorityBytes;
    QHash<qint64, QByteArray> m_typeBytes;
    QHash<qint64, QByteArray> m_resolutionBytes;
    QHash<qint64, QByteArray> m_projectBytes;
    QHash<qint64, QByteArray> m_componentBytes;
    QHash<qint64, QByteArray> m_versionBytes;
    QHash<qint64, QByteArray> m_linkTypeBytes;
    QHash<QPair<qint64, qint64>, QByteArray> m_editScreenBytes;
    QHash<QPair<QString, qint64>, QPair<QByteArray, QByteArray>> m_transitionBytes;
    QByteArray m_namesBytes;
    QByteArray m_schemaBytes;
    QByteArray m_flaggedBytes;
    // The sprint field's texts, made when first asked for: a sprint does not change its
    // text but with the configuration, and then a new writer is made.
    mutable QMutex m_sprintMutex;
    mutable QHash<qint64, QByteArray> m_sprintBytes;
    QString m_rankKey;
    QString m_sprintKey;
    QString m_epicLinkKey;
    QString m_epicNameKey;
    QString m_epicColorKey;
    QString m_flaggedKey;
    qint64 m_flaggedOptionId = 0;
};
