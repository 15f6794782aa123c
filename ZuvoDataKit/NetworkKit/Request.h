#pragma once

#include "NetworkKit/HTTPMethod.h"
#include "NetworkKit/RequestParameters.h"
#include "NetworkKit/URLRequest.h"
#include "Support/ZuvoDataKitError.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The catalogue of Jira REST endpoints: one case per endpoint, carrying what the endpoint
// needs. A case knows its path, method and parameters and builds its URL request for a web
// protocol ("https://") and a host name; the client adds authentication.
//
// Text that goes into a path (issue keys) is percent-encoded as one path segment, and query
// values are percent-encoded in full, so a key such as "X/../.." or a query holding "+" or
// "&" reaches the server as typed and nothing else.
class Request
{
public:
    // Field maps are JSON objects by type, so a body can always be written.
    using FieldMap = QJsonObject;
    using Ids = QList<qint64>;

    struct ServerSignIn { QString domain; bool operator==(const ServerSignIn &) const = default; };
    struct ProjectStatuses { qint64 projectId = 0; bool operator==(const ProjectStatuses &) const = default; };
    struct AssignableUsersPerProject
    {
        QString projectKey;
        std::optional<QString> username;
        bool operator==(const AssignableUsersPerProject &) const = default;
    };
    struct Boards { qint64 startAt = 0; bool operator==(const Boards &) const = default; };
    struct BoardConfiguration { qint64 boardId = 0; bool operator==(const BoardConfiguration &) const = default; };
    struct BoardProjects { qint64 boardId = 0; qint64 startAt = 0; bool operator==(const BoardProjects &) const = default; };
    struct BoardEpics { qint64 boardId = 0; qint64 startAt = 0; bool operator==(const BoardEpics &) const = default; };
    struct BoardSprints { qint64 boardId = 0; qint64 startAt = 0; bool operator==(const BoardSprints &) const = default; };
    struct BoardIssues { qint64 boardId = 0; bool operator==(const BoardIssues &) const = default; };
    struct BoardBacklog { qint64 boardId = 0; bool operator==(const BoardBacklog &) const = default; };
    struct Issue { QString issueIdOrKey; bool operator==(const Issue &) const = default; };
    struct EditMeta { QString issueIdOrKey; bool operator==(const EditMeta &) const = default; };
    struct UpdateIssue { qint64 issueId = 0; FieldMap updatedFields; bool operator==(const UpdateIssue &) const = default; };
    struct FlagIssues { Ids issueIds; bool flagged = false; bool operator==(const FlagIssues &) const = default; };
    struct AddComment { qint64 issueId = 0; QString comment; bool operator==(const AddComment &) const = default; };
    struct AssignableUsersPerIssue { QString issueKey; bool operator==(const AssignableUsersPerIssue &) const = default; };
    // A cloud site reads the user's "accountId", a server site the user's "name"; the body
    // holds the account id when there is one, else the name.
    struct AssignTo
    {
        qint64 issueId = 0;
        std::optional<QString> accountId;
        std::optional<QString> name;
        bool operator==(const AssignTo &) const = default;
    };
    struct AddAttachment { qint64 issueId = 0; bool operator==(const AddAttachment &) const = default; };
    struct Rank
    {
        Ids issueIds;
        std::optional<QString> rankBeforeIssue;
        std::optional<QString> rankAfterIssue;
        qint64 rankCustomFieldId = 0;
        bool operator==(const Rank &) const = default;
    };
    struct AddWatcher
    {
        QString issueIdOrKey;
        QString accountIdOrUsername;
        bool operator==(const AddWatcher &) const = default;
    };
    struct RemoveWatcher
    {
        QString issueIdOrKey;
        std::optional<QString> accountId;
        std::optional<QString> username;
        bool operator==(const RemoveWatcher &) const = default;
    };
    struct AddWorklog
    {
        QString issueIdOrKey;
        std::optional<QString> comment;
        QString started;
        std::optional<QString> timeSpent;
        std::optional<QString> timeSpentSeconds;
        bool operator==(const AddWorklog &) const = default;
    };
    struct DevelopmentStatus
    {
        qint64 issueId = 0;
        QString applicationType;
        QString dataType;
        bool operator==(const DevelopmentStatus &) const = default;
    };
    struct DeleteIssue { QString issueIdOrKey; bool operator==(const DeleteIssue &) const = default; };
    struct IssueTransitions { qint64 issueId = 0; bool operator==(const IssueTransitions &) const = default; };
    struct TransitionIssue { qint64 issueId = 0; qint64 transitionId = 0; bool operator==(const TransitionIssue &) const = default; };
    struct CreateMeta { Ids projectIds; bool operator==(const CreateMeta &) const = default; };
    struct CreateIssue { FieldMap fields; bool operator==(const CreateIssue &) const = default; };
    struct CreateSprint
    {
        QString name;
        std::optional<QString> goal;
        QString startDate;
        QString endDate;
        qint64 boardId = 0;
        bool operator==(const CreateSprint &) const = default;
    };
    struct MoveToSprint { qint64 sprintId = 0; Ids issueIds; bool operator==(const MoveToSprint &) const = default; };
    struct MoveToBoard { qint64 boardId = 0; Ids issueIds; bool operator==(const MoveToBoard &) const = default; };
    struct CloudMoveToBacklog { qint64 boardId = 0; Ids issueIds; bool operator==(const CloudMoveToBacklog &) const = default; };
    struct ServerSprintBoardMoveToBacklog
    {
        qint64 boardId = 0;
        qint64 currentSprintId = 0;
        Ids issueIds;
        bool operator==(const ServerSprintBoardMoveToBacklog &) const = default;
    };
    struct ServerKanbanBoardMoveToBacklogOrToBoard
    {
        qint64 boardId = 0;
        qint64 targetColumnId = 0;
        Ids issueIds;
        bool operator==(const ServerKanbanBoardMoveToBacklogOrToBoard &) const = default;
    };
    struct Events { qint64 startAt = 0; bool operator==(const Events &) const = default; };
    // The issues a search page asks for; a site may answer with fewer.
    static constexpr int searchPageSize = 150;
    struct Search { qint64 startAt = 0; QString jql; bool operator==(const Search &) const = default; };
    struct Permissions
    {
        std::optional<qint64> projectId;
        std::optional<qint64> issueId;
        bool operator==(const Permissions &) const = default;
    };
    struct Custom { QString url; bool operator==(const Custom &) const = default; };
    struct CloudSignIn { bool operator==(const CloudSignIn &) const = default; };
    struct CurrentUser { bool operator==(const CurrentUser &) const = default; };
    struct Projects { bool operator==(const Projects &) const = default; };
    struct RapidViews { bool operator==(const RapidViews &) const = default; };
    struct Status { bool operator==(const Status &) const = default; };
    struct ServerEvents { bool operator==(const ServerEvents &) const = default; };
    struct EventsAllRead { bool operator==(const EventsAllRead &) const = default; };
    struct EpicPicker { bool operator==(const EpicPicker &) const = default; };
    struct ServerInfo { bool operator==(const ServerInfo &) const = default; };
    // Jira Cloud's issue search: pages are chained by the answer's "nextPageToken" (the
    // first page has none) instead of offsets.
    struct CloudSearch
    {
        QString jql;
        std::optional<QString> nextPageToken;
        bool operator==(const CloudSearch &) const = default;
    };
    // The create metadata of today's sites, paged: the issue types a project can create,
    // and the fields of one of them. (Servers before 8.4 have only `createMeta`.)
    static constexpr int createMetaPageSize = 50;
    struct CreateMetaIssueTypes
    {
        QString projectIdOrKey;
        qint64 startAt = 0;
        bool operator==(const CreateMetaIssueTypes &) const = default;
    };
    struct CreateMetaIssueTypeFields
    {
        QString projectIdOrKey;
        QString issueTypeId;
        qint64 startAt = 0;
        bool operator==(const CreateMetaIssueTypeFields &) const = default;
    };

    // The cases in catalogue order; the index of a case in Payload.
    enum class Case {
        serverSignIn, projectStatuses, assignableUsersPerProject, boards, boardConfiguration,
        boardProjects, boardEpics, boardSprints, boardIssues, boardBacklog, issue, editMeta,
        updateIssue, flagIssues, addComment, assignableUsersPerIssue, assignTo, addAttachment, rank,
        addWatcher, removeWatcher, addWorklog, developmentStatus, deleteIssue, issueTransitions,
        transitionIssue, createMeta, createIssue, createSprint, moveToSprint, moveToBoard,
        cloudMoveToBacklog, serverSprintBoardMoveToBacklog, serverKanbanBoardMoveToBacklogOrToBoard,
        events, search, permissions, custom, cloudSignIn, currentUser, projects, rapidViews, status,
        serverEvents, eventsAllRead, epicPicker, serverInfo, cloudSearch, createMetaIssueTypes,
        createMetaIssueTypeFields,
    };

    using Payload = std::variant<
        ServerSignIn, ProjectStatuses, AssignableUsersPerProject, Boards, BoardConfiguration,
        BoardProjects, BoardEpics, BoardSprints, BoardIssues, BoardBacklog, Issue, EditMeta, UpdateIssue,
        FlagIssues, AddComment, AssignableUsersPerIssue, AssignTo, AddAttachment, Rank, AddWatcher,
        RemoveWatcher, AddWorklog, DevelopmentStatus, DeleteIssue, IssueTransitions, TransitionIssue,
        CreateMeta, CreateIssue, CreateSprint, MoveToSprint, MoveToBoard, CloudMoveToBacklog,
        ServerSprintBoardMoveToBacklog, ServerKanbanBoardMoveToBacklogOrToBoard, Events, Search,
        Permissions, Custom, CloudSignIn, CurrentUser, Projects, RapidViews, Status, ServerEvents,
        EventsAllRead, EpicPicker, ServerInfo, CloudSearch, CreateMetaIssueTypes, CreateMetaIssueTypeFields>;

    // Any payload struct makes its case: Request(Request::Boards{0}).
    template <class P, class = std::enable_if_t<std::is_constructible_v<Payload, P &&>>>
    Request(P &&payload) : m_payload(std::forward<P>(payload))
    {
    }

    Case kind() const { return static_cast<Case>(m_payload.index()); }
    const Payload &payload() const { return m_payload; }
    template <class P>
    const P *as() const { return std::get_if<P>(&m_payload); }

    // The case's name, as in `Case`.
    QString caseName() const;

    // The path, its text segments percent-encoded ("" for `custom`).
    QString path() const;
    // The path without its one trailing "/" (only `events` has one).
    QString trimmedPath() const;
    HTTPMethod method() const;
    // Built anew on every call.
    RequestParameters parameters() const;

    // An error when a path segment cannot be sent as such (an empty key, "." or "..").
    std::optional<ZuvoDataKitError> validate() const;

    // The URL for a protocol and a host name (which may carry a context path, such as
    // "example.com/jira"). An error when they do not form an http(s) address with a host,
    // or when validate() fails; `cloudSignIn` ignores both and uses the identity service.
    DataKitResult<QUrl> url(const QString &webProtocol, const std::optional<QString> &hostname) const;
    // The URL request: URL with query items, method, 60 s time-out, and for a body the JSON
    // content type. No authentication.
    DataKitResult<URLRequest> asURLRequest(const QString &webProtocol,
                                           const std::optional<QString> &hostname) const;

    friend bool operator==(const Request &a, const Request &b) { return a.m_payload == b.m_payload; }
    friend bool operator!=(const Request &a, const Request &b) { return !(a == b); }

    // Feeds the payload's fields in table order; a case without payload feeds its path.
    // Two cases with equal payloads hash alike but are unequal.
    size_t hash(size_t seed = 0) const;

    // The 40 permission keys that the my-permissions request asks about.
    static const QString &permissionList();

private:
    Payload m_payload;
};

inline size_t qHash(const Request &request, size_t seed = 0)
{
    return request.hash(seed);
}

template <>
struct std::hash<Request>
{
    size_t operator()(const Request &request) const { return request.hash(); }
};
