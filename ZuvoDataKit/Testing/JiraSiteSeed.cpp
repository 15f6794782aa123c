/*
 * Turns a JSON description of a demo Jira site into a filled JiraSiteSeed, resolving the names in
 * it to ids and its relative dates to moments. readFile() hands the bytes to read(), which checks
 * the JSON and gives its root object to a Reader; the Reader fills one JiraSiteState section by
 * section. The order of sections matters, since a later one is looked up in those already stored:
 * statuses before workflows, workflows before projects, projects and filters before boards, boards
 * before sprints, sprints before issues. Whatever cannot be resolved is thrown as a SeedError,
 * which read() turns into an empty optional and a message, so a half-filled seed never comes out.
 */
#include "Testing/JiraSiteSeed.h"

#include "Testing/JiraSiteJSON.h"
#include "Testing/JiraSiteWrites.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using State = JiraSiteState;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

// Carries the message of the first problem found up through the nested readers, so that they can
// return plain values. It stays inside this source: addIssue() catches it once to put the issue's
// name in front, and JiraSiteSeed::read() catches it for good.
class SeedError
{
public:
    // Inside the initializer `what` means the parameter, which hides the member of that name, so
    // the text is moved from the argument into the field.
    explicit SeedError(QString what) : what(std::move(what)) { }
    QString what;
};

// Ids may be written as a number or as digits in a string: 10016 and "10016" give the same id.
// Whatever is neither, a missing value included, gives 0, which the callers treat as "no id". A
// JSON number passes through a double here, so ids above 2^53 keep all their digits only when
// written as strings.
qint64 idOf(const QJsonValue &value)
{
    return value.isDouble() ? qint64(value.toDouble()) : value.toString().toLongLong();
}

// A value that is no array gives an empty list, so callers need no check for a missing key. An
// element that is no string becomes an empty string and keeps its place.
QStringList textsOf(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &element : value.toArray())
        list.append(element.toString());
    return list;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Finds an element by its id or, whatever the case, by its name, and works for any list whose
// elements have `id` and `name`. With a status 3 named "Done", the values 3, "3" and "done" all
// give 3. The first match in list order wins, so an element whose name consists of digits can be
// hidden by an earlier one with that id.
template<class List>
qint64 idNamed(const List &list, const QJsonValue &value, const QString &what)
{
    // An absent reference is allowed and gives 0; a written one that matches nothing is an error.
    // Callers that cannot do without the reference have to test for 0 themselves, as workflow()
    // does for a transition's target.
    if (value.isUndefined() || value.isNull())
        return 0;
    const QString text = value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
    for (const auto &element : list) {
        if (QString::number(element.id) == text || element.name.compare(text, Qt::CaseInsensitive) == 0)
            return element.id;
    }
    throw SeedError(QStringLiteral("the %1 %2 is not one of the site's").arg(what, quoted(text)));
}

// Unlike the names idNamed() looks up, a kind has to be written in exactly this case: "epicLink"
// is found, "epiclink" is refused. A field without a kind is refused too, as there is no default.
// The table is built once, at the first call.
CustomKind kindNamed(const QString &text)
{
    static const QHash<QString, CustomKind> kinds = { { QStringLiteral("rank"), CustomKind::rank },
        { QStringLiteral("sprint"), CustomKind::sprint }, { QStringLiteral("epicLink"), CustomKind::epicLink },
        { QStringLiteral("epicName"), CustomKind::epicName }, { QStringLiteral("epicColor"), CustomKind::epicColor },
        { QStringLiteral("flagged"), CustomKind::flagged }, { QStringLiteral("number"), CustomKind::number },
        { QStringLiteral("text"), CustomKind::text }, { QStringLiteral("textarea"), CustomKind::textarea },
        { QStringLiteral("select"), CustomKind::select }, { QStringLiteral("multiSelect"), CustomKind::multiSelect },
        { QStringLiteral("checkboxes"), CustomKind::checkboxes }, { QStringLiteral("cascadingSelect"), CustomKind::cascadingSelect },
        { QStringLiteral("multiUser"), CustomKind::multiUser },
        { QStringLiteral("date"), CustomKind::date }, { QStringLiteral("dateTime"), CustomKind::dateTime },
        { QStringLiteral("user"), CustomKind::user }, { QStringLiteral("labels"), CustomKind::labels },
        { QStringLiteral("url"), CustomKind::url } };
    const auto found = kinds.constFind(text);
    if (found == kinds.cend())
        throw SeedError(QStringLiteral("the custom field kind %1 is unknown").arg(quoted(text)));
    return *found;
}

// Reads one seed. The object itself holds just the moment and the zone that dates are resolved
// against; the growing state is passed from method to method. Methods that take it as const build
// one element and return it for read() to append, while addIssue(), relate() and event() change it
// themselves.
class Reader
{
public:
    Reader(const QDateTime &now, const QTimeZone &zone) : m_now(now), m_zone(zone) { }

    // Fills the state in dependency order, so moving a section up can make its lookups fail on
    // lists that are still empty. Sections the seed leaves out are read as empty arrays and add
    // nothing.
    JiraSiteSeed read(const QJsonObject &root)
    {
        JiraSiteSeed seed;
        State &state = seed.state;
        const QJsonObject demo = root.value(QStringLiteral("demo")).toObject();
        // Just the exact text "server" selects a server site; a missing or different kind gives a
        // cloud site.
        seed.kind = demo.value(QStringLiteral("kind")).toString() == u"server" ? JiraSite::Kind::server : JiraSite::Kind::cloud;
        // toString() with an argument falls back to it when the value is missing or no string, so
        // passing the field itself keeps the default its type gave it. An empty string in the seed
        // is a string and does replace the default. The same idiom is used for other fields below.
        seed.baseUrl = demo.value(QStringLiteral("baseUrl")).toString(seed.baseUrl);
        seed.signedInPerson = demo.value(QStringLiteral("person")).toString();
        state.title = root.value(QStringLiteral("title")).toString(state.title);
        state.serverVersion = root.value(QStringLiteral("version")).toString(state.serverVersion);

        for (const QJsonValue &value : root.value(QStringLiteral("people")).toArray()) {
            const QJsonObject object = value.toObject();
            State::Person person;
            person.key = object.value(QStringLiteral("key")).toString();
            // The key stands in for the account id and for the displayed name, so it has to be
            // read before both. A person described by a key alone is therefore complete enough to
            // be named by issues.
            person.accountId = object.value(QStringLiteral("accountId")).toString(person.key);
            person.displayName = object.value(QStringLiteral("name")).toString(person.key);
            person.email = object.value(QStringLiteral("email")).toString();
            person.password = object.value(QStringLiteral("password")).toString();
            person.avatarFile = object.value(QStringLiteral("avatar")).toString();
            person.timeZone = object.value(QStringLiteral("timeZone")).toString(person.timeZone);
            person.groups = textsOf(object.value(QStringLiteral("groups")));
            person.active = object.value(QStringLiteral("active")).toBool(true);
            // Everything else in the seed refers to people by key, so a person without one could
            // not be named.
            if (person.key.isEmpty())
                throw SeedError(QStringLiteral("a person has no key"));
            state.people.append(person);
        }
        // Checked after the loop because the person may stand anywhere in the list. Leaving the
        // person out is allowed and keeps signedInPerson empty.
        if (!seed.signedInPerson.isEmpty() && !state.person(seed.signedInPerson))
            throw SeedError(QStringLiteral("the demo's person %1 is not one of the people").arg(quoted(seed.signedInPerson)));
        for (const QJsonValue &value : root.value(QStringLiteral("statuses")).toArray()) {
            const QJsonObject object = value.toObject();
            state.statuses.append({ idOf(object.value(QStringLiteral("id"))), object.value(QStringLiteral("name")).toString(),
                object.value(QStringLiteral("category")).toString(QStringLiteral("new")),
                object.value(QStringLiteral("description")).toString(), object.value(QStringLiteral("icon")).toString() });
            // The status is already in the list here, but that does no harm: the exception
            // abandons the whole state. A status without a category has become "new" by now, so
            // the check covers the default as well as what was written.
            if (!state.statusCategory(state.statuses.last().categoryKey))
                throw SeedError(QStringLiteral("the status category %1 is unknown").arg(quoted(state.statuses.last().categoryKey)));
        }
        for (const QJsonValue &value : root.value(QStringLiteral("priorities")).toArray()) {
            const QJsonObject object = value.toObject();
            state.priorities.append({ idOf(object.value(QStringLiteral("id"))), object.value(QStringLiteral("name")).toString(),
                object.value(QStringLiteral("color")).toString(), object.value(QStringLiteral("icon")).toString() });
        }
        for (const QJsonValue &value : root.value(QStringLiteral("resolutions")).toArray()) {
            const QJsonObject object = value.toObject();
            state.resolutions.append({ idOf(object.value(QStringLiteral("id"))), object.value(QStringLiteral("name")).toString(),
                object.value(QStringLiteral("description")).toString() });
        }
        for (const QJsonValue &value : root.value(QStringLiteral("issueTypes")).toArray()) {
            const QJsonObject object = value.toObject();
            State::IssueType type;
            type.id = idOf(object.value(QStringLiteral("id")));
            type.name = object.value(QStringLiteral("name")).toString();
            type.description = object.value(QStringLiteral("description")).toString();
            type.iconFile = object.value(QStringLiteral("icon")).toString();
            type.subtask = object.value(QStringLiteral("subtask")).toBool();
            // The default depends on `subtask`, which must be read first: a subtask type sits at
            // level -1, any other at 0. A written level takes precedence over both.
            type.hierarchyLevel = object.value(QStringLiteral("level")).toInt(type.subtask ? -1 : 0);
            state.issueTypes.append(type);
        }
        for (const QJsonValue &value : root.value(QStringLiteral("linkTypes")).toArray()) {
            const QJsonObject object = value.toObject();
            state.linkTypes.append({ idOf(object.value(QStringLiteral("id"))), object.value(QStringLiteral("name")).toString(),
                object.value(QStringLiteral("inward")).toString(), object.value(QStringLiteral("outward")).toString() });
        }
        for (const QJsonValue &value : root.value(QStringLiteral("customFields")).toArray()) {
            const QJsonObject object = value.toObject();
            State::CustomField field;
            field.id = idOf(object.value(QStringLiteral("id")));
            field.name = object.value(QStringLiteral("name")).toString();
            field.kind = kindNamed(object.value(QStringLiteral("kind")).toString());
            // Options of both levels end up in one flat list, each child right after its parent
            // and carrying the parent's id, while 0 marks the first level. Option 10 with the
            // children 11 and 12 gives (10, 0), (11, 10), (12, 10). customValue() relies on this
            // when it searches one level at a time, so an option with children needs an id other
            // than 0.
            for (const QJsonValue &value : object.value(QStringLiteral("options")).toArray()) {
                const QJsonObject option = value.toObject();
                const qint64 optionId = idOf(option.value(QStringLiteral("id")));
                field.options.append({ optionId, option.value(QStringLiteral("value")).toString(), 0 });
                for (const QJsonValue &child : option.value(QStringLiteral("children")).toArray())
                    field.options.append({ idOf(child.toObject().value(QStringLiteral("id"))),
                        child.toObject().value(QStringLiteral("value")).toString(), optionId });
            }
            state.customFields.append(field);
        }
        // Workflows name statuses, and projects name workflows, issue types and custom fields, so
        // these two loops can run no earlier than this.
        for (const QJsonValue &value : root.value(QStringLiteral("workflows")).toArray())
            state.workflows.append(workflow(state, value.toObject()));
        for (const QJsonValue &value : root.value(QStringLiteral("projects")).toArray())
            state.projects.append(project(state, value.toObject()));
        for (const QJsonValue &value : root.value(QStringLiteral("filters")).toArray()) {
            const QJsonObject object = value.toObject();
            state.filters.append({ idOf(object.value(QStringLiteral("id"))), object.value(QStringLiteral("name")).toString(),
                object.value(QStringLiteral("jql")).toString(), object.value(QStringLiteral("owner")).toString(),
                object.value(QStringLiteral("favourite")).toBool() });
        }
        // A board needs its filter and its project to be in the state already, and the sprints
        // below need their board.
        for (const QJsonValue &value : root.value(QStringLiteral("boards")).toArray())
            state.boards.append(board(state, value.toObject()));
        for (const QJsonValue &value : root.value(QStringLiteral("sprints")).toArray()) {
            const QJsonObject object = value.toObject();
            State::Sprint sprint;
            sprint.id = idOf(object.value(QStringLiteral("id")));
            sprint.boardId = idOf(object.value(QStringLiteral("board")));
            sprint.name = object.value(QStringLiteral("name")).toString();
            sprint.state = object.value(QStringLiteral("state")).toString(sprint.state);
            sprint.goal = object.value(QStringLiteral("goal")).toString();
            sprint.startDate = optionalDate(object.value(QStringLiteral("start")));
            sprint.endDate = optionalDate(object.value(QStringLiteral("end")));
            sprint.completeDate = optionalDate(object.value(QStringLiteral("complete")));
            // Without a sequence the sprint's own id is used, so sprints are numbered in the order
            // of their ids.
            sprint.sequence = object.value(QStringLiteral("sequence")).toInt(int(sprint.id));
            if (!state.board(sprint.boardId))
                throw SeedError(QStringLiteral("the sprint %1 is on no board of the site").arg(quoted(sprint.name)));
            state.sprints.append(sprint);
        }

        // Issues in two passes: first what they are, then how they name each other.
        const QJsonArray issues = root.value(QStringLiteral("issues")).toArray();
        // The number of issues is known before the first is added, which lets the state make room
        // once.
        state.reserveIssues(issues.size());
        qint64 index = 0;
        // The index is raised before the call, so the first issue gets 1. It supplies the default
        // id and the default rank, which means that moving an issue within the seed changes both
        // unless they are written out.
        for (const QJsonValue &value : issues)
            addIssue(state, value.toObject(), ++index);
        // A second pass over the same array, so that an issue may name a parent, an epic or a
        // linked issue that stands further down in the seed.
        for (const QJsonValue &value : issues)
            relate(state, value.toObject());
        // Events come last because each one copies the summary and key of its issue and the
        // displayed name of its actor.
        for (const QJsonValue &value : root.value(QStringLiteral("events")).toArray())
            event(state, value.toObject());
        return seed;
    }

private:
    // For dates that must be there: a missing value is read as an empty text and has to pass the
    // same validity check as a written one. `what` names the owner of the date in the message.
    QDateTime requiredDate(const QJsonValue &value, const QString &what) const
    {
        const QDateTime date = JiraSiteSeed::date(value.toString(), m_now, m_zone);
        if (!date.isValid())
            throw SeedError(QStringLiteral("the date %1 of %2 is none of the seed's forms").arg(quoted(value.toString()), what));
        return date;
    }

    // Absence gives a null QDateTime, but a string that is written has to be a date: a typing
    // error is reported rather than taken for "no date". The message can only speak of the seed as
    // a whole, since the caller's name is not passed in.
    QDateTime optionalDate(const QJsonValue &value) const
    {
        return value.isString() ? requiredDate(value, QStringLiteral("the seed")) : QDateTime();
    }

    // Resolves a workflow's statuses by name or id against the list read before, so `state` must
    // already hold them.
    State::Workflow workflow(const State &state, const QJsonObject &object) const
    {
        State::Workflow workflow;
        workflow.name = object.value(QStringLiteral("name")).toString();
        workflow.initialStatusId = idNamed(state.statuses, object.value(QStringLiteral("initial")), QStringLiteral("status"));
        for (const QJsonValue &value : object.value(QStringLiteral("transitions")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Transition transition;
            transition.id = idOf(entry.value(QStringLiteral("id")));
            transition.toStatusId = idNamed(state.statuses, entry.value(QStringLiteral("to")), QStringLiteral("status"));
            // idNamed() has refused unknown names by now; 0 is left for a transition without "to".
            // The test also makes sure that the status looked up for the default name below
            // exists, as its result is used without a check.
            if (!transition.toStatusId)
                throw SeedError(QStringLiteral("a transition of the workflow %1 leads nowhere").arg(quoted(workflow.name)));
            transition.name = entry.value(QStringLiteral("name")).toString();
            // A transition without a name is called after the status it leads to: one to "In
            // Progress" is itself "In Progress".
            if (transition.name.isEmpty())
                transition.name = state.status(transition.toStatusId)->name;
            for (const QJsonValue &from : entry.value(QStringLiteral("from")).toArray())
                transition.fromStatusIds.append(idNamed(state.statuses, from, QStringLiteral("status")));
            transition.hasScreen = entry.value(QStringLiteral("screen")).toBool();
            workflow.transitions.append(transition);
        }
        // The first status of the site is the starting point when the seed names none. Only a site
        // without statuses leaves this at 0.
        if (!workflow.initialStatusId && !state.statuses.isEmpty())
            workflow.initialStatusId = state.statuses.first().id;
        return workflow;
    }

    // Reads a project with its components and versions, which live inside the project and are not
    // shared: addIssue() looks up an issue's components and versions here and nowhere else.
    State::Project project(const State &state, const QJsonObject &object) const
    {
        State::Project project;
        project.id = idOf(object.value(QStringLiteral("id")));
        project.key = object.value(QStringLiteral("key")).toString();
        project.name = object.value(QStringLiteral("name")).toString();
        project.description = object.value(QStringLiteral("description")).toString();
        project.leadKey = object.value(QStringLiteral("lead")).toString();
        project.typeKey = object.value(QStringLiteral("type")).toString(project.typeKey);
        project.avatarFile = object.value(QStringLiteral("avatar")).toString();
        project.workflowName = object.value(QStringLiteral("workflow")).toString();
        // The workflow is kept by name and not by id, so the name has to be resolvable from here
        // on.
        if (!state.workflow(project.workflowName))
            throw SeedError(QStringLiteral("the project %1 has no workflow").arg(quoted(project.key)));
        for (const QJsonValue &type : object.value(QStringLiteral("issueTypes")).toArray())
            project.issueTypeIds.append(idNamed(state.issueTypes, type, QStringLiteral("issue type")));
        for (const QJsonValue &value : object.value(QStringLiteral("components")).toArray()) {
            const QJsonObject entry = value.toObject();
            project.components.append({ idOf(entry.value(QStringLiteral("id"))), entry.value(QStringLiteral("name")).toString(),
                entry.value(QStringLiteral("description")).toString(), entry.value(QStringLiteral("lead")).toString() });
        }
        for (const QJsonValue &value : object.value(QStringLiteral("versions")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Version version;
            version.id = idOf(entry.value(QStringLiteral("id")));
            version.name = entry.value(QStringLiteral("name")).toString();
            version.description = entry.value(QStringLiteral("description")).toString();
            version.released = entry.value(QStringLiteral("released")).toBool();
            version.archived = entry.value(QStringLiteral("archived")).toBool();
            // optionalDate() gives a moment, of which only the day is kept. A day written as
            // "2024-05-01" becomes midnight in the seed's zone and comes back as the same day; a
            // missing one stays a null date.
            version.startDate = optionalDate(entry.value(QStringLiteral("start"))).date();
            version.releaseDate = optionalDate(entry.value(QStringLiteral("release"))).date();
            project.versions.append(version);
        }
        // Whether the key is present decides, not whether the list has entries: a project without
        // "createFields" gets the default screen, while one with an empty array gets a screen
        // without fields. The text compare tells which of the two default screens is meant.
        const auto screen = [&](const char *key) {
            if (!object.contains(QLatin1String(key)))
                return defaultScreen(state, qstrcmp(key, "createFields") == 0);
            QStringList keys = textsOf(object.value(QLatin1String(key)));
            // Iterates by reference to replace each name by its key in place, which keeps the
            // order the seed gives the screen.
            for (QString &field : keys)
                field = fieldKey(state, field);
            return keys;
        };
        project.createFields = screen("createFields");
        project.editFields = screen("editFields");
        for (const QString &field : textsOf(object.value(QStringLiteral("requiredFields"))))
            project.requiredFields.append(fieldKey(state, field));
        const QJsonValue permissions = object.value(QStringLiteral("permissions"));
        // Leaving "permissions" out grants everything permissionKeys() lists, whereas an empty
        // array grants nothing. Denials are applied afterwards and so win over grants: a project
        // with just "deniedPermissions" has the full set minus those.
        const QStringList granted = permissions.isArray() ? textsOf(permissions) : State::permissionKeys();
        project.permissions = QSet<QString>(granted.begin(), granted.end());
        for (const QString &denied : textsOf(object.value(QStringLiteral("deniedPermissions"))))
            project.permissions.remove(denied);
        return project;
    }

    // A screen's field named by its key ("summary", "customfield_10016") or a custom field's
    // name ("Story Points").
    static QString fieldKey(const State &state, const QString &text)
    {
        // Custom field names are compared first, whatever their case. A text that matches none is
        // returned unchanged and taken for a key, without a check that such a field exists.
        for (const State::CustomField &field : state.customFields) {
            if (field.name.compare(text, Qt::CaseInsensitive) == 0)
                return field.key();
        }
        return text;
    }

    // Builds the screen of a project that lists no fields of its own: the built-in fields in a
    // fixed order, followed by the site's custom fields in theirs. The custom fields have to be
    // read before the projects for this to be complete.
    static QStringList defaultScreen(const State &state, bool create)
    {
        QStringList keys { QStringLiteral("summary"), QStringLiteral("issuetype"), QStringLiteral("parent"),
            QStringLiteral("description"), QStringLiteral("priority"), QStringLiteral("labels"), QStringLiteral("assignee"),
            QStringLiteral("reporter"), QStringLiteral("components"), QStringLiteral("fixVersions"),
            QStringLiteral("versions"), QStringLiteral("duedate"), QStringLiteral("timetracking"),
            QStringLiteral("environment") };
        // The project is chosen only while creating an issue; position 1 puts it right after the
        // summary.
        if (create)
            keys.insert(1, QStringLiteral("project"));
        for (const State::CustomField &field : state.customFields) {
            // Rank and epic colour are left out of both screens, the flag only out of the create
            // screen, so it can still be edited on an existing issue.
            if (field.kind == CustomKind::rank || field.kind == CustomKind::epicColor)
                continue;
            if (create && field.kind == CustomKind::flagged)
                continue;
            keys.append(field.key());
        }
        return keys;
    }

    // A board needs a filter and a project of the site. The filter is given by its id alone, while
    // the project is found by projectNamed() and the statuses of the columns by name or id.
    State::Board board(const State &state, const QJsonObject &object) const
    {
        State::Board board;
        board.id = idOf(object.value(QStringLiteral("id")));
        board.name = object.value(QStringLiteral("name")).toString();
        board.type = object.value(QStringLiteral("type")).toString(board.type);
        board.filterId = idOf(object.value(QStringLiteral("filter")));
        if (!state.filter(board.filterId))
            throw SeedError(QStringLiteral("the board %1 has no filter of the site").arg(quoted(board.name)));
        const State::Project *project = state.projectNamed(object.value(QStringLiteral("project")).toString());
        if (!project)
            throw SeedError(QStringLiteral("the board %1 is in no project of the site").arg(quoted(board.name)));
        board.projectId = project->id;
        qint64 columnNumber = 0;
        for (const QJsonValue &value : object.value(QStringLiteral("columns")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Column column;
            // Columns without an id are numbered from ten times the board's id: board 3 gets 31,
            // 32 and so on, with 30 left for its backlog column below. The counter moves only for
            // columns without an id. The numbers stay within the board's own ten as long as no
            // more than nine columns are numbered this way.
            column.id = entry.contains(QStringLiteral("id")) ? idOf(entry.value(QStringLiteral("id")))
                                                             : board.id * 10 + ++columnNumber;
            column.name = entry.value(QStringLiteral("name")).toString();
            for (const QJsonValue &status : entry.value(QStringLiteral("statuses")).toArray())
                column.statusIds.append(idNamed(state.statuses, status, QStringLiteral("status")));
            // The limits are set only when written, so that a column without a limit keeps its
            // default and differs from one whose limit is 0.
            if (entry.contains(QStringLiteral("min")))
                column.min = entry.value(QStringLiteral("min")).toInt();
            if (entry.contains(QStringLiteral("max")))
                column.max = entry.value(QStringLiteral("max")).toInt();
            board.columns.append(column);
        }
        const QJsonValue backlog = object.value(QStringLiteral("backlog"));
        // A scrum board has a backlog in any case; another board has one only when the seed gives
        // a "backlog" object, even an empty one. Reading the column and statuses from a missing
        // object gives 0 and an empty list, so no second check is needed.
        board.backlogEnabled = board.isScrum() || backlog.isObject();
        board.backlogColumnId = idOf(backlog.toObject().value(QStringLiteral("column")));
        if (!board.backlogColumnId)
            board.backlogColumnId = board.id * 10;
        for (const QJsonValue &status : backlog.toObject().value(QStringLiteral("statuses")).toArray())
            board.backlogStatusIds.append(idNamed(state.statuses, status, QStringLiteral("status")));
        for (const QJsonValue &value : object.value(QStringLiteral("quickFilters")).toArray()) {
            const QJsonObject entry = value.toObject();
            board.quickFilters.append({ idOf(entry.value(QStringLiteral("id"))), entry.value(QStringLiteral("name")).toString(),
                entry.value(QStringLiteral("query")).toString(), entry.value(QStringLiteral("description")).toString() });
        }
        return board;
    }

    // An empty key passes, since an issue may have nobody assigned. Only a key that is written has
    // to belong to one of the people.
    void requirePerson(const State &state, const QString &key, const QString &what) const
    {
        if (!key.isEmpty() && !state.person(key))
            throw SeedError(QStringLiteral("%1 names %2, who is not one of the people").arg(what, quoted(key)));
    }

    // First pass over an issue: reads all that concerns it alone and stores it. Parent, epic and
    // links are left to relate(), as the issues they name may not be in the state yet. `index` is
    // the issue's place in the seed, counted from 1.
    void addIssue(State &state, const QJsonObject &object, qint64 index)
    {
        State::Issue issue;
        issue.key = object.value(QStringLiteral("key")).toString();
        const QString what = QStringLiteral("the issue %1").arg(quoted(issue.key));
        // The last dash separates the number, so project keys may contain dashes themselves:
        // "AB-C-12" belongs to the project "AB-C" and has the number 12.
        const qsizetype dash = issue.key.lastIndexOf(u'-');
        State::Project *project = nullptr;
        for (State::Project &candidate : state.projects) {
            // The test for the dash is needed: without a dash the position is -1, and left(-1)
            // returns the whole text, so an issue called "AB" would be taken into the project
            // "AB".
            if (dash > 0 && candidate.key == issue.key.left(dash))
                project = &candidate;
        }
        if (!project)
            throw SeedError(what + QStringLiteral(" is in no project of the site"));
        // Keeps the highest number met, whatever the order of the issues: after AB-3, AB-12 and
        // AB-7 the counter of AB stands at 12. This is why the project is looked up as a mutable
        // pointer into the state.
        project->issueCounter = std::max(project->issueCounter, issue.key.mid(dash + 1).toLongLong());
        issue.projectId = project->id;
        // Default ids follow the order of the seed: the first issue gets 10001, the second 10002.
        issue.id = object.contains(QStringLiteral("id")) ? idOf(object.value(QStringLiteral("id"))) : 10000 + index;
        // idNamed() does not know which issue it works for, so its message is caught and passed on
        // with the issue in front, as in: the issue "AB-3": the status "Dne" is not one of the
        // site's.
        try {
            issue.typeId = idNamed(state.issueTypes, object.value(QStringLiteral("type")), QStringLiteral("issue type"));
            issue.statusId = idNamed(state.statuses, object.value(QStringLiteral("status")), QStringLiteral("status"));
            issue.priorityId = idNamed(state.priorities, object.value(QStringLiteral("priority")), QStringLiteral("priority"));
            issue.resolutionId = idNamed(state.resolutions, object.value(QStringLiteral("resolution")), QStringLiteral("resolution"));
        } catch (const SeedError &error) {
            throw SeedError(what + QStringLiteral(": ") + error.what);
        }
        issue.summary = object.value(QStringLiteral("summary")).toString();
        issue.description = object.value(QStringLiteral("description")).toString();
        issue.environment = object.value(QStringLiteral("environment")).toString();
        issue.assigneeKey = object.value(QStringLiteral("assignee")).toString();
        issue.reporterKey = object.value(QStringLiteral("reporter")).toString();
        // The reporter counts as the creator unless the seed says otherwise, so the reporter has
        // to be read first.
        issue.creatorKey = object.value(QStringLiteral("creator")).toString(issue.reporterKey);
        for (const QString &key : { issue.assigneeKey, issue.reporterKey, issue.creatorKey })
            requirePerson(state, key, what);
        issue.created = requiredDate(object.value(QStringLiteral("created")), what);
        // "created" is the one date an issue must have; "updated" falls back to it and in turn
        // serves as the default for the resolution date and for pull requests.
        issue.updated = object.contains(QStringLiteral("updated")) ? requiredDate(object.value(QStringLiteral("updated")), what)
                                                                   : issue.created;
        issue.lastViewed = optionalDate(object.value(QStringLiteral("lastViewed")));
        issue.dueDate = optionalDate(object.value(QStringLiteral("due"))).date();
        const State::Status *status = state.status(issue.statusId);
        // An issue in a status of the "done" category always gets a resolution date, and the
        // site's first resolution if it names none. For other statuses a written resolution is
        // kept, but "resolved" is not read and the date stays empty.
        if (status && status->categoryKey == u"done") {
            if (!issue.resolutionId && !state.resolutions.isEmpty())
                issue.resolutionId = state.resolutions.first().id;
            issue.resolutionDate = object.contains(QStringLiteral("resolved"))
                ? requiredDate(object.value(QStringLiteral("resolved")), what)
                : issue.updated;
        }
        issue.labels = textsOf(object.value(QStringLiteral("labels")));
        for (const QJsonValue &value : object.value(QStringLiteral("components")).toArray())
            issue.componentIds.append(idNamed(project->components, value, QStringLiteral("component")));
        for (const QJsonValue &value : object.value(QStringLiteral("fixVersions")).toArray())
            issue.fixVersionIds.append(idNamed(project->versions, value, QStringLiteral("version")));
        for (const QJsonValue &value : object.value(QStringLiteral("affectedVersions")).toArray())
            issue.affectedVersionIds.append(idNamed(project->versions, value, QStringLiteral("version")));
        for (const QJsonValue &value : object.value(QStringLiteral("sprints")).toArray()) {
            if (!state.sprint(idOf(value)))
                throw SeedError(what + QStringLiteral(" is in the sprint %1, which the site does not have").arg(idOf(value)));
            issue.sprintIds.append(idOf(value));
        }
        // Without a rank of their own, issues are ranked by their place in the seed.
        issue.rank = object.value(QStringLiteral("rank")).toString(State::initialRank(index));
        issue.epicName = object.value(QStringLiteral("epicName")).toString();
        issue.epicColor = object.value(QStringLiteral("epicColor")).toString();
        issue.flagged = object.value(QStringLiteral("flagged")).toBool();
        issue.watcherKeys = textsOf(object.value(QStringLiteral("watchers")));
        issue.voterKeys = textsOf(object.value(QStringLiteral("voters")));
        for (const QString &key : issue.watcherKeys + issue.voterKeys)
            requirePerson(state, key, what);
        // Keeps "no estimate" apart from an estimate of zero: a value that is no string gives an
        // empty optional, while a string that cannot be read as a duration is an error.
        const auto estimate = [&](const char *key) -> std::optional<qint64> {
            const QJsonValue value = object.value(QLatin1String(key));
            if (!value.isString())
                return std::nullopt;
            const auto seconds = JiraSiteWrites::durationSeconds(value.toString());
            if (!seconds)
                throw SeedError(what + QStringLiteral(": %1 is no duration").arg(quoted(value.toString())));
            return seconds;
        };
        issue.originalEstimateSeconds = estimate("originalEstimate");
        issue.remainingEstimateSeconds = estimate("remainingEstimate");
        qint64 part = 0;
        // Numbers comments, work logs and attachments with one shared counter, so their default
        // ids differ within an issue. Issue 10001 with two comments and a work log gives 100011,
        // 100012 and 100013. The counter moves on even for an entry with its own id, so giving one
        // entry an id does not renumber the others. Ten parts fit before the first number of issue
        // 10002, which is 100021.
        const auto partId = [&](const QJsonObject &entry) {
            ++part;
            return entry.contains(QStringLiteral("id")) ? idOf(entry.value(QStringLiteral("id"))) : issue.id * 10 + part;
        };
        for (const QJsonValue &value : object.value(QStringLiteral("comments")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Comment comment;
            comment.id = partId(entry);
            comment.authorKey = entry.value(QStringLiteral("author")).toString();
            requirePerson(state, comment.authorKey, what);
            comment.body = entry.value(QStringLiteral("body")).toString();
            comment.created = requiredDate(entry.value(QStringLiteral("created")), what);
            // A seeded comment counts as never edited: both dates are the same.
            comment.updated = comment.created;
            issue.comments.append(comment);
        }
        for (const QJsonValue &value : object.value(QStringLiteral("worklogs")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Worklog worklog;
            worklog.id = partId(entry);
            worklog.authorKey = entry.value(QStringLiteral("author")).toString();
            requirePerson(state, worklog.authorKey, what);
            worklog.comment = entry.value(QStringLiteral("comment")).toString();
            worklog.started = requiredDate(entry.value(QStringLiteral("started")), what);
            // The log is taken to be written when the work began unless "created" says otherwise,
            // and "updated" always follows that date.
            worklog.created = entry.contains(QStringLiteral("created"))
                ? requiredDate(entry.value(QStringLiteral("created")), what)
                : worklog.started;
            worklog.updated = worklog.created;
            const auto seconds = JiraSiteWrites::durationSeconds(entry.value(QStringLiteral("timeSpent")).toString());
            // Time spent is the one thing a work log cannot lack, so unlike the estimates above an
            // absent value has no way to pass as "none".
            if (!seconds)
                throw SeedError(what + QStringLiteral(": a work log has no time spent"));
            worklog.seconds = *seconds;
            issue.worklogs.append(worklog);
        }
        for (const QJsonValue &value : object.value(QStringLiteral("attachments")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Attachment attachment;
            attachment.id = partId(entry);
            attachment.filename = entry.value(QStringLiteral("filename")).toString();
            // An attachment without an author or a date is taken to come from the reporter at the
            // time the issue was created.
            attachment.authorKey = entry.value(QStringLiteral("author")).toString(issue.reporterKey);
            requirePerson(state, attachment.authorKey, what);
            attachment.created = entry.contains(QStringLiteral("created"))
                ? requiredDate(entry.value(QStringLiteral("created")), what)
                : issue.created;
            attachment.mimeType = entry.value(QStringLiteral("mimeType")).toString(QStringLiteral("application/octet-stream"));
            attachment.size = entry.value(QStringLiteral("size")).toInteger(0);
            attachment.file = entry.value(QStringLiteral("file")).toString();
            attachment.thumbnailFile = entry.value(QStringLiteral("thumbnail")).toString();
            issue.attachments.append(attachment);
        }
        for (const QJsonValue &value : object.value(QStringLiteral("pullRequests")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::PullRequest pullRequest;
            pullRequest.application = entry.value(QStringLiteral("application")).toString();
            pullRequest.id = entry.value(QStringLiteral("id")).toString();
            pullRequest.name = entry.value(QStringLiteral("name")).toString();
            pullRequest.status = entry.value(QStringLiteral("status")).toString(QStringLiteral("OPEN"));
            pullRequest.url = entry.value(QStringLiteral("url")).toString();
            // The assignee is the default author here, where attachments use the reporter. An
            // issue without an assignee leaves the author empty, which is allowed.
            pullRequest.authorKey = entry.value(QStringLiteral("author")).toString(issue.assigneeKey);
            if (!pullRequest.authorKey.isEmpty())
                requirePerson(state, pullRequest.authorKey, what);
            pullRequest.lastUpdate = entry.contains(QStringLiteral("lastUpdate"))
                ? requiredDate(entry.value(QStringLiteral("lastUpdate")), what)
                : issue.updated;
            // Application and id together identify a pull request, and neither has a default.
            if (pullRequest.application.isEmpty() || pullRequest.id.isEmpty())
                throw SeedError(what + QStringLiteral(": a pull request needs its application and id"));
            issue.pullRequests.append(pullRequest);
        }
        const QJsonObject custom = object.value(QStringLiteral("custom")).toObject();
        // A custom value may be filed under the field's name, in any case, or under its exact key.
        // It is stored by the field's id, in the form that customValue() gives it for the field's
        // kind.
        for (auto it = custom.begin(); it != custom.end(); ++it) {
            const State::CustomField *field = nullptr;
            for (const State::CustomField &candidate : state.customFields) {
                if (candidate.name.compare(it.key(), Qt::CaseInsensitive) == 0 || candidate.key() == it.key())
                    field = &candidate;
            }
            if (!field)
                throw SeedError(what + QStringLiteral(": the custom field %1 is not one of the site's").arg(quoted(it.key())));
            issue.customValues.insert(field->id, customValue(state, *field, it.value(), what));
        }
        // Checks the id as well as the key, because written ids and default ones can meet: if the
        // first issue is given the id 10002, the second, which gets 10002 by default, is refused.
        // The check has to come before the move below, which leaves `issue` emptied.
        if (state.issue(issue.id) || state.issue(issue.key))
            throw SeedError(what + QStringLiteral(" is there twice"));
        state.addIssue(std::move(issue));
    }

    // Turns the short form of a seed into the value the state stores, checking options and people
    // on the way. Each kind not named in the switch is stored as it stands, without a check.
    QJsonValue customValue(const State &state, const State::CustomField &field, const QJsonValue &value,
        const QString &what) const
    {
        // Options by their value (a cascading list's as [first, second]), people by key; the
        // rest as written.
        const auto option = [&](const QJsonValue &named, qint64 parentId) -> QJsonObject {
            // Searches one level only, so that a second-level option is not accepted as a
            // first-level one, and two parents may have children of the same name. An option may
            // be named by its value, in any case, or by its id; what is stored has the spelling of
            // the field's definition and the id as a string.
            for (const State::CustomField::Option &candidate : field.options) {
                if (candidate.parentId == parentId
                    && (candidate.value.compare(named.toString(), Qt::CaseInsensitive) == 0 || candidate.id == idOf(named)))
                    return QJsonObject { { QStringLiteral("value"), candidate.value },
                        { QStringLiteral("id"), QString::number(candidate.id) } };
            }
            throw SeedError(what + QStringLiteral(": %1 is no option of %2").arg(quoted(named.toString()), field.name));
        };
        const auto person = [&](const QJsonValue &key) {
            if (!state.person(key.toString()))
                throw SeedError(what + QStringLiteral(" names %1, who is not one of the people").arg(quoted(key.toString())));
            return key.toString();
        };
        switch (field.kind) {
        case CustomKind::select: return option(value, 0);
        case CustomKind::multiSelect:
        case CustomKind::checkboxes: {
            QJsonArray options;
            // A value that is no array is read as an empty list, so even a single choice has to be
            // written in brackets.
            for (const QJsonValue &element : value.toArray())
                options.append(option(element, 0));
            return options;
        }
        case CustomKind::cascadingSelect: {
            // A bare value is the same as a path of one step. With option 10 "Hardware" and its
            // child 11 "Screen", ["Hardware", "Screen"] gives the value "Hardware" with id "10"
            // and, under "child", "Screen" with "11". The id just chosen is read back as the
            // parent to search below; further steps are ignored.
            const QJsonArray path = value.isArray() ? value.toArray() : QJsonArray { value };
            QJsonObject chosen = option(path.at(0), 0);
            if (path.size() > 1)
                chosen.insert(QStringLiteral("child"), option(path.at(1), chosen.value(QStringLiteral("id")).toString().toLongLong()));
            return chosen;
        }
        case CustomKind::user: return person(value);
        // The moment is moved to the seed's zone before the day is taken, as the two can differ:
        // "-3h" at one in the morning is a day earlier. The result is stored as "yyyy-MM-dd".
        case CustomKind::date: return requiredDate(value, what).toTimeZone(m_zone).date().toString(Qt::ISODate);
        case CustomKind::dateTime: return JiraSiteJSON::dateTime(requiredDate(value, what), m_zone);
        case CustomKind::multiUser: {
            QJsonArray keys;
            for (const QJsonValue &element : value.toArray())
                keys.append(person(element));
            return keys;
        }
        default: return value;
        }
    }

    // Second pass over an issue, run when all of them are stored, so the order in the seed does
    // not matter. The issue itself is found without a check, because addIssue() has stored it
    // under this very key or thrown.
    void relate(State &state, const QJsonObject &object)
    {
        State::Issue *issue = state.issue(object.value(QStringLiteral("key")).toString());
        const QString what = QStringLiteral("the issue %1").arg(quoted(issue->key));
        // A missing name gives 0, for no parent or no epic; a name that matches no issue is an
        // error.
        const auto named = [&](const char *key) -> qint64 {
            const QString text = object.value(QLatin1String(key)).toString();
            if (text.isEmpty())
                return 0;
            const State::Issue *other = state.issue(text);
            if (!other)
                throw SeedError(what + QStringLiteral(" names %1, which is not one of the issues").arg(quoted(text)));
            return other->id;
        };
        issue->parentId = named("parent");
        issue->epicId = named("epic");
        qint64 number = 0;
        for (const QJsonValue &value : object.value(QStringLiteral("links")).toArray()) {
            const QJsonObject entry = value.toObject();
            State::Link link;
            ++number;
            // The default id is built from the last four digits of the issue's id and the number
            // of the link: the first link of issue 10001 gets 40000 + 1 * 10 + 1 = 40011. Links
            // with an id of their own are counted too.
            link.id = entry.contains(QStringLiteral("id")) ? idOf(entry.value(QStringLiteral("id")))
                                                           : 40000 + issue->id % 10000 * 10 + number;
            link.typeId = idNamed(state.linkTypes, entry.value(QStringLiteral("type")), QStringLiteral("link type"));
            const State::Issue *other = state.issue(entry.value(QStringLiteral("outward")).toString());
            if (!other)
                throw SeedError(what + QStringLiteral(" links to %1, which is not one of the issues")
                                           .arg(quoted(entry.value(QStringLiteral("outward")).toString())));
            // A link is written once, at the issue it starts from: that issue becomes the inward
            // end and the one under "outward" the other. It is stored in the state and not in
            // either issue, so writing it at both would give two links.
            link.inwardIssueId = issue->id;
            link.outwardIssueId = other->id;
            state.links.append(link);
        }
    }

    // Adds an entry to the activity of the site. Issue and actor are both required;
    // requirePerson() is not used because it would let an empty actor pass, and the actor's name
    // is needed for the title.
    void event(State &state, const QJsonObject &object)
    {
        State::Event event;
        // The first default id is 50000, and each next one follows from the number of events
        // already stored.
        event.id = object.contains(QStringLiteral("id")) ? idOf(object.value(QStringLiteral("id"))) : 50000 + state.events.size();
        event.type = object.value(QStringLiteral("type")).toString(QStringLiteral("edit"));
        // The default verb depends on the type read just before: "post" for a comment or an added
        // attachment, "update" for the rest.
        event.verb = object.value(QStringLiteral("verb")).toString(
            event.type == u"comment" || event.type == u"attachmentAdded" ? QStringLiteral("post") : QStringLiteral("update"));
        event.issueKey = object.value(QStringLiteral("issue")).toString();
        const State::Issue *issue = state.issue(event.issueKey);
        if (!issue)
            throw SeedError(QStringLiteral("an event names %1, which is not one of the issues").arg(quoted(event.issueKey)));
        event.issueSummary = issue->summary;
        event.actorKey = object.value(QStringLiteral("actor")).toString();
        const State::Person *actor = state.person(event.actorKey);
        if (!actor)
            throw SeedError(QStringLiteral("an event names %1, who is not one of the people").arg(quoted(event.actorKey)));
        // "did" names what happened: "commented on" (the key follows), or with "{key}" where
        // the key goes ("assigned {key} to you").
        const QString did = object.value(QStringLiteral("did")).toString(QStringLiteral("updated"));
        // A written title is used as it is; otherwise it is put together. For Ann and AB-3,
        // "commented on" gives "Ann commented on AB-3", and "assigned {key} to you" gives "Ann
        // assigned AB-3 to you". The replacement works on a copy, as `did` is const. arg() gets
        // its three texts in one call, so a percent sign followed by a digit in a name is not
        // filled in again.
        event.title = object.value(QStringLiteral("title")).toString(did.contains(QStringLiteral("{key}"))
                ? actor->displayName + u' ' + QString(did).replace(QStringLiteral("{key}"), issue->key)
                : QStringLiteral("%1 %2 %3").arg(actor->displayName, did, issue->key));
        event.description = object.value(QStringLiteral("description")).toString(issue->summary);
        event.timestamp = requiredDate(object.value(QStringLiteral("at")), QStringLiteral("an event"));
        event.read = object.value(QStringLiteral("read")).toBool();
        state.events.append(event);
    }

    // One moment for the whole seed, so that all relative dates keep their distance from each
    // other however long the reading takes.
    QDateTime m_now;
    // The zone in which days begin and times without a zone of their own are read in the "-14d
    // 10:07" and date-only forms.
    QTimeZone m_zone;
};

} // namespace

// Tries the relative forms first, then a plain day, then a full date and time. A text that fits
// none gives an invalid QDateTime, which requiredDate() turns into an error.
QDateTime JiraSiteSeed::date(const QString &text, const QDateTime &now, const QTimeZone &zone)
{
    // "-14d 10:07": that many days from today, at that time; "-3h", "+2w 1d": a period from now.
    static const QRegularExpression days(QStringLiteral("^([+-]\\d+)d\\s+(\\d{1,2}):(\\d\\d)$"));
    // One sign, which is required, goes for the whole period: "-2w 3d" is 17 days back, not 14
    // back and 3 forward. The units are lower case, and "m" means minutes.
    static const QRegularExpression period(QStringLiteral("^([+-])((\\d+[wdhm]\\s*)+)$"));
    static const QRegularExpression part(QStringLiteral("(\\d+)([wdhm])"));
    const QString trimmed = text.trimmed();
    if (const auto match = days.match(trimmed); match.hasMatch()) {
        // Counts calendar days in the seed's zone and sets the clock time afterwards, so 10:07
        // stays 10:07 across a change to summer time. With today being 20 May, "-14d 10:07" is 6
        // May at 10:07.
        const QDate day = now.toTimeZone(zone).date().addDays(match.captured(1).toLongLong());
        return QDateTime(day, QTime(match.captured(2).toInt(), match.captured(3).toInt()), zone);
    }
    if (const auto match = period.match(trimmed); match.hasMatch()) {
        const int sign = match.captured(1) == u"-" ? -1 : 1;
        qint64 seconds = 0;
        auto parts = part.globalMatch(match.captured(2));
        while (parts.hasNext()) {
            const auto piece = parts.next();
            const QChar unit = piece.captured(2).front();
            // Adds the pieces in seconds, with a day always 86400 of them: "+2w 1d" is 2 * 604800
            // + 86400 = 1296000 seconds, or 15 days. Across a change to summer time the clock time
            // therefore shifts, unlike in the form with a time above.
            seconds += piece.captured(1).toLongLong()
                * (unit == u'w' ? 7 * 86400 : unit == u'd' ? 86400 : unit == u'h' ? 3600 : 60);
        }
        return now.addSecs(sign * seconds);
    }
    // Ten characters are taken for "yyyy-MM-dd", meaning midnight in the seed's zone. This test
    // has to follow the relative forms, since "-14d 10:07" is ten characters long as well. A text
    // of this length that is no ISO day is refused here and not tried any further.
    if (trimmed.size() == 10) {
        const QDate day = QDate::fromString(trimmed, Qt::ISODate);
        return day.isValid() ? QDateTime(day, QTime(0, 0), zone) : QDateTime();
    }
    return JiraSiteWrites::parseDateTime(trimmed);
}

// The border between exceptions and return values: a SeedError ends here as an empty optional with
// its message in `problem`. `problem` may be null when the caller does not want the reason, and it
// is left untouched on success.
std::optional<JiraSiteSeed> JiraSiteSeed::read(
    const QByteArray &json, const QDateTime &now, const QTimeZone &zone, QString *problem)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // The root has to be an object; valid JSON with an array at the top is refused as well.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (problem)
            *problem = QStringLiteral("it is no JSON object (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    try {
        // A new Reader for each call, so nothing carries over from one seed to the next.
        return Reader(now, zone).read(document.object());
    } catch (const SeedError &error) {
        if (problem)
            *problem = error.what;
        return std::nullopt;
    }
}

// Adds only the reading of the file to read(). The path is part of the message when the file
// cannot be opened; messages about the content come from read() and do not name the file, so a
// caller with several seeds has to add that itself.
std::optional<JiraSiteSeed> JiraSiteSeed::readFile(
    const QString &path, const QDateTime &now, const QTimeZone &zone, QString *problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem)
            *problem = QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return read(file.readAll(), now, zone, problem);
}
