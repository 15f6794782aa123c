/*
 * Carries out the changes a client asks of a site (field edits, transitions, ranking, sprint and
 * board moves, comments, work logs, attachments, new issues and sprints, deletion) on the
 * JiraSiteState it is given. Reference reads the JSON forms that can name an object, setField
 * checks and stores one field value, and updateField, edit and createIssue build on it. A refused
 * write hands back a JiraSiteError, as the result or through an out parameter. transition, edit
 * and createIssue work on a separate Issue and put it in place once their checks have passed.
 * Finished issue changes go through touch(), which stamps the issue and adds an activity event;
 * deleteIssue builds its own event.
 */
#include "Testing/JiraSiteWrites.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>

using State = JiraSiteState;
using Issue = JiraSiteState::Issue;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

// One text for both refusals: edit and createIssue use it for a key missing from the project's
// screen, setField for a key it has no rule for or a custom field the site does not hold.
QString notOnScreen(const QString &key)
{
    return QStringLiteral("Field '%1' cannot be set. It is not on the appropriate screen, or unknown.").arg(key);
}

// An object of a request that names a thing by "id" or "name" ("value" for options), or
// the id or name itself.
struct Reference
{
    // Both may be set at once, since a text of digits can be an id as well as a name. Neither is
    // set for an empty object or a list, which then matches nothing and is refused by lookups that
    // accept only null as "none".
    std::optional<qint64> id;
    QString name;
    bool isNull = false;

    // Null and undefined are kept apart from a reference that merely matches nothing, because
    // setField and transition take null as "clear this" but refuse an unknown name.
    static Reference of(const QJsonValue &value)
    {
        Reference reference;
        if (value.isNull() || value.isUndefined()) {
            reference.isNull = true;
            return reference;
        }
        if (value.isDouble()) {
            reference.id = qint64(value.toDouble());
            return reference;
        }
        if (value.isString()) {
            bool isNumber = false;
            // "10001" gives both the id 10001 and the name "10001", so a version whose name is
            // just a number is still found by it; "ZUV-4" gives a name alone.
            const qint64 id = value.toString().toLongLong(&isNumber);
            if (isNumber)
                reference.id = id;
            reference.name = value.toString();
            return reference;
        }
        const QJsonObject object = value.toObject();
        const QJsonValue id = object.value(QStringLiteral("id"));
        if (id.isDouble())
            reference.id = qint64(id.toDouble());
        else if (id.isString())
            reference.id = id.toString().toLongLong();
        // The first of the three that holds a text wins: {"name": "High", "value": "x"} reads as
        // "High". Issues and projects are named by "key", options by "value".
        for (const char *key : { "name", "value", "key" }) {
            if (object.value(QLatin1String(key)).isString()) {
                reference.name = object.value(QLatin1String(key)).toString();
                break;
            }
        }
        return reference;
    }

    // An id match or a name match is enough, names in any case. The test for an empty name keeps a
    // reference that has only an id from matching an element without a name.
    template<class T> bool names(const T &element) const
    {
        return (id && element.id == *id) || (!name.isEmpty() && element.name.compare(name, Qt::CaseInsensitive) == 0);
    }
};

// Gives a pointer into the list itself, const when the list is const, so it holds only until the
// list changes. The &list[0] in the return type is never evaluated, which is why an empty list is
// fine and gives null.
template<class List>
auto findReference(List &list, const Reference &reference) -> decltype(&list[0])
{
    // The first match in list order wins, even when the id of the reference fits one element and
    // its name another.
    for (auto &element : list) {
        if (reference.names(element))
            return &element;
    }
    return nullptr;
}

} // namespace

// The one actor and the one time given here are used for whatever this object writes, so an
// issue's updated time, a comment's created time and their event agree exactly. The cloud flag
// matters in createIssue, where it drops the demand for an epic name.
JiraSiteWrites::JiraSiteWrites(JiraSiteState &state, QString actorKey, QDateTime now, bool cloud)
    : m_state(state)
    , m_actorKey(std::move(actorKey))
    , m_now(std::move(now))
    , m_cloud(cloud)
{ }

// Reads an ISO date and time with or without milliseconds. The result is invalid when neither form
// fits, so callers have to test isValid().
QDateTime JiraSiteWrites::parseDateTime(const QString &text)
{
    // Matches an offset written without a colon at the end of the text: "+0200" becomes "+02:00"
    // before parsing. An offset that has its colon does not match and stays as it is.
    static const QRegularExpression offset(QStringLiteral("([+-]\\d\\d)(\\d\\d)$"));
    QString iso = text.trimmed();
    iso.replace(offset, QStringLiteral("\\1:\\2"));
    QDateTime date = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(iso, Qt::ISODate);
    return date;
}

// Turns a duration text into seconds, or nothing when it cannot be read. "1w 2d" is 5 * 8 * 3600 +
// 2 * 8 * 3600 = 201600: a week counts five working days and a day eight hours. Units are lower
// case only.
std::optional<qint64> JiraSiteWrites::durationSeconds(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*((\\d+(\\.\\d+)?\\s*[wdhm]\\s*)+)$"));
    static const QRegularExpression part(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*([wdhm])"));
    bool isNumber = false;
    // A bare number counts as minutes, so "90" gives 5400 seconds. This comes before the pattern
    // test because that one demands a unit after each number.
    const double minutes = text.trimmed().toDouble(&isNumber);
    if (isNumber)
        return qint64(minutes * 60);
    // The whole text has to consist of number and unit pairs. Without this test the piecewise
    // search below would pick "3h" out of "about 3h" and ignore the rest.
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    double seconds = 0;
    auto parts = part.globalMatch(text);
    while (parts.hasNext()) {
        const auto piece = parts.next();
        const QChar unit = piece.captured(2).front();
        seconds += piece.captured(1).toDouble()
            * (unit == u'w' ? 5 * 8 * 3600 : unit == u'd' ? 8 * 3600 : unit == u'h' ? 3600 : 60);
    }
    return qint64(seconds);
}

// Finds a person from a plain text or from an object of either site kind, by the first of the
// listed members that leads to somebody. Null means nobody was found; whether that is an error or
// "unassigned" is for the caller to decide.
const JiraSiteState::Person *JiraSiteWrites::personOf(const JiraSiteState &state, const QJsonValue &value)
{
    if (value.isString())
        return state.personNamed(value.toString());
    const QJsonObject object = value.toObject();
    for (const char *key : { "accountId", "id", "name", "key", "emailAddress" }) {
        if (const State::Person *person = state.personNamed(object.value(QLatin1String(key)).toString()))
            return person;
    }
    return nullptr;
}

// Marks the issue as updated and records the activity event. It reads the key and summary from the
// issue as it is now, so call it after the change has been made. The event keeps its own copy of
// the summary and does not follow later edits.
void JiraSiteWrites::touch(Issue &issue, const QString &type, const QString &verb, const QString &what)
{
    issue.updated = m_now;
    const State::Person *actor = m_state.person(m_actorKey);
    State::Event event;
    event.id = m_state.nextId();
    event.type = type;
    event.verb = verb;
    event.issueKey = issue.key;
    event.issueSummary = issue.summary;
    event.actorKey = m_actorKey;
    // The phrase stands between the actor and the issue key, so callers word it to fit: "commented
    // on" gives "Dana Demo commented on ZUV-4". All three texts go into one arg() call, which
    // keeps a "%1" inside a name or phrase from being taken for a placeholder.
    event.title = QStringLiteral("%1 %2 %3").arg(actor ? actor->displayName : m_actorKey, what, issue.key);
    event.description = issue.summary;
    event.timestamp = m_now;
    m_state.events.append(event);
}

// Sets the status and keeps resolution and resolution date in step with its category. It neither
// checks the workflow nor writes an event; transition does both around it.
JiraSiteWrites::Result JiraSiteWrites::placeInStatus(Issue &issue, qint64 statusId)
{
    const State::Status *status = m_state.status(statusId);
    if (!status)
        return JiraSiteError::message(400, QStringLiteral("The status %1 does not exist.").arg(statusId));
    const State::Status *before = m_state.status(issue.statusId);
    // A current status that the site does not know counts as not done.
    const bool wasDone = before && before->categoryKey == u"done";
    issue.statusId = statusId;
    if (status->categoryKey == u"done") {
        // A move from one done status to another keeps the resolution and its first date. Coming
        // from elsewhere, the date is set anew, and the first resolution of the site fills in only
        // when the issue has none yet.
        if (!wasDone || !issue.resolutionId) {
            if (!issue.resolutionId && !m_state.resolutions.isEmpty())
                issue.resolutionId = m_state.resolutions.first().id;
            issue.resolutionDate = m_now;
        }
    } else {
        // Leaving the done category makes the issue unresolved again, so both values go together.
        issue.resolutionId = 0;
        issue.resolutionDate = QDateTime();
    }
    return std::nullopt;
}

// Performs a transition the workflow offers from the issue's present status; an id that is not on
// offer is refused. Of the given fields only the resolution is read.
JiraSiteWrites::Result JiraSiteWrites::transition(Issue &issue, qint64 transitionId, const QJsonObject &fields)
{
    const QList<State::Transition> offered = m_state.transitions(issue);
    const auto found = std::find_if(offered.begin(), offered.end(),
        [&](const State::Transition &transition) { return transition.id == transitionId; });
    if (found == offered.end())
        return JiraSiteError::message(400,
            QStringLiteral("It seems that you have tried to perform a workflow operation (%1) that is not valid for the "
                           "current state of this issue (%2). The likely cause is that somebody has changed the issue "
                           "recently, please look at the issue history for details.")
                .arg(transitionId)
                .arg(issue.key));
    // The work is done on a copy, so a bad resolution found after the status was set leaves the
    // real issue as it was.
    Issue changed = issue;
    if (auto error = placeInStatus(changed, found->toStatusId))
        return error;
    // Comes after placeInStatus so that the resolution in the request replaces the default one
    // chosen there. An explicit null leaves the issue without a resolution.
    if (fields.contains(QStringLiteral("resolution"))) {
        const Reference reference = Reference::of(fields.value(QStringLiteral("resolution")));
        const State::Resolution *resolution = findReference(m_state.resolutions, reference);
        if (!resolution && !reference.isNull)
            return JiraSiteError::field(QStringLiteral("resolution"), QStringLiteral("Resolution is invalid."));
        changed.resolutionId = resolution ? resolution->id : 0;
    }
    issue = std::move(changed);
    const State::Status *status = m_state.status(issue.statusId);
    touch(issue, QStringLiteral("issueTransitioned"), QStringLiteral("update"),
        QStringLiteral("changed the status to %1 of").arg(status ? status->name : QString()));
    return std::nullopt;
}

// Places the issues, in the order given, directly above beforeKey or directly below afterKey, or
// at the bottom when both are empty. With both given, afterKey has to exist but beforeKey decides
// the place. All checks come before the first rank is written, so a refused call moves nothing.
JiraSiteWrites::Result JiraSiteWrites::rank(const QList<qint64> &issueIds, const QString &beforeKey, const QString &afterKey)
{
    if (issueIds.isEmpty())
        return JiraSiteError::message(400, QStringLiteral("No issues to rank."));
    QList<Issue *> moved;
    QSet<qint64> movedIds;
    for (qint64 id : issueIds) {
        Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        // An id listed twice keeps its first place in the order and is ranked once.
        if (!movedIds.contains(id))
            moved.append(issue);
        movedIds.insert(id);
    }
    const Issue *before = beforeKey.isEmpty() ? nullptr : m_state.issue(beforeKey);
    const Issue *after = afterKey.isEmpty() ? nullptr : m_state.issue(afterKey);
    // The message names the key that was not found, beforeKey first when both are missing.
    if ((!beforeKey.isEmpty() && !before) || (!afterKey.isEmpty() && !after))
        return JiraSiteError::message(400,
            QStringLiteral("Issue %1 does not exist.").arg(before || beforeKey.isEmpty() ? afterKey : beforeKey));
    // A moved issue gets a new rank, so it cannot serve as the fixed point for its own move.
    if ((before && movedIds.contains(before->id)) || (after && movedIds.contains(after->id)))
        return JiraSiteError::message(400, QStringLiteral("An issue cannot be ranked relative to itself."));

    // The gap to fill: from the rank of the issue above to that of the issue below, among
    // the issues that stay where they are.
    QString low;
    QString high;
    // Finds the largest rank below the target. With ranks "b", "d" and "f" and a move before "f",
    // the gap is "d" to "f". If the issue at "d" is itself being moved, the gap is "b" to "f".
    // Nothing above leaves low empty, which rankBetween takes as the top.
    if (before) {
        high = before->rank;
        for (const Issue &issue : m_state.issues()) {
            if (!movedIds.contains(issue.id) && issue.rank < high && issue.rank > low)
                low = issue.rank;
        }
    } else if (after) {
        // The mirror case: high becomes the smallest rank above the target's, and stays empty when
        // the target is the last issue.
        low = after->rank;
        for (const Issue &issue : m_state.issues()) {
            if (!movedIds.contains(issue.id) && issue.rank > low && (high.isEmpty() || issue.rank < high))
                high = issue.rank;
        }
    } else {
        // Without a target, low becomes the largest rank of the issues that stay and high remains
        // empty, so the moved ones go to the end.
        for (const Issue &issue : m_state.issues()) {
            if (!movedIds.contains(issue.id) && issue.rank > low)
                low = issue.rank;
        }
    }
    // Each new rank becomes the lower bound for the next, which keeps the given order: moving X
    // and Y into the gap "d" to "f" puts X between "d" and "f", then Y between X and "f".
    QString previous = low;
    for (Issue *issue : std::as_const(moved)) {
        issue->rank = State::rankBetween(previous, high);
        previous = issue->rank;
        touch(*issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("ranked"));
    }
    return std::nullopt;
}

// Puts the issues and their sub-tasks into an active or future sprint. Every id is looked up
// before the first issue changes, so an unknown one leaves all of them as they were.
JiraSiteWrites::Result JiraSiteWrites::moveToSprint(qint64 sprintId, const QList<qint64> &issueIds)
{
    const State::Sprint *sprint = m_state.sprint(sprintId);
    if (!sprint)
        return JiraSiteError::message(404, QStringLiteral("Sprint with id %1 does not exist.").arg(sprintId));
    if (sprint->state == u"closed")
        return JiraSiteError::message(400, QStringLiteral("Cannot move issues to a closed sprint."));
    QList<Issue *> issues;
    for (qint64 id : issueIds) {
        Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        issues.append(issue);
        // Sub-tasks go with their parents.
        for (qint64 subtask : m_state.subtaskIds(id)) {
            if (Issue *child = m_state.issue(subtask))
                issues.append(child);
        }
    }
    for (Issue *issue : std::as_const(issues)) {
        // Drops the sprints that are still open, as an issue is in one of those at a time, and
        // keeps closed ones as its history. The target is dropped as well so that it ends up in
        // the list once.
        issue->sprintIds.removeIf([&](qint64 id) {
            const State::Sprint *other = m_state.sprint(id);
            return id == sprintId || (other && other->state != u"closed");
        });
        // Appended last because the current sprint is expected at the end of the list.
        issue->sprintIds.append(sprintId);
        touch(*issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("moved to %1").arg(sprint->name));
    }
    return std::nullopt;
}

// The backlog means different things by board type. On a Kanban board it is a set of statuses, so
// the move is a workflow transition through moveToColumn; on a scrum board it is the absence of an
// open sprint, and the status stays as it is.
JiraSiteWrites::Result JiraSiteWrites::moveToBacklog(const JiraSiteState::Board &board, const QList<qint64> &issueIds)
{
    if (!board.isScrum()) {
        if (!board.backlogEnabled)
            return JiraSiteError::message(400, QStringLiteral("The board %1 has no backlog.").arg(board.name));
        return moveToColumn(board, board.backlogColumnId, issueIds);
    }
    // A first pass over the ids alone, so that an unknown one is reported before any issue has
    // left its sprint.
    for (qint64 id : issueIds) {
        if (!m_state.issue(id))
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
    }
    for (qint64 id : issueIds) {
        QList<Issue *> issues { m_state.issue(id) };
        for (qint64 subtask : m_state.subtaskIds(id))
            issues.append(m_state.issue(subtask));
        for (Issue *issue : std::as_const(issues)) {
            // The ids given were checked above, but those from the sub-task index were not, so a
            // lookup may come back null here.
            if (!issue)
                continue;
            // Closed sprints stay in the list as history; only active and future ones are taken
            // out.
            issue->sprintIds.removeIf([&](qint64 sprintId) {
                const State::Sprint *sprint = m_state.sprint(sprintId);
                return sprint && sprint->state != u"closed";
            });
            touch(*issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("moved to the backlog"));
        }
    }
    return std::nullopt;
}

// Takes the issues out of this one sprint. Unlike moveToBacklog it leaves their other sprints
// alone, does not bring sub-tasks along, and also accepts a closed sprint.
JiraSiteWrites::Result JiraSiteWrites::removeFromSprint(qint64 sprintId, const QList<qint64> &issueIds)
{
    const State::Sprint *sprint = m_state.sprint(sprintId);
    if (!sprint)
        return JiraSiteError::message(404, QStringLiteral("Sprint with id %1 does not exist.").arg(sprintId));
    QList<Issue *> issues;
    for (qint64 id : issueIds) {
        Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        issues.append(issue);
    }
    for (Issue *issue : std::as_const(issues)) {
        issue->sprintIds.removeAll(sprintId);
        touch(*issue, QStringLiteral("edit"), QStringLiteral("update"),
            QStringLiteral("moved out of %1").arg(sprint->name));
    }
    return std::nullopt;
}

// Brings issues from a Kanban backlog onto the board by moving them to its first column. On a
// scrum board nothing is collected, so the call checks the ids and succeeds without a change.
JiraSiteWrites::Result JiraSiteWrites::moveToBoard(const JiraSiteState::Board &board, const QList<qint64> &issueIds)
{
    if (board.columns.isEmpty() || board.columns.first().statusIds.isEmpty())
        return JiraSiteError::message(400, QStringLiteral("The board %1 has no columns.").arg(board.name));
    QList<qint64> fromBacklog;
    for (qint64 id : issueIds) {
        const Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        // Issues whose status already lies outside the backlog are left where they are, rather
        // than thrown back to the first column.
        if (!board.isScrum() && board.backlogStatusIds.contains(issue->statusId))
            fromBacklog.append(id);
    }
    return fromBacklog.isEmpty() ? std::nullopt : moveToColumn(board, board.columns.first().id, fromBacklog);
}

// Moves issues to a column by running workflow transitions, since a column is no more than a set
// of statuses. The backlog column of a Kanban board counts as a column here, which is what
// moveToBacklog relies on.
JiraSiteWrites::Result JiraSiteWrites::moveToColumn(const JiraSiteState::Board &board, qint64 columnId,
    const QList<qint64> &issueIds)
{
    QList<qint64> statuses;
    if (board.backlogEnabled && columnId == board.backlogColumnId)
        statuses = board.backlogStatusIds;
    // A board column with the same id takes precedence over the backlog found above.
    for (const State::Column &column : board.columns) {
        if (column.id == columnId)
            statuses = column.statusIds;
    }
    // A column that has no statuses is answered like one that does not exist, as no issue could be
    // placed in it.
    if (statuses.isEmpty())
        return JiraSiteError::message(400, QStringLiteral("The column %1 does not exist on the board.").arg(columnId));
    QList<Issue *> issues;
    for (qint64 id : issueIds) {
        Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        issues.append(issue);
    }
    for (Issue *issue : std::as_const(issues)) {
        // An issue already in one of the column's statuses keeps it and gets no event, even if
        // another status comes first in the column.
        if (statuses.contains(issue->statusId))
            continue;
        // The transition the workflow has to the column's first status it can reach.
        const QList<State::Transition> offered = m_state.transitions(*issue);
        // With several ways into the column, the order in which the workflow offers its
        // transitions decides, not the order of the column's statuses.
        const auto found = std::find_if(offered.begin(), offered.end(),
            [&](const State::Transition &transition) { return statuses.contains(transition.toStatusId); });
        if (found == offered.end())
            return JiraSiteError::message(400,
                QStringLiteral("The issue %1 cannot move to that column: no transition leads there.").arg(issue->key));
        if (auto error = transition(*issue, found->id))
            return error;
    }
    return std::nullopt;
}

// Applies the plain values in fields first and then the operations in update, so an "add" for a
// field works on the value just set. Errors are gathered by field key instead of stopping at the
// first, and the client gets them all in one answer.
JiraSiteWrites::Result JiraSiteWrites::edit(Issue &issue, const QJsonObject &fields, const QJsonObject &update)
{
    const State::Project *project = m_state.project(issue.projectId);
    // All changes go to this copy, which replaces the issue only when no field failed. setField
    // can change its issue before it finds an error, so it must not be given the stored one here.
    Issue changed = issue;
    JiraSiteError errors;
    // The estimates belong to time tracking, which the site has on: they are settable
    // whether or not a screen lists them.
    const auto onScreen = [&](const QString &key) {
        return key == u"timetracking" || (project && project->editFields.contains(key));
    };
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (!onScreen(it.key())) {
            errors.fields.insert(it.key(), notOnScreen(it.key()));
            continue;
        }
        if (auto error = setField(changed, it.key(), it.value()))
            errors.fields.insert(error->fields);
    }
    // A comment may be added although no screen lists it as a field; other keys have to be on the
    // edit screen.
    for (auto it = update.begin(); it != update.end(); ++it) {
        if (it.key() != u"comment" && !onScreen(it.key())) {
            errors.fields.insert(it.key(), notOnScreen(it.key()));
            continue;
        }
        if (auto error = updateField(changed, it.key(), it.value().toArray()))
            errors.fields.insert(error->fields);
    }
    if (!errors.fields.isEmpty() || !errors.messages.isEmpty())
        return errors;
    issue = std::move(changed);
    // The edit may have set a new parent, and the sub-task index has to follow before subtaskIds()
    // is asked again.
    m_state.updateRelations();
    touch(issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("updated"));
    return std::nullopt;
}

// Checks one value and stores it in the issue, for built-in and custom fields alike. It writes no
// event and, for most fields, leaves the screen test to the caller. Some branches change the issue
// before they can still fail, so pass a draft or a copy that can be thrown away. Errors carry the
// field's key, which lets edit and createIssue merge them.
JiraSiteWrites::Result JiraSiteWrites::setField(Issue &issue, const QString &key, const QJsonValue &value)
{
    const Reference reference = Reference::of(value);
    const State::Project *project = m_state.project(issue.projectId);
    const auto invalid = [&](const QString &text) { return JiraSiteError::field(key, text); };
    // Null clears the text, as toString() of a null value is empty; a number or an object is
    // refused rather than turned into an empty text.
    const auto optionalText = [&](QString &target) -> Result {
        if (!value.isNull() && !value.isString())
            return invalid(QStringLiteral("The value of '%1' must be a text.").arg(key));
        target = value.toString();
        return std::nullopt;
    };
    // Resolves a list of components or versions within the issue's project. The target is replaced
    // only after each element was found, and null or an empty list clears it.
    const auto inProject = [&](QList<qint64> &target, bool components) -> Result {
        if (!value.isArray() && !value.isNull())
            return invalid(QStringLiteral("The value of '%1' must be a list.").arg(key));
        QList<qint64> ids;
        for (const QJsonValue &element : value.toArray()) {
            const Reference item = Reference::of(element);
            // 0 stands for "not found". It also stays 0 when the issue's project is unknown, so
            // each element is then refused.
            qint64 found = 0;
            if (project && components) {
                if (const auto *component = findReference(project->components, item))
                    found = component->id;
            } else if (project) {
                if (const auto *version = findReference(project->versions, item))
                    found = version->id;
            }
            if (!found)
                return invalid(components ? QStringLiteral("Component name '%1' is not valid").arg(item.name)
                                          : QStringLiteral("Version name '%1' is not valid").arg(item.name));
            ids.append(found);
        }
        target = ids;
        return std::nullopt;
    };
    // Shared by the built-in labels and custom fields of the labels kind. Null gives an empty
    // list.
    const auto labelsOf = [&](QStringList &target) -> Result {
        if (!value.isArray() && !value.isNull())
            return invalid(QStringLiteral("The value of '%1' must be a list of texts.").arg(key));
        QStringList labels;
        for (const QJsonValue &element : value.toArray()) {
            // An element that is not a text reads as an empty one and is refused together with
            // labels containing a space.
            const QString label = element.toString();
            if (label.isEmpty() || label.contains(u' '))
                return invalid(QStringLiteral("The label '%1' contains spaces which is invalid.").arg(label));
            // Repeats are dropped and the first place is kept. The comparison heeds case, so
            // "Demo" and "demo" are two labels.
            if (!labels.contains(label))
                labels.append(label);
        }
        target = labels;
        return std::nullopt;
    };

    // The trimmed text is used for the test only; the summary is stored with the spaces it came
    // with. A value that is not a text reads as empty and is refused here.
    if (key == u"summary") {
        if (value.toString().trimmed().isEmpty())
            return invalid(QStringLiteral("You must specify a summary of the issue."));
        if (value.toString().size() > 255)
            return invalid(QStringLiteral("Summary must be less than 255 characters."));
        issue.summary = value.toString();
        return std::nullopt;
    }
    if (key == u"description")
        return optionalText(issue.description);
    if (key == u"environment")
        return optionalText(issue.environment);
    // Null matches no priority, so it is refused: a priority can be changed but not cleared.
    if (key == u"priority") {
        const State::Priority *priority = findReference(m_state.priorities, reference);
        if (!priority)
            return invalid(QStringLiteral("The priority selected is invalid."));
        issue.priorityId = priority->id;
        return std::nullopt;
    }
    // Both fields find their person the same way and differ in what "nobody" means: an issue may
    // be without an assignee but not without a reporter.
    if (key == u"assignee" || key == u"reporter") {
        const State::Person *person = personOf(m_state, value);
        // A user that names no one, {"name": null} or {"name": ""} (what Unassigned sends),
        // unassigns as null does.
        bool namesSomeone = false;
        for (const char *field : { "accountId", "id", "name", "key" })
            namesSomeone = namesSomeone || !value.toObject().value(QLatin1String(field)).toString().isEmpty();
        if (!person && key == u"assignee" && value.isObject() && !namesSomeone) {
            issue.assigneeKey.clear();
            return std::nullopt;
        }
        // What gets past this test without a person is null, which unassigns an assignee and is
        // refused for a reporter just below.
        if (!person && !value.isNull())
            return invalid(QStringLiteral("User '%1' does not exist.").arg(reference.name));
        if (!person && key == u"reporter")
            return invalid(QStringLiteral("Reporter is required."));
        (key == u"assignee" ? issue.assigneeKey : issue.reporterKey) = person ? person->key : QString();
        return std::nullopt;
    }
    if (key == u"labels")
        return labelsOf(issue.labels);
    if (key == u"components")
        return inProject(issue.componentIds, true);
    if (key == u"fixVersions")
        return inProject(issue.fixVersionIds, false);
    if (key == u"versions")
        return inProject(issue.affectedVersionIds, false);
    // Null clears the date by storing an invalid QDate. A text that does not parse is an error and
    // leaves the old date.
    if (key == u"duedate") {
        if (value.isNull()) {
            issue.dueDate = QDate();
            return std::nullopt;
        }
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        if (!date.isValid())
            return invalid(QStringLiteral("Error parsing date string: %1").arg(value.toString()));
        issue.dueDate = date;
        return std::nullopt;
    }
    // Handles the two estimates one by one, and each can be left out. {"originalEstimate": "1d",
    // "remainingEstimate": null} sets the first to 28800 seconds and clears the second.
    if (key == u"timetracking") {
        const QJsonObject tracking = value.toObject();
        for (const char *name : { "originalEstimate", "remainingEstimate" }) {
            const QJsonValue text = tracking.value(QLatin1String(name));
            // A missing member means "leave as it is", in contrast to null or an empty text, which
            // clear the estimate.
            if (text.isUndefined())
                continue;
            std::optional<qint64> &target
                = qstrcmp(name, "originalEstimate") == 0 ? issue.originalEstimateSeconds : issue.remainingEstimateSeconds;
            if (text.isNull() || text.toString().isEmpty()) {
                target.reset();
                continue;
            }
            const auto seconds = durationSeconds(text.toString());
            if (!seconds)
                return invalid(QStringLiteral("Please provide a valid duration (e.g. 4d 3h 30m)."));
            target = *seconds;
            // An original estimate that comes alone also starts the remaining one if the issue has
            // none: "1d" sets both to 28800. A remaining estimate already there is kept.
            if (qstrcmp(name, "originalEstimate") == 0 && !tracking.contains(QStringLiteral("remainingEstimate"))
                && !issue.remainingEstimateSeconds)
                issue.remainingEstimateSeconds = *seconds;
        }
        return std::nullopt;
    }
    // Takes an id or a key. An issue cannot be its own parent, as it would then turn up among its
    // own sub-tasks. Whether the type may have a parent at all is checked in createIssue.
    if (key == u"parent") {
        const Issue *parent = reference.id ? m_state.issue(*reference.id) : m_state.issue(reference.name);
        if (!parent || parent->id == issue.id)
            return invalid(QStringLiteral("Could not find issue by id or key."));
        issue.parentId = parent->id;
        return std::nullopt;
    }
    if (key == u"issuetype") {
        const State::IssueType *type = findReference(m_state.issueTypes, reference);
        const State::IssueType *current = m_state.issueType(issue.typeId);
        // An empty type list in the project allows every type of the site. A change between a
        // sub-task type and another is refused, because it would leave a sub-task without a parent
        // or a parent on an ordinary issue.
        if (!type || (project && !project->issueTypeIds.isEmpty() && !project->issueTypeIds.contains(type->id))
            || (current && current->subtask != type->subtask))
            return invalid(QStringLiteral("The issue type selected is invalid."));
        issue.typeId = type->id;
        return std::nullopt;
    }
    // Null clears the resolution, while a name or id that is not found is an error. The resolution
    // date is not touched here; placeInStatus looks after it.
    if (key == u"resolution") {
        const State::Resolution *resolution = findReference(m_state.resolutions, reference);
        if (!resolution && !reference.isNull)
            return invalid(QStringLiteral("Resolution is invalid."));
        issue.resolutionId = resolution ? resolution->id : 0;
        return std::nullopt;
    }
    if (!key.startsWith(u"customfield_"))
        return invalid(notOnScreen(key));
    // 12 is the length of "customfield_", so "customfield_10008" looks up the field with the id
    // 10008.
    const State::CustomField *field = m_state.customField(key.mid(12).toLongLong());
    if (!field)
        return invalid(notOnScreen(key));
    // Kinds that end in break only check the value and share the storing step after the switch.
    // Kinds that return have stored a converted value, or changed a member of the issue, by
    // themselves.
    switch (field->kind) {
    // Ranks have to fit between those of the neighbours, which rank() works out; a value from
    // outside could break that order.
    case CustomKind::rank:
        return invalid(QStringLiteral("The rank is set by ranking the issue."));
    // Follows the same rule as moveToSprint: open sprints go, closed ones stay, the new one comes
    // last. Null stops after the removal and so puts the issue in the backlog. The sprint is named
    // by id, not by name.
    case CustomKind::sprint: {
        issue.sprintIds.removeIf([&](qint64 id) {
            const State::Sprint *sprint = m_state.sprint(id);
            return sprint && sprint->state != u"closed";
        });
        if (reference.isNull)
            return std::nullopt;
        const State::Sprint *sprint = reference.id ? m_state.sprint(*reference.id) : nullptr;
        if (!sprint || sprint->state == u"closed")
            return invalid(QStringLiteral("Sprint with id %1 does not exist or is closed.").arg(reference.id.value_or(0)));
        issue.sprintIds.append(sprint->id);
        return std::nullopt;
    }
    // Null or a reference without a text removes the link. Otherwise the text has to lead to an
    // issue whose type is at the epic level, so an ordinary issue cannot become an epic by being
    // linked to.
    case CustomKind::epicLink: {
        if (reference.isNull || reference.name.isEmpty()) {
            issue.epicId = 0;
            return std::nullopt;
        }
        const Issue *epic = m_state.issue(reference.name);
        const State::IssueType *type = epic ? m_state.issueType(epic->typeId) : nullptr;
        if (!epic || !type || !type->isEpic())
            return invalid(QStringLiteral("The epic %1 does not exist.").arg(reference.name));
        issue.epicId = epic->id;
        return std::nullopt;
    }
    case CustomKind::epicName:
        return optionalText(issue.epicName);
    case CustomKind::epicColor:
        return optionalText(issue.epicColor);
    // The value comes as a list of chosen options, of which only the presence counts: a list with
    // one entry flags the issue, an empty list or null removes the flag.
    case CustomKind::flagged: {
        const QJsonArray options = value.toArray();
        issue.flagged = !options.isEmpty();
        return std::nullopt;
    }
    case CustomKind::number:
        if (!value.isNull() && !value.isDouble())
            return invalid(QStringLiteral("'%1' must be a number.").arg(field->name));
        break;
    case CustomKind::text:
    case CustomKind::textarea:
    case CustomKind::url:
        if (!value.isNull() && !value.isString())
            return invalid(QStringLiteral("'%1' must be a text.").arg(field->name));
        break;
    // Replaces what the client sent by the field's own option, with its value and id, so the
    // stored form is the same whether the request named the option by id or by text.
    case CustomKind::select:
    case CustomKind::multiSelect:
    case CustomKind::checkboxes:
    case CustomKind::cascadingSelect: {
        if (value.isNull())
            break;
        const bool one = field->kind == CustomKind::select || field->kind == CustomKind::cascadingSelect;
        // A single choice is wrapped in a list of one so that both forms go through the same loop;
        // it is unwrapped again when stored.
        const QJsonArray chosen = one ? QJsonArray { value } : value.toArray();
        // Searches only the options under the given parent, 0 being the first level. Two parents
        // can therefore have second-level options of the same name without being mixed up.
        const auto optionOf = [&](const QJsonValue &element, qint64 parentId) -> std::optional<QJsonObject> {
            const Reference item = Reference::of(element);
            const auto found = std::find_if(field->options.begin(), field->options.end(),
                [&](const State::CustomField::Option &option) {
                    return option.parentId == parentId
                        && ((item.id && option.id == *item.id) || option.value.compare(item.name, Qt::CaseInsensitive) == 0);
                });
            if (found == field->options.end())
                return std::nullopt;
            return QJsonObject { { QStringLiteral("value"), found->value }, { QStringLiteral("id"), QString::number(found->id) } };
        };
        QJsonArray options;
        for (const QJsonValue &element : chosen) {
            auto option = optionOf(element, 0);
            if (!option)
                return invalid(QStringLiteral("Option value '%1' is not valid").arg(Reference::of(element).name));
            // A cascading list's second level goes under "child".
            const QJsonValue child = element.toObject().value(QStringLiteral("child"));
            if (field->kind == CustomKind::cascadingSelect && child.isObject()) {
                // The id found for the first level becomes the parent for the second. If "Europe"
                // has the id 7, its child "Berlin" is looked for among options with parentId 7,
                // and one that belongs to another parent is refused.
                const auto second = optionOf(child, option->value(QStringLiteral("id")).toString().toLongLong());
                if (!second)
                    return invalid(QStringLiteral("Option value '%1' is not valid").arg(Reference::of(child).name));
                option->insert(QStringLiteral("child"), *second);
            }
            options.append(*option);
        }
        // first() is fine for a single choice, since the list then had one element and it was
        // found. An empty multiple choice is stored as an empty list; only null removes the value.
        issue.customValues.insert(field->id, one ? options.first() : QJsonValue(options));
        return std::nullopt;
    }
    case CustomKind::date:
        if (!value.isNull() && !QDate::fromString(value.toString(), Qt::ISODate).isValid())
            return invalid(QStringLiteral("Error parsing date string: %1").arg(value.toString()));
        break;
    case CustomKind::dateTime:
        if (!value.isNull() && !parseDateTime(value.toString()).isValid())
            return invalid(QStringLiteral("Error parsing date string: %1").arg(value.toString()));
        break;
    // Turns the person or people into their keys, so the stored value does not depend on whether
    // the request used a name, an e-mail or an account id. One unknown person refuses the whole
    // value.
    case CustomKind::user:
    case CustomKind::multiUser: {
        if (value.isNull())
            break;
        QJsonArray keys;
        for (const QJsonValue &element : field->kind == CustomKind::user ? QJsonArray { value } : value.toArray()) {
            const State::Person *person = personOf(m_state, element);
            if (!person)
                return invalid(QStringLiteral("User '%1' does not exist.").arg(Reference::of(element).name));
            keys.append(person->key);
        }
        issue.customValues.insert(field->id, field->kind == CustomKind::user ? keys.first() : QJsonValue(keys));
        return std::nullopt;
    }
    // An empty list removes the value, so a labels field without labels looks the same as one that
    // was never set.
    case CustomKind::labels: {
        QStringList labels;
        if (auto error = labelsOf(labels))
            return error;
        if (labels.isEmpty())
            issue.customValues.remove(field->id);
        else
            issue.customValues.insert(field->id, QJsonArray::fromStringList(labels));
        return std::nullopt;
    }
    }
    // Reached by null for the kinds that break and by values that passed their check. Null removes
    // the entry, so an unset field is one without an entry, not one holding null.
    if (value.isNull())
        issue.customValues.remove(field->id);
    else
        issue.customValues.insert(field->id, value);
    return std::nullopt;
}

// Runs the operations in order, each on the result of the one before, and stops at the first
// error. As earlier operations have taken effect by then, the issue passed in should be a copy
// that can be dropped, as edit does.
JiraSiteWrites::Result JiraSiteWrites::updateField(Issue &issue, const QString &key, const QJsonArray &operations)
{
    for (const QJsonValue &element : operations) {
        const QJsonObject operation = element.toObject();
        if (operation.contains(QStringLiteral("set"))) {
            if (auto error = setField(issue, key, operation.value(QStringLiteral("set"))))
                return error;
            continue;
        }
        // When an operation holds both "add" and "remove", "add" is the one carried out.
        const bool add = operation.contains(QStringLiteral("add"));
        const QJsonValue value = operation.value(add ? QStringLiteral("add") : QStringLiteral("remove"));
        if (!add && !operation.contains(QStringLiteral("remove")))
            return JiraSiteError::field(key, QStringLiteral("The operation is not supported."));
        if (key == u"comment" && add) {
            JiraSiteError error;
            if (!addComment(issue, value.toObject().value(QStringLiteral("body")).toString(), &error))
                return error;
            continue;
        }
        // An added label goes through setField, which refuses spaces and empty texts. Adding one
        // that is present and removing one that is absent both change nothing.
        if (key == u"labels") {
            const QString label = value.toString();
            if (add && !issue.labels.contains(label)) {
                QStringList labels = issue.labels;
                labels.append(label);
                if (auto error = setField(issue, key, QJsonArray::fromStringList(labels)))
                    return error;
            } else if (!add) {
                issue.labels.removeAll(label);
            }
            continue;
        }
        if (key == u"components" || key == u"fixVersions" || key == u"versions") {
            // Picks the id list that belongs to the key from whichever issue it is given, so the
            // probe and the real issue are read through the same choice.
            const auto listOf = [&](Issue &of) -> QList<qint64> & {
                return key == u"components" ? of.componentIds
                    : key == u"fixVersions" ? of.fixVersionIds
                                            : of.affectedVersionIds;
            };
            // The one value, read as a list of one.
            Issue probe = issue;
            // Lets setField do the lookup and its error text on a throwaway copy. With {"add":
            // {"name": "2.0"}} the probe's list becomes just the id of that version, while the
            // real list stays intact.
            if (auto error = setField(probe, key, QJsonArray { value }))
                return error;
            // Success means the one element was found, so the list has exactly one id here.
            const qint64 id = listOf(probe).first();
            QList<qint64> &ids = listOf(issue);
            if (add && !ids.contains(id))
                ids.append(id);
            else if (!add)
                ids.removeAll(id);
            continue;
        }
        return JiraSiteError::field(key, QStringLiteral("The operation is not supported by the field '%1'.").arg(key));
    }
    return std::nullopt;
}

// Takes the person's key, not an account id or e-mail; an empty key unassigns. An unknown key is
// refused so that the issue does not point at a person the site does not hold.
JiraSiteWrites::Result JiraSiteWrites::assign(Issue &issue, const QString &personKey)
{
    if (!personKey.isEmpty() && !m_state.person(personKey))
        return JiraSiteError::field(QStringLiteral("assignee"), QStringLiteral("User '%1' does not exist.").arg(personKey));
    issue.assigneeKey = personKey;
    const State::Person *person = m_state.person(personKey);
    touch(issue, QStringLiteral("issueAssignment"), QStringLiteral("update"),
        person ? QStringLiteral("assigned %1 to").arg(person->displayName) : QStringLiteral("unassigned"));
    return std::nullopt;
}

// Adds a comment by the actor. The pointer leads into the issue's own comment list, so use it
// before that list changes again. On an empty or blank body it returns null, adds nothing and
// fills error if one was passed.
const JiraSiteState::Comment *JiraSiteWrites::addComment(Issue &issue, const QString &body, JiraSiteError *error)
{
    if (body.trimmed().isEmpty()) {
        if (error)
            *error = JiraSiteError::field(QStringLiteral("comment"), QStringLiteral("Comment body can not be empty!"));
        return nullptr;
    }
    State::Comment comment;
    comment.id = m_state.nextId();
    comment.authorKey = m_actorKey;
    comment.updateAuthorKey = m_actorKey;
    comment.body = body;
    comment.created = m_now;
    comment.updated = m_now;
    issue.comments.append(comment);
    touch(issue, QStringLiteral("comment"), QStringLiteral("post"), QStringLiteral("commented on"));
    return &issue.comments.last();
}

// Logs work by the actor; returns null and writes nothing when the time or the start is not valid.
// A set remaining estimate shrinks but never below zero: with 3600 left and 5400 logged it becomes
// 0. An estimate that was not set stays unset. The pointer returned holds until the issue's work
// logs change.
const JiraSiteState::Worklog *JiraSiteWrites::addWorklog(Issue &issue, const QString &comment, const QString &started,
    const QString &timeSpent, std::optional<qint64> timeSpentSeconds, JiraSiteError *error)
{
    // Seconds given as a number win over the text, which is parsed only when they are missing.
    std::optional<qint64> seconds = timeSpentSeconds;
    if (!seconds && !timeSpent.isEmpty())
        seconds = durationSeconds(timeSpent);
    // durationSeconds lets a bare negative number through ("-5" gives -300), so the sign is tested
    // here as well.
    if (!seconds || *seconds <= 0) {
        if (error)
            *error = JiraSiteError::field(QStringLiteral("timeLogged"), QStringLiteral("You must indicate the time spent working."));
        return nullptr;
    }
    // Without a start the work counts as begun at the time of the request.
    QDateTime start = started.isEmpty() ? m_now : parseDateTime(started);
    if (!start.isValid()) {
        if (error)
            *error = JiraSiteError::field(QStringLiteral("started"), QStringLiteral("You must specify a valid start date."));
        return nullptr;
    }
    State::Worklog worklog;
    worklog.id = m_state.nextId();
    worklog.authorKey = m_actorKey;
    worklog.comment = comment;
    worklog.started = start;
    worklog.created = m_now;
    worklog.updated = m_now;
    worklog.seconds = *seconds;
    issue.worklogs.append(worklog);
    // The remaining estimate goes down by what was logged, as the site's "auto" does.
    if (issue.remainingEstimateSeconds)
        issue.remainingEstimateSeconds = std::max<qint64>(0, *issue.remainingEstimateSeconds - *seconds);
    touch(issue, QStringLiteral("edit"), QStringLiteral("post"), QStringLiteral("logged work on"));
    return &issue.worklogs.last();
}

// Stores an uploaded file with its bytes in content and takes the size from them. It has no
// failure case; the reference returned is valid until the issue's attachment list changes.
const JiraSiteState::Attachment &JiraSiteWrites::addAttachment(
    Issue &issue, const QString &filename, const QString &mimeType, const QByteArray &content)
{
    State::Attachment attachment;
    attachment.id = m_state.nextId();
    attachment.filename = filename;
    attachment.authorKey = m_actorKey;
    attachment.created = m_now;
    attachment.mimeType = mimeType;
    attachment.size = content.size();
    attachment.content = content;
    issue.attachments.append(attachment);
    touch(issue, QStringLiteral("attachmentAdded"), QStringLiteral("post"), QStringLiteral("attached %1 to").arg(filename));
    return issue.attachments.last();
}

// The person needs to exist, as the list holds keys that are looked up later. Watching twice
// leaves one entry, though the issue is touched each time.
JiraSiteWrites::Result JiraSiteWrites::watch(Issue &issue, const QString &personKey)
{
    if (!m_state.person(personKey))
        return JiraSiteError::message(404, QStringLiteral("The user \"%1\" does not exist.").arg(personKey));
    if (!issue.watcherKeys.contains(personKey))
        issue.watcherKeys.append(personKey);
    touch(issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("started watching"));
    return std::nullopt;
}

// Refuses an unknown person like watch does; for somebody who is not watching the list stays the
// same and the issue is still touched.
JiraSiteWrites::Result JiraSiteWrites::unwatch(Issue &issue, const QString &personKey)
{
    if (!m_state.person(personKey))
        return JiraSiteError::message(404, QStringLiteral("The user \"%1\" does not exist.").arg(personKey));
    issue.watcherKeys.removeAll(personKey);
    touch(issue, QStringLiteral("edit"), QStringLiteral("update"), QStringLiteral("stopped watching"));
    return std::nullopt;
}

// Sets or removes the flag on several issues. All ids are looked up first, so one unknown id
// leaves every flag as it was.
JiraSiteWrites::Result JiraSiteWrites::flag(const QList<qint64> &issueIds, bool flagged)
{
    QList<Issue *> issues;
    for (qint64 id : issueIds) {
        Issue *issue = m_state.issue(id);
        if (!issue)
            return JiraSiteError::message(400, QStringLiteral("Issue %1 does not exist.").arg(id));
        issues.append(issue);
    }
    for (Issue *issue : std::as_const(issues)) {
        issue->flagged = flagged;
        touch(*issue, QStringLiteral("edit"), QStringLiteral("update"),
            flagged ? QStringLiteral("flagged") : QStringLiteral("removed the flag from"));
    }
    return std::nullopt;
}

// Makes an issue from the fields of a create request and returns its id, or 0 with error filled if
// one was passed. Project, type and permission are checked first, each ending the call, because
// the later steps depend on them; field errors after that are gathered and reported together.
// Nothing in the state changes until they have all been ruled out.
qint64 JiraSiteWrites::createIssue(const QJsonObject &fields, JiraSiteError *error)
{
    const auto fail = [&](JiraSiteError failure) {
        if (error)
            *error = std::move(failure);
        return qint64(0);
    };
    const Reference projectReference = Reference::of(fields.value(QStringLiteral("project")));
    State::Project *project = nullptr;
    // findReference would compare the text with the project's name, but here it has to be the key.
    // The pointer is not const, since the project's issue counter is raised further down.
    for (State::Project &candidate : m_state.projects) {
        if ((projectReference.id && candidate.id == *projectReference.id)
            || (!projectReference.name.isEmpty() && candidate.key.compare(projectReference.name, Qt::CaseInsensitive) == 0))
            project = &candidate;
    }
    if (!project)
        return fail(JiraSiteError::field(QStringLiteral("project"), QStringLiteral("Specify a valid project ID or key")));
    const State::IssueType *type = findReference(m_state.issueTypes, Reference::of(fields.value(QStringLiteral("issuetype"))));
    if (!type || (!project->issueTypeIds.isEmpty() && !project->issueTypeIds.contains(type->id)))
        return fail(JiraSiteError::field(QStringLiteral("issuetype"), QStringLiteral("Specify an issue type")));
    if (!project->permissions.contains(QStringLiteral("CREATE_ISSUES")))
        return fail(JiraSiteError::message(403,
            QStringLiteral("You do not have permission to create issues in this project.")));

    // A draft outside the state. The defaults are set before the fields are read, so a reporter or
    // priority in the request replaces them.
    Issue issue;
    issue.projectId = project->id;
    issue.typeId = type->id;
    issue.reporterKey = m_actorKey;
    issue.creatorKey = m_actorKey;
    issue.created = m_now;
    issue.updated = m_now;
    if (const State::Workflow *workflow = m_state.workflow(project->workflowName))
        issue.statusId = workflow->initialStatusId;
    // A project whose workflow is not found, or has no initial status, starts its issues in the
    // first status of the site.
    if (!issue.statusId && !m_state.statuses.isEmpty())
        issue.statusId = m_state.statuses.first().id;
    for (const State::Priority &priority : m_state.priorities) {
        if (priority.name.compare(u"medium", Qt::CaseInsensitive) == 0)
            issue.priorityId = priority.id;
    }
    // Without a "medium" the middle of the list is taken: with five priorities that is index 2,
    // the third.
    if (!issue.priorityId && !m_state.priorities.isEmpty())
        issue.priorityId = m_state.priorities[m_state.priorities.size() / 2].id;

    JiraSiteError errors;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Both were resolved above, and neither is listed as a field to be set on the create
        // screen.
        if (it.key() == u"project" || it.key() == u"issuetype")
            continue;
        if (!project->createFields.contains(it.key())) {
            errors.fields.insert(it.key(), notOnScreen(it.key()));
            continue;
        }
        if (auto failure = setField(issue, it.key(), it.value()))
            errors.fields.insert(failure->fields);
    }
    for (const QString &required : std::as_const(project->requiredFields)) {
        const auto given = fields.constFind(required);
        // An explicit null counts as missing. A field that already has an error keeps it, as that
        // one says more than "is required".
        if (!errors.fields.contains(required) && (given == fields.constEnd() || given->isNull()))
        {
            // For a custom field the message shows its name, since a key such as
            // "customfield_10008" means little to a user.
            QString name = required;
            for (const State::CustomField &field : m_state.customFields) {
                if (field.key() == required)
                    name = field.name;
            }
            errors.fields.insert(required, QStringLiteral("%1 is required.").arg(name));
        }
    }
    // Catches a request without any summary; one that was sent but refused by setField has its
    // error already.
    if (issue.summary.trimmed().isEmpty() && !errors.fields.contains(QStringLiteral("summary")))
        errors.fields.insert(QStringLiteral("summary"), QStringLiteral("You must specify a summary of the issue."));
    // Parent and type have to agree both ways, and that can be judged only now that all fields are
    // read: a sub-task needs a parent, and other types must not have one.
    if (type->subtask && !issue.parentId)
        errors.fields.insert(QStringLiteral("parent"),
            QStringLiteral("Issue type is a sub-task but parent issue key or id not specified."));
    if (!type->subtask && issue.parentId)
        errors.fields.insert(QStringLiteral("parent"), QStringLiteral("Only sub-tasks have a parent."));
    // Asked for only on a server site that has an epic name field; on a cloud site, or without the
    // field, an epic is made without it.
    if (type->isEpic() && m_state.customField(CustomKind::epicName) && issue.epicName.isEmpty() && !m_cloud)
        errors.fields.insert(m_state.customField(CustomKind::epicName)->key(), QStringLiteral("Epic Name is required."));
    if (!errors.fields.isEmpty())
        return fail(errors);

    // The id and the key number are taken after all checks, so a refused request uses up neither.
    issue.id = m_state.nextId();
    // The counter holds the last number given out and is raised first: at 41 the new issue of
    // project ZUV becomes "ZUV-42".
    issue.key = project->key + u'-' + QString::number(++project->issueCounter);
    // The largest rank text belongs to the issue at the bottom of the site, and the new one goes
    // below it. On a site without issues it stays empty, and rankBetween gets no bound on either
    // side.
    QString lowest;
    for (const Issue &other : m_state.issues())
        lowest = std::max(lowest, other.rank);
    issue.rank = State::rankBetween(lowest, QString());
    // The reporter watches the issue from the start, whether that is the actor or somebody named
    // in the request.
    if (const State::Person *reporter = m_state.person(issue.reporterKey); reporter && !issue.watcherKeys.contains(reporter->key))
        issue.watcherKeys.append(reporter->key);
    // The draft is moved from here on, so go on with the reference. Adding can also make the
    // vector of issues reallocate, which ends the validity of Issue pointers and references taken
    // earlier.
    Issue &made = m_state.addIssue(std::move(issue));
    m_state.updateRelations();
    touch(made, QStringLiteral("issueCreated"), QStringLiteral("post"), QStringLiteral("created"));
    return made.id;
}

// Adds a future sprint to a scrum board and returns its id, or 0 with error filled if one was
// passed. Start and end may be left invalid, meaning not planned yet. No activity event is
// written, as events belong to issues.
qint64 JiraSiteWrites::createSprint(const QString &name, const QString &goal, const QDateTime &start,
    const QDateTime &end, qint64 boardId, JiraSiteError *error)
{
    const auto fail = [&](JiraSiteError failure) {
        if (error)
            *error = std::move(failure);
        return qint64(0);
    };
    const State::Board *board = m_state.board(boardId);
    if (!board)
        return fail(JiraSiteError::field(QStringLiteral("originBoardId"),
            QStringLiteral("Board with id %1 does not exist.").arg(boardId)));
    if (!board->isScrum())
        return fail(JiraSiteError::message(400, QStringLiteral("The board does not support sprints.")));
    if (name.trimmed().isEmpty())
        return fail(JiraSiteError::field(QStringLiteral("name"), QStringLiteral("The sprint name cannot be empty.")));
    if (name.size() > 30)
        return fail(JiraSiteError::field(QStringLiteral("name"),
            QStringLiteral("The sprint name is too long, it must be 30 characters or fewer.")));
    // The order is tested only when both dates are given; an end equal to the start is accepted.
    if (start.isValid() && end.isValid() && end < start)
        return fail(JiraSiteError::field(QStringLiteral("endDate"), QStringLiteral("The end date must be after the start date.")));
    State::Sprint sprint;
    sprint.id = m_state.nextId();
    sprint.boardId = boardId;
    sprint.name = name;
    sprint.goal = goal;
    sprint.startDate = start;
    sprint.endDate = end;
    // The new sprint comes after all others of the site, not just those of its board. One without
    // a sequence counts with its id: sequences 5 and 0, the latter on the sprint with id 12, give
    // 12 and so 13 for the new one.
    for (const State::Sprint &other : m_state.sprints)
        sprint.sequence = std::max(sprint.sequence, other.sequence ? other.sequence : int(other.id));
    ++sprint.sequence;
    m_state.sprints.append(sprint);
    return sprint.id;
}

// Deletes an issue and, if allowed, its sub-tasks; without that permission an issue with sub-tasks
// is refused and nothing changes. One event is written for the issue itself and none for each
// sub-task.
JiraSiteWrites::Result JiraSiteWrites::deleteIssue(const Issue &issue, bool withSubtasks)
{
    // A copy of the list, as subtaskIds() hands out a reference into an index that removal may
    // change.
    const QList<qint64> subtasks = m_state.subtaskIds(issue.id);
    if (!subtasks.isEmpty() && !withSubtasks)
        return JiraSiteError::message(400,
            QStringLiteral("The issue '%1' has subtasks.  You must specify the 'deleteSubtasks' parameter to delete this "
                           "issue and all its subtasks.")
                .arg(issue.key));
    // The event is filled before the removal because the issue may be a reference into the very
    // list it is removed from, and its key and summary could not be read afterwards. touch() does
    // not fit here: it would stamp an issue about to disappear.
    State::Event event;
    event.id = m_state.nextId();
    event.type = QStringLiteral("issueDeleted");
    event.verb = QStringLiteral("delete");
    event.issueKey = issue.key;
    event.issueSummary = issue.summary;
    event.actorKey = m_actorKey;
    const State::Person *actor = m_state.person(m_actorKey);
    event.title = QStringLiteral("%1 deleted %2").arg(actor ? actor->displayName : m_actorKey, issue.key);
    event.timestamp = m_now;
    // A set of ids lets removeIssues take out the issue and its sub-tasks in one call.
    QSet<qint64> removed { issue.id };
    for (qint64 id : subtasks)
        removed.insert(id);
    m_state.removeIssues(removed);
    m_state.events.append(event);
    return std::nullopt;
}
