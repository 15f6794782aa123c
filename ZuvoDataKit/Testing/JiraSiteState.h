#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a Jira site of our own holds: its people, the project configuration (issue types,
// statuses and their workflows, priorities, resolutions, custom fields, screens,
// permissions), projects with components and versions, saved filters, boards with their
// columns and quick filters, sprints, the issues with everything the import reads, and the
// activity feed. Plain values: JiraSite answers requests from it and changes it on writes;
// JiraSiteSeed and JiraSiteGenerator fill it.
//
// Every object is named by its id; people by their key (the short user name of a server
// site). Texts that name another object (an issue's status, say) hold that object's id.
class JiraSiteState
{
public:
    struct Person
    {
        QString key; // also the server user name
        QString accountId; // the cloud identity
        QString displayName;
        QString email;
        QString password; // or API token: Basic sign-in takes either name, e-mail or account id with it
        QString avatarFile; // a file of the resource folder, served as the avatar
        QString timeZone = QStringLiteral("Europe/Berlin");
        QStringList groups;
        bool active = true;
    };

    // Jira's four fixed categories: "undefined", "new", "indeterminate", "done".
    struct StatusCategory
    {
        qint64 id = 0;
        QString key;
        QString colorName;
        QString name;
    };

    struct Status
    {
        qint64 id = 0;
        QString name;
        QString categoryKey = QStringLiteral("new");
        QString description;
        QString iconFile;
    };

    struct Priority
    {
        qint64 id = 0;
        QString name;
        QString color;
        QString iconFile;
    };

    struct Resolution
    {
        qint64 id = 0;
        QString name;
        QString description;
    };

    struct IssueType
    {
        qint64 id = 0;
        QString name;
        QString description;
        QString iconFile;
        bool subtask = false;
        int hierarchyLevel = 0; // 1 for epics, -1 for sub-tasks
        bool isEpic() const { return hierarchyLevel == 1; }
    };

    struct LinkType
    {
        qint64 id = 0;
        QString name;
        QString inward;
        QString outward;
    };

    // A custom field. The agile ones (rank, sprint, epic link, epic name, epic colour,
    // flagged) are kept on the issue itself; the others keep their value in the issue's
    // customValues, in the form Jira writes it, but people by their keys (a text, or a list
    // of them), since the two site kinds write people differently.
    struct CustomField
    {
        enum class Kind {
            rank, sprint, epicLink, epicName, epicColor, flagged, number, text, textarea, select, multiSelect,
            checkboxes, cascadingSelect, date, dateTime, user, multiUser, labels, url,
        };
        struct Option
        {
            qint64 id = 0;
            QString value;
            qint64 parentId = 0; // a cascading list's second level: the option it belongs to
        };
        qint64 id = 0;
        QString name;
        Kind kind = Kind::text;
        QList<Option> options;
        QString key() const { return QStringLiteral("customfield_") + QString::number(id); }
    };

    struct Transition
    {
        qint64 id = 0;
        QString name;
        qint64 toStatusId = 0;
        QList<qint64> fromStatusIds; // empty: from every status (a global transition)
        bool hasScreen = false; // the screen asks for a resolution when the target is done
    };

    struct Workflow
    {
        QString name;
        qint64 initialStatusId = 0;
        QList<Transition> transitions;
    };

    struct Component
    {
        qint64 id = 0;
        QString name;
        QString description;
        QString leadKey;
    };

    struct Version
    {
        qint64 id = 0;
        QString name;
        QString description;
        bool released = false;
        bool archived = false;
        QDate startDate;
        QDate releaseDate;
    };

    struct Project
    {
        qint64 id = 0;
        QString key;
        QString name;
        QString description;
        QString leadKey;
        QString typeKey = QStringLiteral("software");
        QString avatarFile;
        QList<qint64> issueTypeIds;
        QString workflowName;
        QList<Component> components;
        QList<Version> versions;
        // The fields of the create and edit screens by their keys ("summary",
        // "customfield_10008"), the same for every issue type but where a field does not
        // apply to one (the epic name to non-epics, the parent to non-sub-tasks).
        QStringList createFields;
        QStringList editFields;
        // The fields of the create screen that a new issue must have, besides the summary.
        QStringList requiredFields;
        // The permission keys everybody holds in the project; the rest are refused.
        QSet<QString> permissions;
        qint64 issueCounter = 0; // the number of the last issue key given out
    };

    struct Filter
    {
        qint64 id = 0;
        QString name;
        QString jql;
        QString ownerKey;
        bool favourite = false;
    };

    struct QuickFilter
    {
        qint64 id = 0;
        QString name;
        QString query;
        QString description;
    };

    struct Column
    {
        qint64 id = 0;
        QString name;
        QList<qint64> statusIds;
        std::optional<int> min;
        std::optional<int> max;
    };

    struct Board
    {
        qint64 id = 0;
        QString name;
        QString type = QStringLiteral("scrum"); // or "kanban"
        qint64 filterId = 0;
        qint64 projectId = 0; // the board's location
        QList<Column> columns;
        // A Kanban board's backlog, when it has one: its column and the statuses it holds
        // (issues in them are in the backlog, not on the board). Scrum boards always have one.
        bool backlogEnabled = true;
        qint64 backlogColumnId = 0;
        QList<qint64> backlogStatusIds;
        QList<QuickFilter> quickFilters;
        bool isScrum() const { return type == u"scrum"; }
    };

    struct Sprint
    {
        qint64 id = 0;
        qint64 boardId = 0;
        QString name;
        QString state = QStringLiteral("future"); // "future", "active" or "closed"
        QString goal;
        QDateTime startDate;
        QDateTime endDate;
        QDateTime completeDate;
        int sequence = 0;
    };

    struct Comment
    {
        qint64 id = 0;
        QString authorKey;
        QString updateAuthorKey;
        QString body;
        QDateTime created;
        QDateTime updated;
    };

    struct Worklog
    {
        qint64 id = 0;
        QString authorKey;
        QString comment;
        QDateTime started;
        QDateTime created;
        QDateTime updated;
        qint64 seconds = 0;
    };

    struct Attachment
    {
        qint64 id = 0;
        QString filename;
        QString authorKey;
        QDateTime created;
        QString mimeType;
        qint64 size = 0;
        QString file; // a file of the resource folder, or empty when the bytes are in content
        QByteArray content; // an uploaded file's bytes
        QString thumbnailFile; // empty: no thumbnail
        bool hasThumbnail() const;
    };

    // A pull request of a source host that the site's development information links to an
    // issue.
    struct PullRequest
    {
        QString application; // "GitHub", "GitLab" or "bitbucket", as the request names it
        QString id; // "#41"
        QString name;
        QString status; // "OPEN", "MERGED", "DECLINED"
        QString url;
        QString authorKey;
        QDateTime lastUpdate;
    };

    struct Link
    {
        qint64 id = 0;
        qint64 typeId = 0;
        qint64 outwardIssueId = 0; // the issue the link points at ("blocks" it)
        qint64 inwardIssueId = 0; // the issue the link starts from
    };

    struct Issue
    {
        qint64 id = 0;
        QString key;
        qint64 projectId = 0;
        qint64 typeId = 0;
        QString summary;
        QString description;
        QString environment;
        qint64 statusId = 0;
        qint64 priorityId = 0;
        qint64 resolutionId = 0; // 0: unresolved
        QString assigneeKey;
        QString reporterKey;
        QString creatorKey;
        QDateTime created;
        QDateTime updated;
        QDateTime resolutionDate;
        QDateTime lastViewed;
        QDate dueDate;
        QStringList labels;
        QList<qint64> componentIds;
        QList<qint64> fixVersionIds;
        QList<qint64> affectedVersionIds;
        qint64 parentId = 0; // a sub-task's parent
        qint64 epicId = 0; // the epic link
        QString rank; // orders the issues of the site: text order of the ranks
        QList<qint64> sprintIds; // every sprint the issue was in, the current one last
        QString epicName; // epics only
        QString epicColor; // epics only: "ghx-label-N"
        bool flagged = false;
        QStringList watcherKeys;
        QStringList voterKeys;
        std::optional<qint64> originalEstimateSeconds;
        std::optional<qint64> remainingEstimateSeconds;
        QList<Comment> comments;
        QList<Worklog> worklogs;
        QList<Attachment> attachments;
        QList<PullRequest> pullRequests;
        QHash<qint64, QJsonValue> customValues; // by custom field id, as Jira writes them
        qint64 timeSpentSeconds() const;
    };

    // One item of the activity stream.
    struct Event
    {
        qint64 id = 0;
        QString type; // "issueAssignment", "issueTransitioned", "comment", "attachmentAdded", "edit", ...
        QString verb; // the activity feed's verb: "post" or "update"
        QString issueKey;
        QString issueSummary;
        QString actorKey;
        QString title; // "Dana Demo commented on ZUV-4"
        QString description;
        QDateTime timestamp;
        bool read = false;
    };

    QString title = QStringLiteral("Jira");
    QString serverVersion = QStringLiteral("9.12.0"); // a cloud site's is fixed
    QList<Person> people;
    QList<StatusCategory> statusCategories = defaultStatusCategories();
    QList<Status> statuses;
    QList<Priority> priorities;
    QList<Resolution> resolutions;
    QList<IssueType> issueTypes;
    QList<LinkType> linkTypes;
    QList<CustomField> customFields;
    QList<Workflow> workflows;
    QList<Project> projects;
    QList<Filter> filters;
    QList<Board> boards;
    QList<Sprint> sprints;
    QList<Link> links;
    QList<Event> events;

    // The issues, in the order they were made; reached by id and key through the indexes.
    const std::vector<Issue> &issues() const { return m_issues; }
    Issue *issue(qint64 id);
    const Issue *issue(qint64 id) const;
    // By key (any case) or by the decimal text of an id.
    Issue *issue(const QString &idOrKey);
    const Issue *issue(const QString &idOrKey) const;
    Issue &addIssue(Issue issue);
    // Removes the issues of the ids with their links; the others keep their places.
    void removeIssues(const QSet<qint64> &ids);
    void reserveIssues(qsizetype count) { m_issues.reserve(size_t(count)); }

    const Person *person(const QString &key) const;
    // A person by key, user name, e-mail or account id: what a request may name them by.
    const Person *personNamed(const QString &text) const;
    const Status *status(qint64 id) const;
    const StatusCategory *statusCategory(const QString &key) const;
    const Priority *priority(qint64 id) const;
    const Resolution *resolution(qint64 id) const;
    const IssueType *issueType(qint64 id) const;
    const LinkType *linkType(qint64 id) const;
    const CustomField *customField(qint64 id) const;
    // The first custom field of the kind, or null.
    const CustomField *customField(CustomField::Kind kind) const;
    const Workflow *workflow(const QString &name) const;
    Project *project(qint64 id);
    const Project *project(qint64 id) const;
    // By key (any case), name or the decimal text of the id.
    const Project *projectNamed(const QString &text) const;
    const Filter *filter(qint64 id) const;
    Board *board(qint64 id);
    const Board *board(qint64 id) const;
    Sprint *sprint(qint64 id);
    const Sprint *sprint(qint64 id) const;
    const Component *component(const Project &project, qint64 id) const;
    const Version *version(const Project &project, qint64 id) const;

    // The sub-tasks and the links of an issue, from indexes that updateRelations() makes:
    // call it after changing parents, adding or removing issues, or changing links.
    const QList<qint64> &subtaskIds(qint64 parentId) const;
    QList<const Link *> linksOf(qint64 issueId) const;
    void updateRelations();

    // The issue's current sprint: the last of its sprints that is not closed, or null.
    const Sprint *currentSprint(const Issue &issue) const;
    // The transitions the issue's workflow offers from its status.
    QList<Transition> transitions(const Issue &issue) const;
    const Workflow *workflow(const Issue &issue) const;

    // A fresh id for a new object: larger than every id in use among the issues, comments,
    // work logs, attachments, links, sprints, versions and events, so that a new comment
    // sorts after the seeded ones.
    qint64 nextId();

    static QList<StatusCategory> defaultStatusCategories();
    // Every permission key the client asks about.
    static QStringList permissionKeys();

    // A rank strictly between two ranks (none: the top or the bottom): texts over the digits
    // and lower-case letters, compared as texts.
    static QString rankBetween(const QString &before, const QString &after);
    // The rank of the nth issue of a site made in order: fixed width, with room between.
    static QString initialRank(qint64 n);

private:
    void reindex();

    std::vector<Issue> m_issues;
    QHash<qint64, QList<qint64>> m_subtasks; // by parent id
    QHash<qint64, QList<qsizetype>> m_links; // indexes into links, by issue id
    QHash<qint64, qsizetype> m_byId;
    QHash<QString, qsizetype> m_byKey; // upper case
    qint64 m_lastId = 0;
    bool m_idsScanned = false;
};
