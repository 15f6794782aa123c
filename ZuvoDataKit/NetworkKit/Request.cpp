/*
 * Turns a request, a variant with one payload type for each Jira call, into an address, an HTTP
 * method and parameters. asURLRequest() drives the work: url() first runs validate(), then joins
 * the site's address and path(), after which method() and parameters() fill in the rest. These
 * methods are const and choose by the payload held at the moment. A new payload type does not
 * compile until path() and caseName() know it, but method(), parameters(), validate() and hash()
 * have fallbacks that accept it silently, so each of them has to be looked at by hand.
 */
#include "NetworkKit/Request.h"

#include "NetworkKit/JiraAPIConstants.h"
#include "Support/DataKitStrings.h"
#include "Support/ZuvoLog.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Joins several lambdas into one callable for std::visit. The using declaration puts all their
// call operators into one overload set. A lambda that names the payload type wins over a generic
// "const auto &" one, because a non-template is preferred when both match equally well; the
// fallbacks below depend on that.
template <class... Ts>
struct overloaded : Ts...
{
    using Ts::operator()...;
};
// Lets overloaded{...} take its template arguments from the lambdas, whose types cannot be written
// out.
template <class... Ts>
overloaded(Ts...) -> overloaded<Ts...>;

// QString::number ignores the user's locale, so 12345 is "12345" everywhere, with no group
// separators that would spoil a path or a query.
QString decimal(qint64 value)
{
    return QString::number(value);
}

// One path segment: everything outside the unreserved characters is percent-encoded, so a
// "/" or "?" in a key cannot leave its segment.
QString segment(const QString &text)
{
    // The encoder works on the UTF-8 form and returns plain ASCII, so fromLatin1 loses nothing:
    // "A/1" becomes "A%2F1".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Covers what percent-encoding cannot. Dots are unreserved and stay as they are, so "." and ".."
// would act as steps in the path, and an empty key would turn the address of one issue into
// "/rest/api/2/issue/". validate() applies this rule before an address is built.
bool isSendableSegment(const QString &text)
{
    return !text.isEmpty() && text != u"." && text != u"..";
}

// Ids as JSON strings, in the order given: 10001 and 10002 become ["10001","10002"]. An empty list
// gives an empty array, which is still sent.
QJsonArray decimalTexts(const Request::Ids &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(decimal(id));
    return array;
}

// The same ids as JSON numbers, [10001,10002]. The flag call takes this form, while the rank and
// move calls take decimalTexts(), so the two cannot be swapped freely.
QJsonArray numbers(const Request::Ids &ids)
{
    QJsonArray array;
    for (qint64 id : ids)
        array.append(id);
    return array;
}

// The object is serialized here, once, so asURLRequest() has only bytes to pass on.
RequestParameters body(const QJsonObject &object)
{
    return RequestParameters::body(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

using Query = RequestParameters::QueryItems;

// Called without items it gives an empty query, for which asURLRequest() leaves the address
// without a "?".
RequestParameters query(Query items = {})
{
    return RequestParameters::query(std::move(items));
}

// Shared by the project, epic and sprint lists of a board, so a change to the page size or the
// state filter reaches all three. startAt counts entries, not pages: after a full first page of
// 150 the next value is 150.
Query pageQuery(qint64 startAt)
{
    return {{QStringLiteral("startAt"), decimal(startAt)},
            {QStringLiteral("maxResults"), QStringLiteral("150")},
            {QStringLiteral("state"), QStringLiteral("active,future")}};
}

// The paging of the two createmeta lists, by project and by issue type. Its page size is a
// constant of Request, so code that steps through the pages can use the same number.
Query createMetaPageQuery(qint64 startAt)
{
    return {{QStringLiteral("startAt"), decimal(startAt)},
            {QStringLiteral("maxResults"), decimal(Request::createMetaPageSize)}};
}

// Both searches draw on this list but write it differently: Search sends a JSON array, CloudSearch
// one comma-separated text. An entry therefore must not contain a comma.
const QStringList &searchExpand()
{
    static const QStringList expand{QStringLiteral("names"), QStringLiteral("schema"),
                                    QStringLiteral("editmeta"), QStringLiteral("renderedFields"),
                                    QStringLiteral("transitions.fields")};
    return expand;
}

QString invalidAddressText()
{
    //% "The address of the Jira site is not valid."
    return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_invalid_url"),
                                     "The address of the Jira site is not valid.");
}

// Feeding the hasher, field by field.
struct Hasher
{
    // The running result: each call mixes its value into the seed left by the call before, so the
    // order of the calls is part of the hash.
    size_t seed;
    void operator()(qint64 v) { seed = qHashMulti(seed, v); }
    void operator()(bool v) { seed = qHashMulti(seed, v); }
    void operator()(const QString &v) { seed = qHashMulti(seed, v); }
    void operator()(const Request::Ids &ids)
    {
        // The length goes in ahead of the ids, so the point where the list ends counts too.
        // Otherwise a list followed by another number would feed the same sequence as a list one
        // longer.
        seed = qHashMulti(seed, ids.size());
        for (qint64 id : ids)
            (*this)(id);
    }
    template <class T>
    void operator()(const std::optional<T> &v)
    {
        if (v) {
            // The marker separates "not set" from a value that is set but empty or 0. It also
            // keeps neighbouring optionals apart: in AssignTo, an account id without a name feeds
            // 1, x, 0, and the same text as a name without an account id feeds 0, 1, x.
            seed = qHashMulti(seed, quint8(1));
            (*this)(*v);
        } else {
            seed = qHashMulti(seed, quint8(0));
        }
    }
    void operator()(const QJsonObject &map)
    {
        // QJsonObject keeps its keys sorted, so equal objects give the same compact text, and with
        // it the same hash, in whatever order their fields were inserted.
        seed = qHashMulti(seed, quint8(1), QJsonDocument(map).toJson(QJsonDocument::Compact));
    }
};

} // namespace

// The value of the "permissions" query item that parameters() sends for Permissions. The text is
// built once and handed out by reference; asURLRequest() later encodes its commas and blanks as
// %2C and %20.
const QString &Request::permissionList()
{
    static const QString list = QStringLiteral(
        "ADD_COMMENTS, ADMINISTER, ADMINISTER_PROJECTS, ASSIGNABLE_USER, ASSIGN_ISSUES, BROWSE_PROJECTS, "
        "BULK_CHANGE, CLOSE_ISSUES, CREATE_ATTACHMENTS, CREATE_ISSUES, CREATE_PROJECT, CREATE_SHARED_OBJECTS, "
        "DELETE_ALL_ATTACHMENTS, DELETE_ALL_COMMENTS, DELETE_ALL_WORKLOGS, DELETE_ISSUES, "
        "DELETE_OWN_ATTACHMENTS, DELETE_OWN_COMMENTS, DELETE_OWN_WORKLOGS, EDIT_ALL_COMMENTS, "
        "EDIT_ALL_WORKLOGS, EDIT_ISSUES, EDIT_OWN_COMMENTS, EDIT_OWN_WORKLOGS, LINK_ISSUES, "
        "MANAGE_GROUP_FILTER_SUBSCRIPTIONS, MANAGE_SPRINTS_PERMISSION, MANAGE_WATCHERS, MODIFY_REPORTER, "
        "MOVE_ISSUES, RESOLVE_ISSUES, SCHEDULE_ISSUES, SET_ISSUE_SECURITY, SYSTEM_ADMIN, TRANSITION_ISSUES, "
        "USER_PICKER, VIEW_DEV_TOOLS, VIEW_READONLY_WORKFLOW, VIEW_VOTERS_AND_WATCHERS, WORK_ON_ISSUES");
    return list;
}

QString Request::caseName() const
{
    // Looked up by the index of the held alternative, so the names must stand in the order of the
    // types in Payload. The assertion below compares only the counts: a missing name stops the
    // build, two swapped names do not.
    static const char *const names[] = {
        "serverSignIn", "projectStatuses", "assignableUsersPerProject", "boards", "boardConfiguration",
        "boardProjects", "boardEpics", "boardSprints", "boardIssues", "boardBacklog", "issue", "editMeta",
        "updateIssue", "flagIssues", "addComment", "assignableUsersPerIssue", "assignTo", "addAttachment",
        "rank", "addWatcher", "removeWatcher", "addWorklog", "developmentStatus", "deleteIssue",
        "issueTransitions", "transitionIssue", "createMeta", "createIssue", "createSprint", "moveToSprint",
        "moveToBoard", "cloudMoveToBacklog", "serverSprintBoardMoveToBacklog",
        "serverKanbanBoardMoveToBacklogOrToBoard", "events", "search", "permissions", "custom", "cloudSignIn",
        "currentUser", "projects", "rapidViews", "status", "serverEvents", "eventsAllRead", "epicPicker",
        "serverInfo", "cloudSearch", "createMetaIssueTypes", "createMetaIssueTypeFields"};
    static_assert(std::size(names) == std::variant_size_v<Payload>);
    return QString::fromLatin1(names[m_payload.index()]);
}

// The result is already percent-encoded and starts with "/", except for Custom, whose path is
// empty. Numeric ids go in through decimal(), texts through segment(); a text added without
// segment() could change the structure of the address. There is deliberately no generic handler in
// the list, so a payload type without a path is a compile error.
QString Request::path() const
{
    return std::visit(
        overloaded{
            [](const ServerSignIn &) { return QStringLiteral("/login.jsp"); },
            [](const ProjectStatuses &r) { return u"/rest/api/2/project/"_qs + decimal(r.projectId) + u"/statuses"_qs; },
            [](const AssignableUsersPerProject &) { return QStringLiteral("/rest/api/2/user/assignable/multiProjectSearch"); },
            [](const Boards &) { return QStringLiteral("/rest/agile/1.0/board"); },
            [](const BoardConfiguration &r) { return u"/rest/agile/1.0/board/"_qs + decimal(r.boardId) + u"/configuration"_qs; },
            [](const BoardProjects &r) { return u"/rest/agile/1.0/board/"_qs + decimal(r.boardId) + u"/project"_qs; },
            [](const BoardEpics &r) { return u"/rest/agile/1.0/board/"_qs + decimal(r.boardId) + u"/epic"_qs; },
            [](const BoardSprints &r) { return u"/rest/agile/1.0/board/"_qs + decimal(r.boardId) + u"/sprint"_qs; },
            [](const BoardIssues &) { return QStringLiteral("/rest/greenhopper/1.0/xboard/work/allData.json"); },
            [](const BoardBacklog &) { return QStringLiteral("/rest/greenhopper/1.0/xboard/plan/backlog/data.json"); },
            [](const Issue &r) { return u"/rest/agile/1.0/issue/"_qs + segment(r.issueIdOrKey); },
            [](const EditMeta &r) { return u"/rest/api/2/issue/"_qs + segment(r.issueIdOrKey) + u"/editmeta"_qs; },
            [](const UpdateIssue &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId); },
            [](const FlagIssues &) { return QStringLiteral("/rest/greenhopper/1.0/xboard/issue/flag/flag.json"); },
            [](const AddComment &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId) + u"/comment"_qs; },
            [](const AssignableUsersPerIssue &) { return QStringLiteral("/rest/api/2/user/assignable/search"); },
            [](const AssignTo &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId) + u"/assignee"_qs; },
            [](const AddAttachment &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId) + u"/attachments"_qs; },
            [](const Rank &) { return QStringLiteral("/rest/agile/1.0/issue/rank"); },
            [](const AddWatcher &r) { return u"/rest/api/2/issue/"_qs + segment(r.issueIdOrKey) + u"/watchers"_qs; },
            [](const RemoveWatcher &r) { return u"/rest/api/2/issue/"_qs + segment(r.issueIdOrKey) + u"/watchers"_qs; },
            [](const AddWorklog &r) { return u"/rest/api/2/issue/"_qs + segment(r.issueIdOrKey) + u"/worklog"_qs; },
            [](const DevelopmentStatus &) { return QStringLiteral("/rest/dev-status/latest/issue/detail"); },
            [](const DeleteIssue &r) { return u"/rest/api/2/issue/"_qs + segment(r.issueIdOrKey); },
            [](const IssueTransitions &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId) + u"/transitions"_qs; },
            [](const TransitionIssue &r) { return u"/rest/api/2/issue/"_qs + decimal(r.issueId) + u"/transitions"_qs; },
            [](const CreateMeta &) { return QStringLiteral("/rest/api/2/issue/createmeta"); },
            [](const CreateIssue &) { return QStringLiteral("/rest/api/2/issue"); },
            [](const CreateSprint &) { return QStringLiteral("/rest/agile/1.0/sprint"); },
            [](const MoveToSprint &r) { return u"/rest/agile/1.0/sprint/"_qs + decimal(r.sprintId) + u"/issue"_qs; },
            [](const MoveToBoard &r) { return u"/rest/agile/1.0/board/"_qs + decimal(r.boardId) + u"/issue"_qs; },
            [](const CloudMoveToBacklog &r) { return u"/rest/agile/1.0/backlog/"_qs + decimal(r.boardId) + u"/issue"_qs; },
            [](const ServerSprintBoardMoveToBacklog &r) {
                // The sprint the issues leave is named in the path, while the board and the issues
                // travel in the body from parameters().
                return u"/rest/greenhopper/1.0/sprint/rank/"_qs + decimal(r.currentSprintId) + u"/remove"_qs;
            },
            [](const ServerKanbanBoardMoveToBacklogOrToBoard &) { return QStringLiteral("/rest/greenhopper/1.0/xboard/transitionAndRank"); },
            [](const Events &) { return QStringLiteral("/rest/mobile/events/3.0/"); },
            [](const Search &) { return QStringLiteral("/rest/api/2/search"); },
            [](const Permissions &) { return QStringLiteral("/rest/api/2/mypermissions"); },
            [](const Custom &) { return QString(); },
            [](const CloudSignIn &) { return QStringLiteral("/login"); },
            [](const CurrentUser &) { return QStringLiteral("/rest/api/2/myself"); },
            [](const Projects &) { return QStringLiteral("/rest/api/2/project"); },
            [](const RapidViews &) { return QStringLiteral("/rest/greenhopper/1.0/rapidviews/list"); },
            [](const Status &) { return QStringLiteral("/rest/api/2/status"); },
            [](const ServerEvents &) { return QStringLiteral("/activity"); },
            [](const EventsAllRead &) { return QStringLiteral("/rest/mobile/events/3.0/read/all"); },
            [](const EpicPicker &) { return QStringLiteral("/rest/greenhopper/1.0/epics"); },
            [](const ServerInfo &) { return QStringLiteral("/rest/api/2/serverInfo"); },
            [](const CloudSearch &) { return QStringLiteral("/rest/api/2/search/jql"); },
            [](const CreateMetaIssueTypes &r) {
                return u"/rest/api/2/issue/createmeta/"_qs + segment(r.projectIdOrKey) + u"/issuetypes"_qs;
            },
            [](const CreateMetaIssueTypeFields &r) {
                // Both texts are encoded separately, each as its own segment: project ABC and type
                // 10001 give "/rest/api/2/issue/createmeta/ABC/issuetypes/10001".
                return u"/rest/api/2/issue/createmeta/"_qs + segment(r.projectIdOrKey) + u"/issuetypes/"_qs
                    + segment(r.issueTypeId);
            },
        },
        m_payload);
}

// Takes off one trailing slash at most. Among the fixed paths this changes only that of Events,
// from "/rest/mobile/events/3.0/" to "/rest/mobile/events/3.0"; the empty path of Custom stays
// empty.
QString Request::trimmedPath() const
{
    QString result = path();
    if (result.endsWith(u'/'))
        result.chop(1);
    return result;
}

// The choice does not look at parameters(), so the two have to be kept in step: a case that
// returns a body there must be listed under PUT or POST here. A case that is not listed goes out
// as GET.
HTTPMethod Request::method() const
{
    switch (kind()) {
    case Case::updateIssue:
    case Case::assignTo:
    case Case::rank:
    case Case::serverSprintBoardMoveToBacklog:
    case Case::serverKanbanBoardMoveToBacklogOrToBoard:
        return HTTPMethod::put;
    // Both searches are here although they only read, because their JQL travels in a JSON body.
    // For addAttachment, addWatcher and eventsAllRead parameters() gives no body, so
    // asURLRequest() sets neither httpBody nor Content-Type for them.
    case Case::flagIssues:
    case Case::addComment:
    case Case::addAttachment:
    case Case::addWatcher:
    case Case::addWorklog:
    case Case::transitionIssue:
    case Case::createIssue:
    case Case::createSprint:
    case Case::moveToSprint:
    case Case::moveToBoard:
    case Case::cloudMoveToBacklog:
    case Case::search:
    case Case::eventsAllRead:
    case Case::cloudSearch:
        return HTTPMethod::post;
    // Both deletions pass their options in the query string, not in a body.
    case Case::removeWatcher:
    case Case::deleteIssue:
        return HTTPMethod::deleteMethod;
    default:
        return HTTPMethod::get;
    }
}

// Each handler returns either query items or a JSON body, never both, and asURLRequest() branches
// on which it is. Values are left unencoded here, because the encoding happens there; encoding
// them here as well would turn "%" into "%25".
RequestParameters Request::parameters() const
{
    return std::visit(
        overloaded{
            [](const AssignableUsersPerProject &r) {
                Query items{{QStringLiteral("projectKeys"), r.projectKey},
                            {QStringLiteral("maxResults"), QStringLiteral("1000")}};
                // Without a username the item is left out altogether, so the server gets no
                // "query" rather than an empty one.
                if (r.username)
                    items.append({QStringLiteral("query"), *r.username});
                return query(items);
            },
            [](const Boards &r) { return query({{QStringLiteral("startAt"), decimal(r.startAt)}}); },
            [](const BoardProjects &r) { return query(pageQuery(r.startAt)); },
            [](const BoardEpics &r) { return query(pageQuery(r.startAt)); },
            [](const BoardSprints &r) { return query(pageQuery(r.startAt)); },
            [](const BoardIssues &r) { return query({{QStringLiteral("rapidViewId"), decimal(r.boardId)}}); },
            [](const BoardBacklog &r) { return query({{QStringLiteral("rapidViewId"), decimal(r.boardId)}}); },
            [](const Issue &) {
                return query({{QStringLiteral("expand"), QStringLiteral("names,schema,renderedFields")},
                              {QStringLiteral("fieldsByKeys"), QStringLiteral("false")},
                              {QStringLiteral("updateHistory"), QStringLiteral("true")}});
            },
            [](const UpdateIssue &r) { return body({{QStringLiteral("fields"), r.updatedFields}}); },
            [](const FlagIssues &r) {
                // This call wants the ids as JSON numbers, although the field is named for keys.
                return body({{QStringLiteral("issueKeys"), numbers(r.issueIds)},
                             {QStringLiteral("flag"), r.flagged},
                             {QStringLiteral("comment"), QString()}});
            },
            [](const AddComment &r) { return body({{QStringLiteral("body"), r.comment}}); },
            [](const AssignableUsersPerIssue &r) {
                return query({{QStringLiteral("issueKey"), r.issueKey},
                              {QStringLiteral("maxResults"), QStringLiteral("1000")}});
            },
            [](const AssignTo &r) {
                // The account id wins when both are set, and the name is then not sent. With
                // neither set the body still carries "name", as an empty text.
                if (r.accountId)
                    return body({{QStringLiteral("accountId"), *r.accountId}});
                return body({{QStringLiteral("name"), r.name.value_or(QString())}});
            },
            [](const Rank &r) {
                QJsonObject object{{QStringLiteral("issues"), decimalTexts(r.issueIds)},
                                   {QStringLiteral("rankCustomFieldId"), decimal(r.rankCustomFieldId)}};
                // The two neighbours are independent of each other: whichever is set is sent, and
                // nothing here demands exactly one, so that choice is up to the caller.
                if (r.rankBeforeIssue)
                    object.insert(QStringLiteral("rankBeforeIssue"), *r.rankBeforeIssue);
                if (r.rankAfterIssue)
                    object.insert(QStringLiteral("rankAfterIssue"), *r.rankAfterIssue);
                return body(object);
            },
            [](const RemoveWatcher &r) {
                // The account id again goes before the username, and only one of them is sent.
                // With neither, the request has no query string and names no user.
                if (r.accountId)
                    return query({{QStringLiteral("accountId"), *r.accountId}});
                if (r.username)
                    return query({{QStringLiteral("username"), *r.username}});
                return query();
            },
            [](const AddWorklog &r) {
                QJsonObject object{{QStringLiteral("started"), r.started}};
                // Optional fields are added only when set, so a duration nobody entered is absent
                // from the body instead of appearing as 0 or as an empty text. "started" is sent
                // in every case.
                if (r.comment)
                    object.insert(QStringLiteral("comment"), *r.comment);
                if (r.timeSpent)
                    object.insert(QStringLiteral("timeSpent"), *r.timeSpent);
                if (r.timeSpentSeconds)
                    object.insert(QStringLiteral("timeSpentSeconds"), *r.timeSpentSeconds);
                return body(object);
            },
            [](const DevelopmentStatus &r) {
                return query({{QStringLiteral("issueId"), decimal(r.issueId)},
                              {QStringLiteral("applicationType"), r.applicationType},
                              {QStringLiteral("dataType"), r.dataType}});
            },
            [](const DeleteIssue &) { return query({{QStringLiteral("deleteSubtasks"), QStringLiteral("true")}}); },
            [](const IssueTransitions &) { return query({{QStringLiteral("expand"), QStringLiteral("transitions.fields")}}); },
            [](const TransitionIssue &r) {
                return body({{QStringLiteral("transition"), QJsonObject{{QStringLiteral("id"), r.transitionId}}}});
            },
            [](const CreateMeta &r) {
                // The payload is const, so a copy is sorted. Projects 30 and 10 give "10,30" in
                // either order, and the same set of projects therefore yields the same address.
                Ids sorted = r.projectIds;
                std::sort(sorted.begin(), sorted.end());
                QStringList texts;
                for (qint64 id : sorted)
                    texts.append(decimal(id));
                return query({{QStringLiteral("projectIds"), texts.join(u',')},
                              {QStringLiteral("expand"), QStringLiteral("projects.issuetypes.fields")}});
            },
            [](const CreateIssue &r) { return body({{QStringLiteral("fields"), r.fields}}); },
            [](const CreateSprint &r) {
                // Unlike the optional fields of a worklog, a missing goal is sent, as an empty
                // text. The board id goes in as text.
                return body({{QStringLiteral("name"), r.name},
                             {QStringLiteral("goal"), r.goal.value_or(QString())},
                             {QStringLiteral("startDate"), r.startDate},
                             {QStringLiteral("endDate"), r.endDate},
                             {QStringLiteral("originBoardId"), decimal(r.boardId)}});
            },
            [](const MoveToSprint &r) { return body({{QStringLiteral("issues"), decimalTexts(r.issueIds)}}); },
            [](const MoveToBoard &r) { return body({{QStringLiteral("issues"), decimalTexts(r.issueIds)}}); },
            [](const CloudMoveToBacklog &r) { return body({{QStringLiteral("issues"), decimalTexts(r.issueIds)}}); },
            [](const ServerSprintBoardMoveToBacklog &r) {
                // The issues stand under "idOrKeys" here and under "issueKeys" in the Kanban call
                // below; in both cases the values are ids written as text.
                return body({{QStringLiteral("rapidViewId"), decimal(r.boardId)},
                             {QStringLiteral("idOrKeys"), decimalTexts(r.issueIds)}});
            },
            [](const ServerKanbanBoardMoveToBacklogOrToBoard &r) {
                return body({{QStringLiteral("rapidViewId"), decimal(r.boardId)},
                             {QStringLiteral("issueKeys"), decimalTexts(r.issueIds)},
                             {QStringLiteral("targetColumn"), decimal(r.targetColumnId)},
                             {QStringLiteral("calculateNewIssuesOrder"), false}});
            },
            [](const Events &r) { return query({{QStringLiteral("startAt"), decimal(r.startAt)}}); },
            [](const Search &r) {
                // Pages are addressed by startAt, sent as text, whereas maxResults is a number.
                // The search for the cloud below has no startAt and follows a token instead.
                return body({{QStringLiteral("jql"), r.jql},
                             {QStringLiteral("validateQuery"), false},
                             {QStringLiteral("startAt"), decimal(r.startAt)},
                             {QStringLiteral("fields"), QJsonArray{QStringLiteral("*all")}},
                             {QStringLiteral("expand"), QJsonArray::fromStringList(searchExpand())},
                             {QStringLiteral("maxResults"), searchPageSize}});
            },
            [](const Permissions &r) {
                Query items{{QStringLiteral("permissions"), permissionList()}};
                // At most one context is sent: a project id hides an issue id that is also set.
                // With neither, the question goes out without a project or an issue.
                if (r.projectId)
                    items.append({QStringLiteral("projectId"), decimal(*r.projectId)});
                else if (r.issueId)
                    items.append({QStringLiteral("issueId"), decimal(*r.issueId)});
                return query(items);
            },
            [](const ServerEvents &) {
                return query({{QStringLiteral("maxResults"), QStringLiteral("50")},
                              {QStringLiteral("os_authType"), QStringLiteral("basic")}});
            },
            [](const EpicPicker &) {
                return query({{QStringLiteral("hideDone"), QStringLiteral("true")},
                              {QStringLiteral("maxResults"), QStringLiteral("1000")},
                              {QStringLiteral("searchQuery"), QString()}});
            },
            [](const CloudSearch &r) {
                // The token endpoint takes "expand" as one comma-separated text.
                QJsonObject object{{QStringLiteral("jql"), r.jql},
                                   {QStringLiteral("fields"), QJsonArray{QStringLiteral("*all")}},
                                   {QStringLiteral("expand"), searchExpand().join(u',')},
                                   {QStringLiteral("maxResults"), searchPageSize}};
                // The first page is asked for without a token; each further page needs the one
                // that came with the page before, so pages can be fetched only in sequence.
                if (r.nextPageToken)
                    object.insert(QStringLiteral("nextPageToken"), *r.nextPageToken);
                return body(object);
            },
            [](const CreateMetaIssueTypes &r) { return query(createMetaPageQuery(r.startAt)); },
            [](const CreateMetaIssueTypeFields &r) { return query(createMetaPageQuery(r.startAt)); },
            // Every other case sends nothing but its path.
            [](const auto &) { return query(); },
        },
        m_payload);
}

// Returns nothing when the request can be sent. Every text that path() passes through segment() is
// checked here; numeric ids need no check, as decimal() cannot give an empty text or dots. A new
// payload with a text in its path would fall through to the generic handler and pass unchecked, so
// it needs a line of its own.
std::optional<ZuvoDataKitError> Request::validate() const
{
    // An empty optional means the text is fine. Project and issue type texts go through the same
    // check and get the same message.
    const auto check = [](const QString &segmentText) -> std::optional<ZuvoDataKitError> {
        if (isSendableSegment(segmentText))
            return std::nullopt;
        //% "The issue key \"%1\" cannot be sent."
        return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                        DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_invalid_issue_key"),
                                                                  "The issue key \"%1\" cannot be sent.")
                                            .arg(segmentText));
    };
    return std::visit(overloaded{
                          [&](const Issue &r) { return check(r.issueIdOrKey); },
                          [&](const EditMeta &r) { return check(r.issueIdOrKey); },
                          [&](const AddWatcher &r) { return check(r.issueIdOrKey); },
                          [&](const RemoveWatcher &r) { return check(r.issueIdOrKey); },
                          [&](const AddWorklog &r) { return check(r.issueIdOrKey); },
                          [&](const DeleteIssue &r) { return check(r.issueIdOrKey); },
                          [&](const CreateMetaIssueTypes &r) { return check(r.projectIdOrKey); },
                          [&](const CreateMetaIssueTypeFields &r) {
                              // Stops at the first text that fails, so when both are bad the
                              // message names the project.
                              if (auto invalid = check(r.projectIdOrKey))
                                  return invalid;
                              return check(r.issueTypeId);
                          },
                          [](const auto &) -> std::optional<ZuvoDataKitError> { return std::nullopt; },
                      },
                      m_payload);
}

// Gives the address without the query, which asURLRequest() adds. webProtocol has to include the
// "://", since it is put directly in front of the hostname, and the hostname may carry a port and
// a path of its own.
DataKitResult<QUrl> Request::url(const QString &webProtocol, const std::optional<QString> &hostname) const
{
    // Has to come before the address is built: once joined, a ".." or an empty key can no longer
    // be told from the rest of the path.
    if (auto invalid = validate())
        return *invalid;
    // The cloud sign-in has a fixed host and ignores both arguments. For the others a missing
    // hostname counts as empty and ends in the invalid address error below.
    const QString baseText = kind() == Case::cloudSignIn
        ? QStringLiteral("https://") + JiraAPI::Constants::cloudSignInHostname()
        : webProtocol + hostname.value_or(QString());
    // Strict parsing makes a mistyped address invalid, where the tolerant mode would try to repair
    // it and could end up at a different one.
    QUrl base(baseText, QUrl::StrictMode);
    const QString scheme = base.scheme();
    if (!base.isValid() || (scheme != u"https" && scheme != u"http") || base.host().isEmpty()
        || base.hasQuery() || base.hasFragment()) {
        qCWarning(lcNetwork) << "Unable to create url for API method" << path();
        return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), invalidAddressText());
    }
    const QString ownPath = path();
    // With an empty path, as for Custom, the base is returned as it is, including a trailing
    // slash.
    if (!ownPath.isEmpty()) {
        // Read in encoded form because ownPath is encoded too, and the joined text is set as such;
        // a "%2F" from segment() thus stays one and does not become a real slash.
        QString basePath = base.path(QUrl::FullyEncoded);
        // ownPath brings its own leading slash. A base path "/jira/" becomes "/jira", and with
        // "/rest/api/2/status" the result is "/jira/rest/api/2/status" without a double slash.
        while (basePath.endsWith(u'/'))
            basePath.chop(1);
        base.setPath(basePath + ownPath, QUrl::StrictMode);
        // setPath reports no failure itself; a path it rejects in strict mode leaves the URL
        // invalid, so validity is tested a second time.
        if (!base.isValid())
            return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), invalidAddressText());
    }
    return base;
}

DataKitResult<URLRequest> Request::asURLRequest(const QString &webProtocol,
                                                const std::optional<QString> &hostname) const
{
    // Errors from validate() and from the address check are handed on unchanged, and no request is
    // created for them.
    auto builtURL = url(webProtocol, hostname);
    if (!builtURL)
        return builtURL.error();
    URLRequest request(builtURL.value(), URLRequest::CachePolicy::UseProtocolCachePolicy,
                       URLRequest::defaultTimeoutInterval);
    request.httpMethod = httpMethodText(method());
    // "this->" is required: the new variable already hides the method of the same name within its
    // own initializer.
    const RequestParameters parameters = this->parameters();
    // Only a JSON body gets a Content-Type here. A request without body and query items leaves
    // this block with its address unchanged.
    if (parameters.isBody()) {
        request.setValue(QByteArrayLiteral("application/json; charset=utf-8"), QByteArrayLiteral("Content-Type"));
        request.httpBody = parameters.bodyData();
    } else if (!parameters.queryItems().isEmpty()) {
        // Percent-encoded in full by hand: QUrlQuery leaves "+" alone, which servers read
        // as a blank.
        QStringList pairs;
        for (const auto &[name, value] : parameters.queryItems()) {
            QString pair = QString::fromLatin1(QUrl::toPercentEncoding(name));
            // An item without a value is written as its bare name, one with an empty value as
            // "name=". A username "a+b" becomes "query=a%2Bb", and the project list "10,30"
            // becomes "projectIds=10%2C30".
            if (value)
                pair += u'=' + QString::fromLatin1(QUrl::toPercentEncoding(*value));
            pairs.append(pair);
        }
        // The text is encoded already, so strict mode takes it as it stands, without the repairs
        // of the tolerant mode.
        request.url.setQuery(pairs.join(u'&'), QUrl::StrictMode);
    }
    return request;
}

// Mixes in the payload's fields but not which case it is, so BoardIssues and BoardBacklog of the
// same board share a hash. That is allowed for a hash, and comparing the requests has to tell them
// apart. The generic handler hashes the path, which suits cases without fields; a new payload with
// fields needs its own line, or its values beyond the path do not count.
size_t Request::hash(size_t seed) const
{
    // The handlers capture h by reference and so all add to this one seed, starting from the
    // caller's.
    Hasher h{seed};
    std::visit(overloaded{
                   [&](const ServerSignIn &r) { h(r.domain); },
                   [&](const ProjectStatuses &r) { h(r.projectId); },
                   [&](const AssignableUsersPerProject &r) { h(r.projectKey); h(r.username); },
                   [&](const Boards &r) { h(r.startAt); },
                   [&](const BoardConfiguration &r) { h(r.boardId); },
                   [&](const BoardProjects &r) { h(r.boardId); h(r.startAt); },
                   [&](const BoardEpics &r) { h(r.boardId); h(r.startAt); },
                   [&](const BoardSprints &r) { h(r.boardId); h(r.startAt); },
                   [&](const BoardIssues &r) { h(r.boardId); },
                   [&](const BoardBacklog &r) { h(r.boardId); },
                   [&](const Issue &r) { h(r.issueIdOrKey); },
                   [&](const EditMeta &r) { h(r.issueIdOrKey); },
                   [&](const UpdateIssue &r) { h(r.issueId); h(r.updatedFields); },
                   [&](const FlagIssues &r) { h(r.issueIds); h(r.flagged); },
                   [&](const AddComment &r) { h(r.issueId); h(r.comment); },
                   [&](const AssignableUsersPerIssue &r) { h(r.issueKey); },
                   [&](const AssignTo &r) { h(r.issueId); h(r.accountId); h(r.name); },
                   [&](const AddAttachment &r) { h(r.issueId); },
                   [&](const Rank &r) { h(r.issueIds); h(r.rankBeforeIssue); h(r.rankAfterIssue); h(r.rankCustomFieldId); },
                   [&](const AddWatcher &r) { h(r.issueIdOrKey); h(r.accountIdOrUsername); },
                   [&](const RemoveWatcher &r) { h(r.issueIdOrKey); h(r.accountId); h(r.username); },
                   [&](const AddWorklog &r) { h(r.issueIdOrKey); h(r.comment); h(r.started); h(r.timeSpent); h(r.timeSpentSeconds); },
                   [&](const DevelopmentStatus &r) { h(r.issueId); h(r.applicationType); h(r.dataType); },
                   [&](const DeleteIssue &r) { h(r.issueIdOrKey); },
                   [&](const IssueTransitions &r) { h(r.issueId); },
                   [&](const TransitionIssue &r) { h(r.issueId); h(r.transitionId); },
                   [&](const CreateMeta &r) { h(r.projectIds); },
                   [&](const CreateIssue &r) { h(r.fields); },
                   [&](const CreateSprint &r) { h(r.name); h(r.goal); h(r.startDate); h(r.endDate); h(r.boardId); },
                   [&](const MoveToSprint &r) { h(r.sprintId); h(r.issueIds); },
                   [&](const MoveToBoard &r) { h(r.boardId); h(r.issueIds); },
                   [&](const CloudMoveToBacklog &r) { h(r.boardId); h(r.issueIds); },
                   [&](const ServerSprintBoardMoveToBacklog &r) { h(r.boardId); h(r.currentSprintId); h(r.issueIds); },
                   [&](const ServerKanbanBoardMoveToBacklogOrToBoard &r) { h(r.boardId); h(r.targetColumnId); h(r.issueIds); },
                   [&](const Events &r) { h(r.startAt); },
                   [&](const Search &r) { h(r.startAt); h(r.jql); },
                   [&](const Permissions &r) { h(r.projectId); h(r.issueId); },
                   [&](const Custom &r) { h(r.url); },
                   [&](const CloudSearch &r) { h(r.jql); h(r.nextPageToken); },
                   [&](const CreateMetaIssueTypes &r) { h(r.projectIdOrKey); h(r.startAt); },
                   [&](const CreateMetaIssueTypeFields &r) { h(r.projectIdOrKey); h(r.issueTypeId); h(r.startAt); },
                   [&](const auto &) { h(path()); },
               },
               m_payload);
    return h.seed;
}
