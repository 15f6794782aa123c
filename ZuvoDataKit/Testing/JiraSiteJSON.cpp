/*
 * Turns a JiraSiteState into the JSON of Jira's REST and agile interfaces, in the cloud or the
 * server dialect as the options say. The constructor prepares people, statuses, types, projects,
 * screens and transitions once, as objects, ready bytes or both. writeIssue() then streams an
 * issue through JsonBytes and splices those bytes in, while the methods that return an issue,
 * comment, work log or attachment as an object parse the streamed bytes back, so both forms agree.
 * The text of a sprint is built on first use instead and cached under a mutex.
 */
#include "Testing/JiraSiteJSON.h"

#include "Testing/JiraSiteMarkup.h"
#include "Testing/JsonBytes.h"

#include <QJsonDocument>
#include <QMutexLocker>
#include <QUrl>

#include <cstdio>
#include <limits>

using State = JiraSiteState;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

// For places where the JSON carries an id as a string; others, such as board and sprint ids,
// insert the number itself.
QString number(qint64 value)
{
    return QString::number(value);
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Gives the type key by which a client recognises a field whatever its id or name. Flagged fields
// and checkboxes share one key, so the type alone doesn't tell them apart. The switch has no
// default, which lets a compiler warn when a kind is added without a key; a value outside the enum
// ends in an empty string.
QString customType(CustomKind kind)
{
    switch (kind) {
    case CustomKind::rank: return QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank");
    case CustomKind::sprint: return QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint");
    case CustomKind::epicLink: return QStringLiteral("com.pyxis.greenhopper.jira:gh-epic-link");
    case CustomKind::epicName: return QStringLiteral("com.pyxis.greenhopper.jira:gh-epic-label");
    case CustomKind::epicColor: return QStringLiteral("com.pyxis.greenhopper.jira:gh-epic-color");
    case CustomKind::flagged: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:multicheckboxes");
    case CustomKind::number: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:float");
    case CustomKind::text: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:textfield");
    case CustomKind::textarea: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:textarea");
    case CustomKind::select: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:select");
    case CustomKind::multiSelect: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:multiselect");
    case CustomKind::checkboxes: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:multicheckboxes");
    case CustomKind::cascadingSelect: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:cascadingselect");
    case CustomKind::multiUser: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:multiuserpicker");
    case CustomKind::date: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:datepicker");
    case CustomKind::dateTime: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:datetime");
    case CustomKind::user: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:userpicker");
    case CustomKind::labels: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:labels");
    case CustomKind::url: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:url");
    }
    return {};
}

// Describes the shape of a field's value. Array types also name the type of their items, the
// others leave "items" out. A sprint field is an array of strings, which matches the sprint texts
// that writeCustomValue() writes. Epic name, epic colour, text, textarea and url reach the default
// and count as plain strings.
QJsonObject customSchema(const State::CustomField &field)
{
    QJsonObject schema { { QStringLiteral("custom"), customType(field.kind) }, { QStringLiteral("customId"), field.id } };
    const auto set = [&](const char *type, const char *items = nullptr) {
        schema.insert(QStringLiteral("type"), QLatin1String(type));
        if (items)
            schema.insert(QStringLiteral("items"), QLatin1String(items));
    };
    switch (field.kind) {
    case CustomKind::rank: case CustomKind::epicLink: set("any"); break;
    case CustomKind::sprint: set("array", "string"); break;
    case CustomKind::flagged: case CustomKind::multiSelect: case CustomKind::checkboxes: set("array", "option"); break;
    case CustomKind::cascadingSelect: set("option-with-child"); break;
    case CustomKind::multiUser: set("array", "user"); break;
    case CustomKind::labels: set("array", "string"); break;
    case CustomKind::number: set("number"); break;
    case CustomKind::select: set("option"); break;
    case CustomKind::date: set("date"); break;
    case CustomKind::dateTime: set("datetime"); break;
    case CustomKind::user: set("user"); break;
    default: set("string"); break;
    }
    return schema;
}

// Lists the verbs a field's metadata offers: the kinds named first hold several values and can be
// added to and removed from, the rest can be set. Rank offers none. A sprint field falls under the
// default and gets just "set", although its value is an array.
QStringList customOperations(CustomKind kind)
{
    switch (kind) {
    case CustomKind::multiSelect: case CustomKind::checkboxes: case CustomKind::multiUser: case CustomKind::labels:
    case CustomKind::flagged:
        return { QStringLiteral("add"), QStringLiteral("set"), QStringLiteral("remove") };
    case CustomKind::rank:
        return {};
    default:
        return { QStringLiteral("set") };
    }
}

} // namespace

// MARK: - Field selection and expansion

JiraSiteJSON::FieldSelection JiraSiteJSON::FieldSelection::parse(const QStringList &fields)
{
    // An entry may hold several names joined by commas, as a query parameter does, so each is
    // split again and trimmed. The entries "*navigable,-status" and "comment" together set
    // navigable, exclude status and include comment. The order of entries has no effect; wants()
    // settles conflicts.
    FieldSelection selection;
    // An empty list returns the default selection untouched. As soon as there is an entry, all is
    // switched off and has to be asked for with "*all".
    if (fields.isEmpty())
        return selection;
    selection.all = false;
    for (const QString &entry : fields) {
        for (const QString &piece : entry.split(u',', Qt::SkipEmptyParts)) {
            const QString field = piece.trimmed();
            if (field == u"*all")
                selection.all = true;
            else if (field == u"*navigable")
                selection.navigable = true;
            else if (field.startsWith(u'-'))
                selection.excluded.insert(field.mid(1));
            else
                selection.included.insert(field);
        }
    }
    return selection;
}

// Exclusions are tested first and so win over "*all" and over the same key named outright.
// Included keys are tested before the navigable set, so "*navigable,comment" does deliver
// comments, although they are on the hidden list.
bool JiraSiteJSON::FieldSelection::wants(const QString &key) const
{
    if (excluded.contains(key))
        return false;
    if (all || included.contains(key))
        return true;
    // What the issue navigator cannot show.
    static const QSet<QString> hidden = { QStringLiteral("comment"), QStringLiteral("worklog"),
        QStringLiteral("attachment"), QStringLiteral("timetracking") };
    return navigable && !hidden.contains(key);
}

// Switches flags on and never off, so several calls add up and flags set beforehand survive.
// Asking for "transitions.fields" brings the transitions themselves along. Unknown names are
// passed over.
void JiraSiteJSON::IssueOptions::expand(const QStringList &expansions)
{
    for (const QString &entry : expansions) {
        for (const QString &piece : entry.split(u',', Qt::SkipEmptyParts)) {
            const QString expansion = piece.trimmed();
            if (expansion == u"renderedFields")
                renderedFields = true;
            else if (expansion == u"editmeta")
                editmeta = true;
            else if (expansion == u"transitions")
                transitions = true;
            else if (expansion == u"transitions.fields")
                transitions = transitionFields = true;
            else if (expansion == u"names")
                names = true;
            else if (expansion == u"schema")
                schema = true;
        }
    }
}

// MARK: - Construction

JiraSiteJSON::JiraSiteJSON(const JiraSiteState &state, Options options)
    : m_state(state)
    , m_options(std::move(options))
{
    // The options were moved into m_options, so the body has to read the member and not the
    // parameter. The cloud names people by account id and the server by key, but m_people uses the
    // state's own key in both dialects, since that is how issues refer to people.
    for (const State::Person &person : state.people) {
        const QString avatar = avatarUrl(person.avatarFile);
        QJsonObject json { { QStringLiteral("emailAddress"), person.email },
            { QStringLiteral("avatarUrls"),
                QJsonObject { { QStringLiteral("48x48"), avatar }, { QStringLiteral("32x32"), avatar },
                    { QStringLiteral("24x24"), avatar }, { QStringLiteral("16x16"), avatar } } },
            { QStringLiteral("displayName"), person.displayName }, { QStringLiteral("active"), person.active },
            { QStringLiteral("timeZone"), person.timeZone } };
        if (m_options.cloud) {
            json.insert(QStringLiteral("self"), url(QStringLiteral("/rest/api/2/user?accountId=") + person.accountId));
            json.insert(QStringLiteral("accountId"), person.accountId);
            json.insert(QStringLiteral("accountType"), QStringLiteral("atlassian"));
        } else {
            json.insert(QStringLiteral("self"), url(QStringLiteral("/rest/api/2/user?username=") + person.key));
            json.insert(QStringLiteral("key"), person.key);
            json.insert(QStringLiteral("name"), person.key);
        }
        m_people.insert(person.key, json);
    }
    for (const State::Status &status : state.statuses) {
        m_statuses.insert(status.id,
            QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/status/") + number(status.id)) },
                { QStringLiteral("description"), status.description },
                { QStringLiteral("iconUrl"), avatarUrl(status.iconFile) },
                { QStringLiteral("name"), status.name }, { QStringLiteral("id"), number(status.id) },
                { QStringLiteral("statusCategory"), statusCategory(status.categoryKey) } });
    }
    for (const State::Priority &priority : state.priorities) {
        m_priorities.insert(priority.id,
            QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/priority/") + number(priority.id)) },
                { QStringLiteral("iconUrl"), avatarUrl(priority.iconFile) }, { QStringLiteral("name"), priority.name },
                { QStringLiteral("id"), number(priority.id) }, { QStringLiteral("statusColor"), priority.color } });
    }
    for (const State::IssueType &type : state.issueTypes) {
        QJsonObject json { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/issuetype/") + number(type.id)) },
            { QStringLiteral("id"), number(type.id) }, { QStringLiteral("description"), type.description },
            { QStringLiteral("iconUrl"), avatarUrl(type.iconFile) }, { QStringLiteral("name"), type.name },
            { QStringLiteral("subtask"), type.subtask } };
        if (m_options.cloud)
            json.insert(QStringLiteral("hierarchyLevel"), type.hierarchyLevel);
        m_types.insert(type.id, json);
    }
    for (const State::Resolution &resolution : state.resolutions) {
        m_resolutions.insert(resolution.id,
            QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/resolution/") + number(resolution.id)) },
                { QStringLiteral("id"), number(resolution.id) }, { QStringLiteral("description"), resolution.description },
                { QStringLiteral("name"), resolution.name } });
    }
    for (const State::Project &project : state.projects) {
        // Without an avatar file the project gets an address made from its id; people, statuses
        // and types fall back to the generic icon inside avatarUrl() instead.
        const QString avatar = project.avatarFile.isEmpty()
            ? url(QStringLiteral("/secure/projectavatar?pid=") + number(project.id))
            : avatarUrl(project.avatarFile);
        m_projects.insert(project.id,
            QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/project/") + number(project.id)) },
                { QStringLiteral("id"), number(project.id) }, { QStringLiteral("key"), project.key },
                { QStringLiteral("name"), project.name }, { QStringLiteral("projectTypeKey"), project.typeKey },
                { QStringLiteral("avatarUrls"),
                    QJsonObject { { QStringLiteral("48x48"), avatar }, { QStringLiteral("32x32"), avatar },
                        { QStringLiteral("24x24"), avatar }, { QStringLiteral("16x16"), avatar } } } });
    }
    // Remembers the key of the first custom field of each special kind; further fields of that
    // kind leave it alone. A kind the site lacks keeps its key empty, which equals no real field
    // key, so the comparisons in screen() and fieldMeta() don't match.
    for (const State::CustomField &field : state.customFields) {
        QString *key = nullptr;
        switch (field.kind) {
        case CustomKind::rank: key = &m_rankKey; break;
        case CustomKind::sprint: key = &m_sprintKey; break;
        case CustomKind::epicLink: key = &m_epicLinkKey; break;
        case CustomKind::epicName: key = &m_epicNameKey; break;
        case CustomKind::epicColor: key = &m_epicColorKey; break;
        case CustomKind::flagged:
            key = &m_flaggedKey;
            // The option that marks an issue as flagged: the field's first option or, if it has
            // none, an id made from the field's own. Field 10003 without options would give
            // 100030.
            m_flaggedOptionId = field.options.isEmpty() ? field.id * 10 : field.options.first().id;
            break;
        default: break;
        }
        if (key && key->isEmpty())
            *key = field.key();
    }
    // Has to run before the names, schemas and screens below, which read the definitions it fills
    // in.
    makeDefinitions();
    // From here on the objects are turned into bytes once. Many issues repeat the same person,
    // status and type, and writeIssue() can copy the bytes in without building and serialising
    // them again.
    for (auto it = m_people.cbegin(); it != m_people.cend(); ++it)
        m_peopleBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    for (auto it = m_statuses.cbegin(); it != m_statuses.cend(); ++it)
        m_statusBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    for (auto it = m_priorities.cbegin(); it != m_priorities.cend(); ++it)
        m_priorityBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    for (auto it = m_types.cbegin(); it != m_types.cend(); ++it)
        m_typeBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    for (auto it = m_resolutions.cbegin(); it != m_resolutions.cend(); ++it)
        m_resolutionBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    for (auto it = m_projects.cbegin(); it != m_projects.cend(); ++it)
        m_projectBytes.insert(it.key(), JsonBytes::bytes(it.value()));
    // component() looks up its lead in m_people, so this has to follow the loop over the people.
    // The tables are keyed by id without the project, so component and version ids have to be
    // unique across projects.
    for (const State::Project &project : state.projects) {
        for (const State::Component &component : project.components)
            m_componentBytes.insert(component.id, JsonBytes::bytes(this->component(component, project)));
        for (const State::Version &version : project.versions)
            m_versionBytes.insert(version.id, JsonBytes::bytes(this->version(version, project)));
    }
    for (const State::LinkType &type : state.linkTypes) {
        m_linkTypeBytes.insert(type.id,
            JsonBytes::bytes(QJsonObject { { QStringLiteral("id"), number(type.id) }, { QStringLiteral("name"), type.name },
                { QStringLiteral("inward"), type.inward }, { QStringLiteral("outward"), type.outward },
                { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/issueLinkType/") + number(type.id)) } }));
    }
    // The value of a flagged field is an array with one option. It is the same for each flagged
    // issue, so one copy serves them; writeCustomValue() writes null for the others.
    m_flaggedBytes = JsonBytes::bytes(QJsonArray { QJsonObject {
        { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(m_flaggedOptionId)) },
        { QStringLiteral("value"), QStringLiteral("Impediment") }, { QStringLiteral("id"), number(m_flaggedOptionId) } } });
    m_namesBytes = JsonBytes::bytes(m_names);
    m_schemaBytes = JsonBytes::bytes(m_schemas);

    // The screens and transitions every issue of a kind shares.
    for (const State::Project &project : state.projects) {
        // What an edit screen shows depends on the project and the type, not on the single issue,
        // so it is worked out per pair here and looked up later. screen() compares against the
        // special field keys, which therefore have to be set by now.
        for (const State::IssueType *type : issueTypes(project)) {
            const QJsonObject fields = screen(project.editFields, project, *type, false);
            m_editScreens.insert({ project.id, type->id }, fields);
            m_editScreenBytes.insert({ project.id, type->id }, JsonBytes::bytes(fields));
        }
    }
    // Collects, for each workflow and each status, the transitions open from there. In the
    // workflow of JiraSiteGenerator, status 1 gets the transitions 21, 31 and 41, but not 11,
    // which leads to status 1 itself.
    for (const State::Workflow &workflow : state.workflows) {
        for (const State::Status &from : state.statuses) {
            QJsonArray plain;
            QJsonArray withFields;
            for (const State::Transition &transition : workflow.transitions) {
                // An empty source list makes a transition global: it is open from any status, even
                // its own target, and isGlobal below tells the client so.
                if (!transition.fromStatusIds.isEmpty() && !transition.fromStatusIds.contains(from.id))
                    continue;
                const State::Status *to = state.status(transition.toStatusId);
                QJsonObject json { { QStringLiteral("id"), number(transition.id) },
                    { QStringLiteral("name"), transition.name }, { QStringLiteral("to"), status(transition.toStatusId) },
                    { QStringLiteral("hasScreen"), transition.hasScreen },
                    { QStringLiteral("isGlobal"), transition.fromStatusIds.isEmpty() },
                    { QStringLiteral("isInitial"), false }, { QStringLiteral("isAvailable"), true },
                    { QStringLiteral("isConditional"), false }, { QStringLiteral("isLooped"), false } };
                // The array takes a copy, so the "fields" added to json further down reach
                // withFields and not this list.
                plain.append(json);
                QJsonObject fields;
                // A move into the "done" category that has a screen asks for a resolution and
                // offers the site's resolutions. Other transitions get an empty "fields" object,
                // so the key is there in either case.
                if (transition.hasScreen && to && to->categoryKey == u"done") {
                    QJsonArray allowed;
                    for (const State::Resolution &resolution : state.resolutions)
                        allowed.append(m_resolutions.value(resolution.id));
                    fields.insert(QStringLiteral("resolution"),
                        QJsonObject { { QStringLiteral("required"), true },
                            { QStringLiteral("schema"),
                                QJsonObject { { QStringLiteral("type"), QStringLiteral("resolution") },
                                    { QStringLiteral("system"), QStringLiteral("resolution") } } },
                            { QStringLiteral("name"), QStringLiteral("Resolution") },
                            { QStringLiteral("key"), QStringLiteral("resolution") },
                            { QStringLiteral("operations"), QJsonArray { QStringLiteral("set") } },
                            { QStringLiteral("allowedValues"), allowed } });
                }
                json.insert(QStringLiteral("fields"), fields);
                withFields.append(json);
            }
            // The plain list comes first in the pair and the one with fields second; transitions()
            // and writeIssue() choose by that order.
            m_transitions.insert({ workflow.name, from.id }, { plain, withFields });
            m_transitionBytes.insert({ workflow.name, from.id }, { JsonBytes::bytes(plain), JsonBytes::bytes(withFields) });
        }
    }
}

// Fills the catalogue that screens, names and schemas draw on: built-in fields first, then the
// site's custom fields, with the order kept in m_definitionOrder. fieldMeta() treats a key without
// an entry as unknown and screen() then drops it, so a new built-in field needs its line here
// before a screen can show it.
void JiraSiteJSON::makeDefinitions()
{
    // Registers one built-in field. The items argument is given for arrays and null otherwise. An
    // empty list of operations means that the field's metadata offers no way to edit it, as for
    // status or created.
    const auto system = [this](const char *key, const char *name, const char *type, const char *items,
                            QStringList operations) {
        QJsonObject schema { { QStringLiteral("type"), QLatin1String(type) },
            { QStringLiteral("system"), QLatin1String(key) } };
        if (items)
            schema.insert(QStringLiteral("items"), QLatin1String(items));
        const QString fieldKey = QLatin1String(key);
        m_definitions.insert(fieldKey, { fieldKey, QLatin1String(name), schema, operations });
        m_definitionOrder.append(fieldKey);
    };
    const QStringList set { QStringLiteral("set") };
    const QStringList many { QStringLiteral("add"), QStringLiteral("set"), QStringLiteral("remove") };
    system("summary", "Summary", "string", nullptr, set);
    system("issuetype", "Issue Type", "issuetype", nullptr, {});
    system("project", "Project", "project", nullptr, set);
    system("status", "Status", "status", nullptr, {});
    system("priority", "Priority", "priority", nullptr, set);
    system("resolution", "Resolution", "resolution", nullptr, set);
    system("assignee", "Assignee", "user", nullptr, set);
    system("reporter", "Reporter", "user", nullptr, set);
    system("creator", "Creator", "user", nullptr, {});
    system("description", "Description", "string", nullptr, set);
    system("environment", "Environment", "string", nullptr, set);
    system("labels", "Labels", "array", "string", many);
    system("components", "Component/s", "array", "component", many);
    system("fixVersions", "Fix Version/s", "array", "version", many);
    system("versions", "Affects Version/s", "array", "version", many);
    system("duedate", "Due Date", "date", nullptr, set);
    system("created", "Created", "datetime", nullptr, {});
    system("updated", "Updated", "datetime", nullptr, {});
    system("resolutiondate", "Resolved", "datetime", nullptr, {});
    system("lastViewed", "Last Viewed", "datetime", nullptr, {});
    system("comment", "Comment", "comments-page", nullptr,
        { QStringLiteral("add"), QStringLiteral("edit"), QStringLiteral("remove") });
    system("attachment", "Attachment", "array", "attachment", {});
    system("worklog", "Log Work", "array", "worklog", { QStringLiteral("add") });
    system("issuelinks", "Linked Issues", "array", "issuelinks", { QStringLiteral("add") });
    system("subtasks", "Sub-Tasks", "array", "issuelinks", {});
    system("parent", "Parent", "issuelink", nullptr, set);
    system("timetracking", "Time tracking", "timetracking", nullptr, { QStringLiteral("set"), QStringLiteral("edit") });
    system("timeoriginalestimate", "Original Estimate", "number", nullptr, {});
    system("timeestimate", "Remaining Estimate", "number", nullptr, {});
    system("timespent", "Time Spent", "number", nullptr, {});
    system("workratio", "Work Ratio", "number", nullptr, {});
    system("votes", "Votes", "votes", nullptr, {});
    system("watches", "Watchers", "watches", nullptr, {});
    system("progress", "Progress", "progress", nullptr, {});
    for (const State::CustomField &field : m_state.customFields) {
        m_definitions.insert(field.key(), { field.key(), field.name, customSchema(field), customOperations(field.kind) });
        m_definitionOrder.append(field.key());
    }
    // std::as_const keeps the loop from detaching the Qt list. The two maps filled here become the
    // answers to the "names" and "schema" expansions.
    for (const QString &key : std::as_const(m_definitionOrder)) {
        const FieldDefinition &definition = m_definitions[key];
        m_names.insert(key, definition.name);
        m_schemas.insert(key, definition.schema);
    }
}

// MARK: - Values

QString JiraSiteJSON::dateTime(const QDateTime &value, const QTimeZone &zone)
{
    // An invalid date gives a null string, not JSON null; a caller that needs null tests the date
    // itself, as optionalDate does in writeIssue().
    if (!value.isValid())
        return {};
    // Written by hand: a page of issues writes thousands of dates. The zone's offset is kept
    // per hour, the step in which zones change their offsets.
    const qint64 msecs = value.toMSecsSinceEpoch();
    // Rounds down before 1970 as well, where plain division would round towards zero: -1 ms
    // belongs to hour -1, not to hour 0. The days below are found the same way, which keeps ofDay
    // between 0 and 86399999.
    const qint64 hour = msecs >= 0 ? msecs / 3600000 : (msecs - 3599999) / 3600000;
    struct Offset
    {
        qint64 hour = std::numeric_limits<qint64>::min();
        QByteArray zone;
        int seconds = 0;
    };
    // Each thread has its own table, so no lock is needed. The hour picks the slot, and the cast
    // to unsigned keeps the index in range for negative hours. Hours 64 apart share a slot, so the
    // stored hour and zone are compared and the slot is refilled when either differs. A fresh slot
    // holds the smallest possible hour, which no date reaches.
    thread_local Offset offsets[64];
    Offset &cached = offsets[quint64(hour) % 64];
    const QByteArray zoneId = zone.id();
    if (cached.hour != hour || cached.zone != zoneId) {
        cached.hour = hour;
        cached.zone = zoneId;
        cached.seconds = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(hour * 3600000, QTimeZone::utc()));
    }
    const int offset = cached.seconds;
    const qint64 local = msecs + qint64(offset) * 1000;
    const qint64 days = local >= 0 ? local / 86400000 : (local - 86399999) / 86400000;
    const qint64 ofDay = local - days * 86400000;
    int year = 0, month = 0, day = 0;
    // 2440588 is the Julian day of 1 January 1970, so days == 0 gives that date.
    QDate::fromJulianDay(2440588 + days).getDate(&year, &month, &day);
    // The sign is printed on its own, so the minutes are taken without it: an offset of 19800
    // seconds is 330 minutes and prints as +0530, and -19800 prints as -0530.
    const int minutes = std::abs(offset) / 60;
    char text[48];
    // Time zero in a zone two hours ahead comes out as 1970-01-01T02:00:00.000+0200: local time
    // first, then the offset without a colon. With a four-digit year that is 28 characters, and
    // snprintf can't write past the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d%02d", year, month, day,
        int(ofDay / 3600000), int(ofDay / 60000 % 60), int(ofDay / 1000 % 60), int(ofDay % 1000), offset < 0 ? '-' : '+',
        minutes / 60, minutes % 60);
    return QString::fromLatin1(text);
}

// A calendar day without time or zone, such as 2026-12-13; an invalid date gives a null string.
QString JiraSiteJSON::date(const QDate &value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

// Writes a span of working time, with a week of five days and a day of eight hours. 203400 seconds
// are 3390 minutes: one week takes 2400, two days take 960 and 30 remain, so the text is "1w 2d
// 30m". Units that come to zero are left out, and seconds short of a full minute are dropped.
QString JiraSiteJSON::duration(qint64 seconds)
{
    if (seconds <= 0)
        return QStringLiteral("0m");
    QStringList parts;
    const qint64 minutesTotal = seconds / 60;
    const qint64 weeks = minutesTotal / (5 * 8 * 60);
    const qint64 days = minutesTotal / (8 * 60) % 5;
    const qint64 hours = minutesTotal / 60 % 8;
    const qint64 minutes = minutesTotal % 60;
    if (weeks)
        parts.append(QStringLiteral("%1w").arg(weeks));
    if (days)
        parts.append(QStringLiteral("%1d").arg(days));
    if (hours)
        parts.append(QStringLiteral("%1h").arg(hours));
    // A span of less than a minute has no parts up to here and still gets "0m" instead of an empty
    // text.
    if (minutes || parts.isEmpty())
        parts.append(QStringLiteral("%1m").arg(minutes));
    return parts.join(u' ');
}

// Passes no resolver, so the renderer is told nothing of an issue's attachments or the site's
// people. The overload below does that.
QString JiraSiteJSON::renderedHTML(const QString &markup)
{
    return JiraSiteMarkup::html(markup);
}

// Renders markup in the context of one issue. The renderer calls back for what the text alone
// can't tell: where an attachment lies, who a person is and whether an issue key exists. The
// callbacks hold this object and the issue by pointer or reference, so the resolver may be used
// only while both are alive, as in the call at the end.
QString JiraSiteJSON::renderedHTML(const State::Issue &issue, const QString &markup) const
{
    if (markup.isEmpty())
        return {};
    JiraSiteMarkup::Resolver resolver;
    resolver.baseUrl = m_options.baseUrl;
    resolver.attachment = [&](const QString &fileName) -> std::optional<JiraSiteMarkup::Resolver::File> {
        // The newest attachment of that name, as a site shows it.
        for (auto attachment = issue.attachments.crbegin(); attachment != issue.attachments.crend(); ++attachment) {
            if (attachment->filename != fileName)
                continue;
            // The addresses are built as in writeAttachment(), so a picture in the text and its
            // entry in the attachment list lead to the same place. The encoded name is added after
            // arg(), because its percent signs could otherwise be taken for markers.
            const QString name = QString::fromLatin1(QUrl::toPercentEncoding(attachment->filename));
            return JiraSiteMarkup::Resolver::File { attachment->id,
                url(QStringLiteral("/secure/attachment/%1/").arg(attachment->id) + name),
                attachment->hasThumbnail() ? url(QStringLiteral("/secure/thumbnail/%1/_thumb_%1.png").arg(attachment->id)) : QString() };
        }
        return std::nullopt;
    };
    // However the markup named the person, the link carries the account id on the cloud and the
    // key on the server, each under its own query parameter. An unknown person is reported as
    // nullopt.
    resolver.person = [this](const QString &nameOrAccountId) -> std::optional<JiraSiteMarkup::Resolver::Person> {
        const State::Person *person = m_state.personNamed(nameOrAccountId);
        if (!person)
            return std::nullopt;
        const QString id = m_options.cloud ? person->accountId : person->key;
        const QString query = m_options.cloud ? QStringLiteral("?accountId=") : QStringLiteral("?name=");
        return JiraSiteMarkup::Resolver::Person { url(QStringLiteral("/secure/ViewProfile.jspa") + query)
                + QString::fromLatin1(QUrl::toPercentEncoding(id)),
            person->displayName, id };
    };
    resolver.issueExists = [this](const QString &key) { return m_state.issue(key) != nullptr; };
    return JiraSiteMarkup::html(markup, resolver);
}

// Takes three kinds of input: an empty name gives the generic icon, a full web address passes
// through unchanged, and anything else counts as a file name and becomes a percent-encoded path
// under /images/. Icons of types, statuses and priorities go through here as well as avatars.
QString JiraSiteJSON::avatarUrl(const QString &file) const
{
    if (file.isEmpty())
        return url(QStringLiteral("/images/icons/generic.png"));
    if (file.startsWith(u"http://") || file.startsWith(u"https://"))
        return file;
    // Avatars, icons and other images of the resource folder, by their file name.
    return url(QStringLiteral("/images/") + QString::fromLatin1(QUrl::toPercentEncoding(file)));
}

// Also the stem for the self addresses of an issue's comments, work logs, votes and watchers,
// which append their own part.
QString JiraSiteJSON::issueSelf(qint64 id) const
{
    return url(QStringLiteral("/rest/api/2/issue/") + number(id));
}

// MARK: - People and configuration

QJsonValue JiraSiteJSON::person(const QString &key) const
{
    // A key without an entry, such as that of an unset lead, gives JSON null and not an empty
    // object, so callers can insert the result as it is.
    const auto found = m_people.constFind(key);
    return found == m_people.cend() ? QJsonValue() : QJsonValue(*found);
}

// Extends a copy of the cached person, so m_people stays as it was. For an unknown key the
// personal fields are missing, but locale, an empty group list and the roles are still there.
QJsonObject JiraSiteJSON::myself(const QString &key) const
{
    QJsonObject json = person(key).toObject();
    const State::Person *who = m_state.person(key);
    QJsonArray groups;
    for (const QString &group : who ? who->groups : QStringList())
        groups.append(QJsonObject { { QStringLiteral("name"), group } });
    json.insert(QStringLiteral("locale"), QStringLiteral("en_GB"));
    json.insert(QStringLiteral("groups"), QJsonObject { { QStringLiteral("size"), groups.size() },
                                              { QStringLiteral("items"), groups } });
    json.insert(QStringLiteral("applicationRoles"),
        QJsonObject { { QStringLiteral("size"), 1 }, { QStringLiteral("items"), QJsonArray() } });
    json.insert(QStringLiteral("expand"), QStringLiteral("groups,applicationRoles"));
    return json;
}

// Falls back twice: a category key the state doesn't know becomes its "undefined" category, and if
// that is missing too, the object is empty.
QJsonObject JiraSiteJSON::statusCategory(const QString &key) const
{
    const State::StatusCategory *category = m_state.statusCategory(key);
    if (!category)
        category = m_state.statusCategory(QStringLiteral("undefined"));
    if (!category)
        return {};
    return QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/statuscategory/") + number(category->id)) },
        { QStringLiteral("id"), category->id }, { QStringLiteral("key"), category->key },
        { QStringLiteral("colorName"), category->colorName }, { QStringLiteral("name"), category->name } };
}

QJsonObject JiraSiteJSON::status(qint64 id) const
{
    return m_statuses.value(id);
}

// Gives null for an id without a priority, whereas status() and issueType() give an empty object.
QJsonValue JiraSiteJSON::priority(qint64 id) const
{
    const auto found = m_priorities.constFind(id);
    return found == m_priorities.cend() ? QJsonValue() : QJsonValue(*found);
}

QJsonObject JiraSiteJSON::issueType(qint64 id) const
{
    return m_types.value(id);
}

QJsonValue JiraSiteJSON::resolution(qint64 id) const
{
    const auto found = m_resolutions.constFind(id);
    return found == m_resolutions.cend() ? QJsonValue() : QJsonValue(*found);
}

QJsonObject JiraSiteJSON::project(qint64 id) const
{
    return m_projects.value(id);
}

// Starts from the short form cached by the constructor and adds the details to a copy. Components
// and versions are built anew from the project passed in, not taken from the prepared bytes.
QJsonObject JiraSiteJSON::projectDetails(const State::Project &project) const
{
    QJsonObject json = this->project(project.id);
    json.insert(QStringLiteral("expand"), QStringLiteral("description,lead,issueTypes,url,projectKeys"));
    json.insert(QStringLiteral("description"), project.description);
    json.insert(QStringLiteral("lead"), person(project.leadKey));
    json.insert(QStringLiteral("simplified"), false);
    json.insert(QStringLiteral("style"), QStringLiteral("classic"));
    json.insert(QStringLiteral("isPrivate"), false);
    QJsonArray types;
    for (const State::IssueType *type : issueTypes(project))
        types.append(issueType(type->id));
    json.insert(QStringLiteral("issueTypes"), types);
    QJsonArray components;
    for (const State::Component &component : project.components)
        components.append(this->component(component, project));
    json.insert(QStringLiteral("components"), components);
    QJsonArray versions;
    for (const State::Version &version : project.versions)
        versions.append(this->version(version, project));
    json.insert(QStringLiteral("versions"), versions);
    return json;
}

QJsonObject JiraSiteJSON::component(const State::Component &component, const State::Project &project) const
{
    QJsonObject json { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/component/") + number(component.id)) },
        { QStringLiteral("id"), number(component.id) }, { QStringLiteral("name"), component.name },
        { QStringLiteral("description"), component.description }, { QStringLiteral("project"), project.key },
        { QStringLiteral("projectId"), project.id } };
    // The key is left out when no lead is set, instead of being written as null.
    if (!component.leadKey.isEmpty())
        json.insert(QStringLiteral("lead"), person(component.leadKey));
    return json;
}

QJsonObject JiraSiteJSON::version(const State::Version &version, const State::Project &project) const
{
    QJsonObject json { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/version/") + number(version.id)) },
        { QStringLiteral("id"), number(version.id) }, { QStringLiteral("name"), version.name },
        { QStringLiteral("description"), version.description }, { QStringLiteral("archived"), version.archived },
        { QStringLiteral("released"), version.released }, { QStringLiteral("projectId"), project.id } };
    // Dates that aren't set leave no key behind, so a client has to test for its presence.
    if (version.startDate.isValid())
        json.insert(QStringLiteral("startDate"), date(version.startDate));
    if (version.releaseDate.isValid())
        json.insert(QStringLiteral("releaseDate"), date(version.releaseDate));
    return json;
}

QJsonObject JiraSiteJSON::serverInfo(const QDateTime &now) const
{
    QJsonArray numbers;
    const QString version = m_options.cloud ? QStringLiteral("1001.0.0-SNAPSHOT") : m_state.serverVersion;
    // The suffix after the dash is cut off first, so that each part is a plain number for toInt():
    // "1001.0.0-SNAPSHOT" gives 1001, 0 and 0.
    for (const QString &part : version.section(u'-', 0, 0).split(u'.'))
        numbers.append(part.toInt());
    return QJsonObject { { QStringLiteral("baseUrl"), m_options.baseUrl }, { QStringLiteral("version"), version },
        { QStringLiteral("versionNumbers"), numbers },
        { QStringLiteral("deploymentType"), m_options.cloud ? QStringLiteral("Cloud") : QStringLiteral("Server") },
        { QStringLiteral("buildNumber"), m_options.cloud ? 100210 : 912000 },
        { QStringLiteral("serverTime"), dateTime(now) }, { QStringLiteral("scmInfo"), QStringLiteral("0") },
        { QStringLiteral("serverTitle"), m_state.title } };
}

QJsonArray JiraSiteJSON::statuses() const
{
    QJsonArray list;
    for (const State::Status &status : m_state.statuses)
        list.append(this->status(status.id));
    return list;
}

// Gathers the initial status and the targets of the transitions, then lists them in the site's
// order of statuses. A project names one workflow, so its issue types share the same list. If that
// workflow isn't found, the types still appear, with empty lists.
QJsonArray JiraSiteJSON::projectStatuses(const State::Project &project) const
{
    // Every status the project's workflow reaches, for each of its issue types.
    QList<qint64> ids;
    if (const State::Workflow *workflow = m_state.workflow(project.workflowName)) {
        if (workflow->initialStatusId)
            ids.append(workflow->initialStatusId);
        for (const State::Transition &transition : workflow->transitions) {
            if (!ids.contains(transition.toStatusId))
                ids.append(transition.toStatusId);
        }
    }
    QJsonArray statuses;
    for (const State::Status &status : m_state.statuses) {
        if (ids.contains(status.id))
            statuses.append(this->status(status.id));
    }
    QJsonArray list;
    for (const State::IssueType *type : issueTypes(project)) {
        list.append(QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/issuetype/") + number(type->id)) },
            { QStringLiteral("id"), number(type->id) }, { QStringLiteral("name"), type->name },
            { QStringLiteral("subtask"), type->subtask }, { QStringLiteral("statuses"), statuses } });
    }
    return list;
}

// With a project, a permission is held if the project's set contains it. With null the site as a
// whole is meant: project permissions then count as held, and global ones as not held, apart from
// USER_PICKER.
QJsonObject JiraSiteJSON::permissions(const State::Project *project) const
{
    QJsonObject permissions;
    const QStringList keys = State::permissionKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys[i];
        // Makes a readable name from the key: BULK_CHANGE becomes "Bulk change".
        QString name = key.toLower().replace(u'_', u' ');
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        const bool global = key == u"ADMINISTER" || key == u"SYSTEM_ADMIN" || key == u"CREATE_PROJECT"
            || key == u"USER_PICKER" || key == u"CREATE_SHARED_OBJECTS" || key == u"BULK_CHANGE"
            || key == u"MANAGE_GROUP_FILTER_SUBSCRIPTIONS";
        const bool held = project ? project->permissions.contains(key) : !global || key == u"USER_PICKER";
        // The id is the key's position plus 10, so reordering permissionKeys() changes the ids
        // that clients see.
        permissions.insert(key,
            QJsonObject { { QStringLiteral("id"), number(10 + i) }, { QStringLiteral("key"), key },
                { QStringLiteral("name"), name },
                { QStringLiteral("type"), global ? QStringLiteral("GLOBAL") : QStringLiteral("PROJECT") },
                { QStringLiteral("description"), QString() }, { QStringLiteral("havePermission"), held } });
    }
    return QJsonObject { { QStringLiteral("permissions"), permissions } };
}

// The types a project offers, in the project's own order. Ids without a type in the site are
// skipped, while an empty id list stands for all of the site's types. The pointers lead into
// m_state and hold only as long as its list of types isn't changed.
QList<const State::IssueType *> JiraSiteJSON::issueTypes(const State::Project &project) const
{
    QList<const State::IssueType *> types;
    for (qint64 id : project.issueTypeIds) {
        if (const State::IssueType *type = m_state.issueType(id))
            types.append(type);
    }
    if (project.issueTypeIds.isEmpty()) {
        for (const State::IssueType &type : m_state.issueTypes)
            types.append(&type);
    }
    return types;
}

// MARK: - Issues

QString JiraSiteJSON::sprintText(const State::Sprint &sprint) const
{
    // This is the printed form of a Java object that Jira's sprint field is known for, in which a
    // date that isn't set reads <null>.
    const auto when = [this](const QDateTime &date) { return date.isValid() ? dateTime(date) : QStringLiteral("<null>"); };
    // The number after the @ is derived from the id, so a sprint's text is the same each time: id
    // 1 gives 7919, which is 1eef in hexadecimal. A sprint without a sequence number uses its id.
    // The goal is the tenth marker and is filled in by a second call.
    return QStringLiteral("com.atlassian.greenhopper.service.sprint.Sprint@%1[id=%2,rapidViewId=%3,state=%4,name=%5,"
                          "startDate=%6,endDate=%7,completeDate=%8,sequence=%9,goal=%10]")
        .arg(QString::number(sprint.id * 7919 % 65536, 16), number(sprint.id), number(sprint.boardId),
            sprint.state.toUpper(), sprint.name, when(sprint.startDate), when(sprint.endDate),
            when(sprint.completeDate), number(sprint.sequence ? sprint.sequence : sprint.id))
        .arg(sprint.goal);
}

namespace {

// Turns streamed bytes back into an object. Bytes that don't hold a JSON object give an empty one
// without any error.
QJsonObject parsedObject(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

} // namespace

// Writes the short form in which an issue appears inside another: as the other end of a link, a
// sub-task or a parent. An id without prepared bytes hands an empty array to raw(), and since the
// key is already out, raw() has to make a value of it for the JSON to stay valid.
void JiraSiteJSON::writeLightIssue(JsonBytes &out, const State::Issue &issue) const
{
    out.beginObject();
    out.key(QLatin1String("id")).value(number(issue.id));
    out.key(QLatin1String("key")).value(issue.key);
    out.key(QLatin1String("self")).value(issueSelf(issue.id));
    out.key(QLatin1String("fields")).beginObject();
    out.key(QLatin1String("summary")).value(issue.summary);
    out.key(QLatin1String("status")).raw(m_statusBytes.value(issue.statusId));
    out.key(QLatin1String("priority")).raw(m_priorityBytes.value(issue.priorityId));
    out.key(QLatin1String("issuetype")).raw(m_typeBytes.value(issue.typeId));
    out.endObject();
    out.endObject();
}

// Takes the detour through the bytes so that the fields are defined in one place. comment(),
// worklog(), attachment() and issue() work the same way.
QJsonObject JiraSiteJSON::lightIssue(const State::Issue &issue) const
{
    QByteArray bytes;
    JsonBytes out(bytes);
    writeLightIssue(out, issue);
    return parsedObject(bytes);
}

// Writes a comment with its markup or, when rendered, with the body as HTML, for which the issue
// supplies the attachments. Missing details of an update fall back to the creation: no update
// author means the author, and no update time means the created time.
void JiraSiteJSON::writeComment(JsonBytes &out, const State::Issue &issue, const State::Comment &comment, bool rendered) const
{
    out.beginObject();
    out.key(QLatin1String("self")).value(issueSelf(issue.id) + QStringLiteral("/comment/") + number(comment.id));
    out.key(QLatin1String("id")).value(number(comment.id));
    out.key(QLatin1String("author")).raw(m_peopleBytes.value(comment.authorKey));
    out.key(QLatin1String("body")).value(rendered ? renderedHTML(issue, comment.body) : comment.body);
    out.key(QLatin1String("updateAuthor"))
        .raw(m_peopleBytes.value(comment.updateAuthorKey.isEmpty() ? comment.authorKey : comment.updateAuthorKey));
    out.key(QLatin1String("created")).value(dateTime(comment.created));
    out.key(QLatin1String("updated")).value(dateTime(comment.updated.isValid() ? comment.updated : comment.created));
    if (m_options.cloud)
        out.key(QLatin1String("jsdPublic")).value(true);
    out.endObject();
}

QJsonObject JiraSiteJSON::comment(const State::Issue &issue, const State::Comment &comment, bool rendered) const
{
    QByteArray bytes;
    JsonBytes out(bytes);
    writeComment(out, issue, comment, rendered);
    return parsedObject(bytes);
}

// A work log stores one person, who is written as both author and updateAuthor. The time goes out
// twice, as text from duration() and in seconds: 7200 also reads "2h".
void JiraSiteJSON::writeWorklog(JsonBytes &out, const State::Issue &issue, const State::Worklog &worklog) const
{
    out.beginObject();
    out.key(QLatin1String("self")).value(issueSelf(issue.id) + QStringLiteral("/worklog/") + number(worklog.id));
    out.key(QLatin1String("author")).raw(m_peopleBytes.value(worklog.authorKey));
    out.key(QLatin1String("updateAuthor")).raw(m_peopleBytes.value(worklog.authorKey));
    out.key(QLatin1String("comment")).value(worklog.comment);
    out.key(QLatin1String("created")).value(dateTime(worklog.created));
    out.key(QLatin1String("updated")).value(dateTime(worklog.updated.isValid() ? worklog.updated : worklog.created));
    out.key(QLatin1String("started")).value(dateTime(worklog.started));
    out.key(QLatin1String("timeSpent")).value(duration(worklog.seconds));
    out.key(QLatin1String("timeSpentSeconds")).value(worklog.seconds);
    out.key(QLatin1String("id")).value(number(worklog.id));
    out.key(QLatin1String("issueId")).value(number(issue.id));
    out.endObject();
}

QJsonObject JiraSiteJSON::worklog(const State::Issue &issue, const State::Worklog &worklog) const
{
    QByteArray bytes;
    JsonBytes out(bytes);
    writeWorklog(out, issue, worklog);
    return parsedObject(bytes);
}

// Needs no issue, because the addresses are built from the attachment's own id and name. The
// thumbnail key is there just for files that have a thumbnail.
void JiraSiteJSON::writeAttachment(JsonBytes &out, const State::Attachment &attachment) const
{
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(attachment.filename));
    out.beginObject();
    out.key(QLatin1String("self")).value(url(QStringLiteral("/rest/api/2/attachment/") + number(attachment.id)));
    out.key(QLatin1String("id")).value(number(attachment.id));
    out.key(QLatin1String("filename")).value(attachment.filename);
    out.key(QLatin1String("author")).raw(m_peopleBytes.value(attachment.authorKey));
    out.key(QLatin1String("created")).value(dateTime(attachment.created));
    out.key(QLatin1String("size")).value(attachment.size);
    out.key(QLatin1String("mimeType")).value(attachment.mimeType);
    out.key(QLatin1String("content")).value(url(QStringLiteral("/secure/attachment/%1/").arg(attachment.id) + name));
    if (attachment.hasThumbnail())
        out.key(QLatin1String("thumbnail")).value(url(QStringLiteral("/secure/thumbnail/%1/_thumb_%1.png").arg(attachment.id)));
    out.endObject();
}

QJsonObject JiraSiteJSON::attachment(const State::Attachment &attachment) const
{
    QByteArray bytes;
    JsonBytes out(bytes);
    writeAttachment(out, attachment);
    return parsedObject(bytes);
}

// Picks the list the constructor prepared for the issue's workflow and current status. Without a
// workflow, or with a status the table doesn't know, the list is empty.
QJsonArray JiraSiteJSON::transitions(const State::Issue &issue, bool withFields) const
{
    const State::Workflow *workflow = m_state.workflow(issue);
    if (!workflow)
        return {};
    const auto found = m_transitions.constFind({ workflow->name, issue.statusId });
    if (found == m_transitions.cend())
        return {};
    return withFields ? found->second : found->first;
}

// Gives the sprint's text as a JSON string, cached by sprint id. The mutex isn't held while the
// text is built, so two threads may build the same one; the second insert then replaces equal
// bytes. Once an id is cached its text is returned as it is, so a later change of the sprint's
// name or state doesn't show through here.
QByteArray JiraSiteJSON::sprintBytes(const State::Sprint &sprint) const
{
    {
        // The block ends this lock before the text is built. Were it still held at the second lock
        // below, a plain QMutex would block its own thread.
        QMutexLocker lock(&m_sprintMutex);
        const auto found = m_sprintBytes.constFind(sprint.id);
        if (found != m_sprintBytes.cend())
            return *found;
    }
    QByteArray bytes;
    JsonBytes::appendString(bytes, sprintText(sprint));
    QMutexLocker lock(&m_sprintMutex);
    m_sprintBytes.insert(sprint.id, bytes);
    return bytes;
}

// Writes exactly one value on each path, null if there is nothing to show, because writeIssue()
// has already written the key. Rank, sprint, epic and flag come from members of the issue; the
// other kinds are looked up in customValues by field id.
void JiraSiteJSON::writeCustomValue(JsonBytes &out, const State::CustomField &field, const State::Issue &issue) const
{
    switch (field.kind) {
    case CustomKind::rank:
        // The issue stores its rank without the "0|" that clients see in front of it, so code
        // comparing the two has to allow for the prefix.
        if (issue.rank.isEmpty())
            out.null();
        else
            out.value(QStringLiteral("0|") + issue.rank);
        return;
    case CustomKind::sprint: {
        if (issue.sprintIds.isEmpty()) {
            out.null();
            return;
        }
        out.beginArray();
        // Ids without a sprint in the state are skipped, so the array can be shorter than
        // sprintIds or even empty.
        for (qint64 id : issue.sprintIds) {
            if (const State::Sprint *sprint = m_state.sprint(id))
                out.raw(sprintBytes(*sprint));
        }
        out.endArray();
        return;
    }
    // The issue stores the epic's id, but clients get its key. An id that leads nowhere is written
    // as null, like no epic at all.
    case CustomKind::epicLink: {
        const State::Issue *epic = issue.epicId ? m_state.issue(issue.epicId) : nullptr;
        if (epic)
            out.value(epic->key);
        else
            out.null();
        return;
    }
    case CustomKind::epicName:
        out.optional(issue.epicName);
        return;
    case CustomKind::epicColor:
        out.optional(issue.epicColor);
        return;
    case CustomKind::flagged:
        if (issue.flagged)
            out.raw(m_flaggedBytes);
        else
            out.null();
        return;
    case CustomKind::user:
    // People are stored by key, one as a string or several as an array, and go out as full person
    // objects. The stored value decides between the two shapes, not the kind of the field.
    case CustomKind::multiUser: {
        const QJsonValue value = issue.customValues.value(field.id, QJsonValue());
        if (value.isString()) {
            out.raw(m_peopleBytes.value(value.toString()));
        } else if (value.isArray()) {
            out.beginArray();
            for (const QJsonValue &key : value.toArray())
                out.raw(m_peopleBytes.value(key.toString()));
            out.endArray();
        } else {
            out.null();
        }
        return;
    }
    // Numbers and strings go straight to the writer. Anything else, such as an option or a list,
    // is serialised as stored, so customValues has to hold it in the shape the client is to
    // receive.
    default: {
        const QJsonValue value = issue.customValues.value(field.id, QJsonValue());
        if (value.isNull() || value.isUndefined())
            out.null();
        else if (value.isDouble())
            out.value(value.toDouble());
        else if (value.isString())
            out.value(value.toString());
        else
            out.raw(JsonBytes::bytes(value));
        return;
    }
    }
}

// Gives an issue as text without building a QJsonObject. Reserving 16 KB spares the array from
// growing step by step up to that size; a longer issue still grows it.
QByteArray JiraSiteJSON::issueBytes(const State::Issue &issue, const IssueOptions &options) const
{
    QByteArray bytes;
    bytes.reserve(16 * 1024);
    JsonBytes out(bytes);
    writeIssue(out, issue, options);
    return bytes;
}

QJsonObject JiraSiteJSON::issue(const State::Issue &issue, const IssueOptions &options) const
{
    return parsedObject(issueBytes(issue, options));
}

// Streams an issue in the order in which the fields stand here. Inside "fields" the selection
// decides about each key; the expansions after it follow their own flags. The order of begin and
// end calls has to balance on each path, since what has been written to the stream isn't taken
// back.
void JiraSiteJSON::writeIssue(JsonBytes &out, const State::Issue &issue, const IssueOptions &options) const
{
    const FieldSelection &wanted = options.fields;
    const State::Project *project = m_state.project(issue.projectId);
    // Tells whether a field is wanted and, if so, writes its key at once. A true result must
    // therefore be followed by exactly one value, and any other condition has to be tested before
    // the call.
    const auto field = [&](const char *key) -> bool {
        if (!wanted.wants(QLatin1String(key)))
            return false;
        out.key(QLatin1String(key));
        return true;
    };
    const auto optionalDate = [&](const QDateTime &date) {
        if (date.isValid())
            out.value(dateTime(date));
        else
            out.null();
    };
    const auto ready = [&](const QByteArray &bytes) { out.raw(bytes); };

    out.beginObject();
    out.key(QLatin1String("expand"))
        .value(QLatin1String("renderedFields,names,schema,operations,editmeta,changelog,versionedRepresentations"));
    out.key(QLatin1String("id")).value(number(issue.id));
    out.key(QLatin1String("self")).value(issueSelf(issue.id));
    out.key(QLatin1String("key")).value(issue.key);
    out.key(QLatin1String("fields")).beginObject();
    if (field("summary"))
        out.value(issue.summary);
    if (field("issuetype"))
        ready(m_typeBytes.value(issue.typeId));
    if (field("status"))
        ready(m_statusBytes.value(issue.statusId));
    if (field("priority"))
        ready(m_priorityBytes.value(issue.priorityId));
    // A person who isn't set, such as the assignee of an unassigned issue, has no entry in the
    // table and reaches raw() as empty bytes. A resolution id without an entry takes the same path
    // further down.
    if (field("assignee"))
        ready(m_peopleBytes.value(issue.assigneeKey));
    if (field("reporter"))
        ready(m_peopleBytes.value(issue.reporterKey));
    if (field("creator"))
        ready(m_peopleBytes.value(issue.creatorKey));
    if (field("project"))
        ready(m_projectBytes.value(issue.projectId));
    if (field("labels")) {
        out.beginArray();
        for (const QString &label : issue.labels)
            out.value(label);
        out.endArray();
    }
    if (field("created"))
        optionalDate(issue.created);
    if (field("updated"))
        optionalDate(issue.updated);
    if (field("lastViewed"))
        optionalDate(issue.lastViewed);
    if (field("duedate")) {
        if (issue.dueDate.isValid())
            out.value(date(issue.dueDate));
        else
            out.null();
    }
    if (field("resolution"))
        ready(m_resolutionBytes.value(issue.resolutionId));
    if (field("resolutiondate"))
        optionalDate(issue.resolutionDate);
    if (field("description"))
        out.optional(issue.description);
    if (field("environment"))
        out.optional(issue.environment);
    // The comments go out as a single page: maxResults and total are both their number, and
    // startAt is 0.
    if (field("comment")) {
        out.beginObject().key(QLatin1String("comments")).beginArray();
        for (const State::Comment &comment : issue.comments)
            writeComment(out, issue, comment, false);
        out.endArray();
        out.key(QLatin1String("maxResults")).value(qint64(issue.comments.size()));
        out.key(QLatin1String("total")).value(qint64(issue.comments.size()));
        out.key(QLatin1String("startAt")).value(0);
        out.endObject();
    }
    if (field("attachment")) {
        out.beginArray();
        for (const State::Attachment &attachment : issue.attachments)
            writeAttachment(out, attachment);
        out.endArray();
    }
    if (field("worklog")) {
        out.beginObject();
        out.key(QLatin1String("startAt")).value(0);
        out.key(QLatin1String("maxResults")).value(20);
        out.key(QLatin1String("total")).value(qint64(issue.worklogs.size()));
        out.key(QLatin1String("worklogs")).beginArray();
        for (const State::Worklog &worklog : issue.worklogs)
            writeWorklog(out, issue, worklog);
        out.endArray();
        out.endObject();
    }
    if (field("issuelinks")) {
        out.beginArray();
        for (const State::Link *link : m_state.linksOf(issue.id)) {
            // The link is seen from this issue: if it stands on the inward side, the other end is
            // the outwardIssue, and the reverse. With 10001 as the inward and 10002 as the outward
            // issue, 10001 shows outwardIssue 10002 and 10002 shows inwardIssue 10001.
            const bool outward = link->inwardIssueId == issue.id;
            const State::Issue *other = m_state.issue(outward ? link->outwardIssueId : link->inwardIssueId);
            const auto type = m_linkTypeBytes.constFind(link->typeId);
            // Tested before the object is begun, so a link to a missing issue or of an unknown
            // type leaves no half-written entry.
            if (!other || type == m_linkTypeBytes.cend())
                continue;
            out.beginObject();
            out.key(QLatin1String("id")).value(number(link->id));
            out.key(QLatin1String("self")).value(url(QStringLiteral("/rest/api/2/issueLink/") + number(link->id)));
            out.key(QLatin1String("type")).raw(*type);
            out.key(outward ? QLatin1String("outwardIssue") : QLatin1String("inwardIssue"));
            writeLightIssue(out, *other);
            out.endObject();
        }
        out.endArray();
    }
    if (field("subtasks")) {
        out.beginArray();
        for (qint64 id : m_state.subtaskIds(issue.id)) {
            if (const State::Issue *subtask = m_state.issue(id))
                writeLightIssue(out, *subtask);
        }
        out.endArray();
    }
    // Only a sub-task's parent: the import takes "parent" for one, so an issue's epic is
    // named by the epic link alone (today's cloud sites also name it as the parent).
    if (issue.parentId) {
        // field() stands last in the condition because it writes the key; if the parent isn't
        // found, the key must not appear.
        if (const State::Issue *parent = m_state.issue(issue.parentId); parent && field("parent"))
            writeLightIssue(out, *parent);
    }
    // Worked out once and shared by the tracking block, the plain numbers, the progress and the
    // work ratio below.
    const qint64 spent = issue.timeSpentSeconds();
    const auto seconds = [&](const std::optional<qint64> &value) {
        if (value)
            out.value(*value);
        else
            out.null();
    };
    // A figure that isn't set is left out here, so the object may be empty, while the plain fields
    // below write null for it. An estimate of zero counts as set, but zero time spent does not.
    if (field("timetracking")) {
        out.beginObject();
        if (issue.originalEstimateSeconds) {
            out.key(QLatin1String("originalEstimate")).value(duration(*issue.originalEstimateSeconds));
            out.key(QLatin1String("originalEstimateSeconds")).value(*issue.originalEstimateSeconds);
        }
        if (issue.remainingEstimateSeconds) {
            out.key(QLatin1String("remainingEstimate")).value(duration(*issue.remainingEstimateSeconds));
            out.key(QLatin1String("remainingEstimateSeconds")).value(*issue.remainingEstimateSeconds);
        }
        if (spent) {
            out.key(QLatin1String("timeSpent")).value(duration(spent));
            out.key(QLatin1String("timeSpentSeconds")).value(spent);
        }
        out.endObject();
    }
    if (field("timeoriginalestimate"))
        seconds(issue.originalEstimateSeconds);
    if (field("timeestimate"))
        seconds(issue.remainingEstimateSeconds);
    if (field("timespent"))
        seconds(spent ? std::optional<qint64>(spent) : std::nullopt);
    // The aggregate fields repeat the issue's own figures; the time of its sub-tasks isn't added.
    if (field("aggregatetimeoriginalestimate"))
        seconds(issue.originalEstimateSeconds);
    if (field("aggregatetimeestimate"))
        seconds(issue.remainingEstimateSeconds);
    if (field("aggregatetimespent"))
        seconds(spent ? std::optional<qint64>(spent) : std::nullopt);
    // Progress is measured against spent plus remaining time, not against the original estimate.
    // With 21600 seconds spent and 14400 remaining the total is 36000 and the percentage 60. At a
    // total of zero the percentage is left out, which also avoids the division.
    const qint64 total = spent + issue.remainingEstimateSeconds.value_or(0);
    const auto progress = [&] {
        out.beginObject();
        out.key(QLatin1String("progress")).value(spent);
        out.key(QLatin1String("total")).value(total);
        if (total > 0)
            out.key(QLatin1String("percent")).value(spent * 100 / total);
        out.endObject();
    };
    if (field("progress"))
        progress();
    if (field("aggregateprogress"))
        progress();
    // Time spent as a percentage of the original estimate: 21600 of 28800 seconds gives 75.
    // Without an estimate above zero the value is -1.
    if (field("workratio"))
        out.value(issue.originalEstimateSeconds && *issue.originalEstimateSeconds > 0 ? spent * 100 / *issue.originalEstimateSeconds
                                                                                       : qint64(-1));
    if (field("votes")) {
        out.beginObject();
        out.key(QLatin1String("self")).value(issueSelf(issue.id) + QStringLiteral("/votes"));
        out.key(QLatin1String("votes")).value(qint64(issue.voterKeys.size()));
        // This and isWatching below depend on who asks, so options.viewerKey has to be the person
        // key of the viewer, and bytes written for one viewer don't suit another.
        out.key(QLatin1String("hasVoted")).value(issue.voterKeys.contains(options.viewerKey));
        out.endObject();
    }
    if (field("watches")) {
        out.beginObject();
        out.key(QLatin1String("self")).value(issueSelf(issue.id) + QStringLiteral("/watchers"));
        out.key(QLatin1String("watchCount")).value(qint64(issue.watcherKeys.size()));
        out.key(QLatin1String("isWatching")).value(issue.watcherKeys.contains(options.viewerKey));
        out.endObject();
    }
    // An issue whose project isn't in the state gets none of the three keys below. Ids without
    // prepared bytes are skipped. Inside the lambda, ready is the table passed in and hides the
    // outer lambda of that name.
    if (project) {
        const auto list = [&](const QList<qint64> &ids, const QHash<qint64, QByteArray> &ready) {
            out.beginArray();
            for (qint64 id : ids) {
                const auto found = ready.constFind(id);
                if (found != ready.cend())
                    out.raw(*found);
            }
            out.endArray();
        };
        if (field("components"))
            list(issue.componentIds, m_componentBytes);
        if (field("fixVersions"))
            list(issue.fixVersionIds, m_versionBytes);
        if (field("versions"))
            list(issue.affectedVersionIds, m_versionBytes);
    }
    // Custom fields follow in the site's order. The test and the key are written out because
    // field() takes a plain C string, while these keys are made at run time.
    for (const State::CustomField &custom : m_state.customFields) {
        const QString key = custom.key();
        if (!wanted.wants(key))
            continue;
        out.key(QStringView(key));
        writeCustomValue(out, custom, issue);
    }
    // The agile interface adds these fields under plain names, and the selection applies to them
    // too. Sprint and epic are serialised anew for each issue and so show the state at the time of
    // the call, unlike the cached sprint text in the custom field.
    if (options.agile) {
        const State::Sprint *current = m_state.currentSprint(issue);
        if (field("sprint"))
            out.raw(current ? JsonBytes::bytes(sprint(*current)) : QByteArray());
        if (field("closedSprints")) {
            out.beginArray();
            // Of the sprints the issue lists, just the closed ones count here. A board issue of
            // JiraSiteGenerator lists 1 and 2, and sprint 1 is the closed one.
            for (qint64 id : issue.sprintIds) {
                const State::Sprint *past = m_state.sprint(id);
                if (past && past->state == u"closed")
                    out.raw(JsonBytes::bytes(sprint(*past)));
            }
            out.endArray();
        }
        const State::Issue *epicIssue = issue.epicId ? m_state.issue(issue.epicId) : nullptr;
        if (field("epic"))
            out.raw(epicIssue ? JsonBytes::bytes(epic(*epicIssue)) : QByteArray());
        if (field("flagged"))
            out.value(issue.flagged);
    }
    out.endObject(); // fields

    // The rendered texts come whenever the flag is set, even for fields the selection left out.
    // The comments are written a second time in full, with HTML as their bodies.
    if (options.renderedFields) {
        out.key(QLatin1String("renderedFields")).beginObject();
        out.key(QLatin1String("description")).optional(renderedHTML(issue, issue.description));
        out.key(QLatin1String("environment")).optional(renderedHTML(issue, issue.environment));
        out.key(QLatin1String("comment")).beginObject().key(QLatin1String("comments")).beginArray();
        for (const State::Comment &comment : issue.comments)
            writeComment(out, issue, comment, true);
        out.endArray();
        out.key(QLatin1String("maxResults")).value(qint64(issue.comments.size()));
        out.key(QLatin1String("total")).value(qint64(issue.comments.size()));
        out.key(QLatin1String("startAt")).value(0);
        out.endObject();
        out.endObject();
    }
    if (options.transitions) {
        const State::Workflow *workflow = m_state.workflow(issue);
        // Looks up the same pair of workflow and status as transitions() does, but in the table of
        // bytes. The fallback "[]" keeps the value an array when there is no entry.
        const auto found = workflow ? m_transitionBytes.constFind({ workflow->name, issue.statusId }) : m_transitionBytes.cend();
        out.key(QLatin1String("transitions"))
            .raw(found == m_transitionBytes.cend() ? QByteArray("[]") : (options.transitionFields ? found->second : found->first));
    }
    if (options.editmeta) {
        // Screens were prepared for the types each project offers, so an issue of any other type
        // gets an empty "fields" object.
        const auto found = m_editScreenBytes.constFind({ issue.projectId, issue.typeId });
        out.key(QLatin1String("editmeta")).beginObject().key(QLatin1String("fields"))
            .raw(found == m_editScreenBytes.cend() ? QByteArray("{}") : *found);
        out.endObject();
    }
    if (options.names)
        out.key(QLatin1String("names")).raw(m_namesBytes);
    if (options.schema)
        out.key(QLatin1String("schema")).raw(m_schemaBytes);
    out.endObject();
}

// MARK: - Screens

QJsonObject JiraSiteJSON::fieldMeta(
    const QString &key, const State::Project &project, const State::IssueType &type, bool create) const
{
    // Describes one field as a screen presents it: whether it is required, its schema, the verbs
    // it accepts and, where the choice is limited, the allowed values. A key without a definition
    // gives an empty object, which screen() takes as the sign to leave the field out.
    const auto found = m_definitions.constFind(key);
    if (found == m_definitions.cend())
        return {};
    const FieldDefinition &definition = *found;
    // Summary and type are required on either screen, the project just when creating. A sub-task
    // needs its parent and an epic its name. The project's own requiredFields count when creating
    // and are ignored when editing.
    const bool required = key == u"summary" || key == u"issuetype" || (create && key == u"project")
        || (key == u"parent" && type.subtask) || (key == m_epicNameKey && type.isEpic())
        || (create && project.requiredFields.contains(key));
    QJsonObject meta { { QStringLiteral("required"), required }, { QStringLiteral("schema"), definition.schema },
        { QStringLiteral("name"), definition.name }, { QStringLiteral("key"), key },
        { QStringLiteral("hasDefaultValue"), key == u"priority" || key == u"reporter" },
        { QStringLiteral("operations"), texts(definition.operations) } };
    QJsonArray allowed;
    // The address ends in an open query parameter, to which a client appends what the user typed.
    // The other autoCompleteUrl values below are built the same way.
    const QString userSearch = m_options.cloud ? QStringLiteral("/rest/api/2/user/search?query=")
                                               : QStringLiteral("/rest/api/latest/user/search?username=");
    if (key == u"issuetype") {
        for (const State::IssueType *candidate : issueTypes(project)) {
            // On a create screen the type is already settled, so it is the one allowed value. An
            // edit screen offers the project's types on the same side of the sub-task divide:
            // sub-task types for a sub-task, the rest for other issues.
            if (create ? candidate->id == type.id : candidate->subtask == type.subtask)
                allowed.append(issueType(candidate->id));
        }
    } else if (key == u"project") {
        allowed.append(this->project(project.id));
    } else if (key == u"priority") {
        for (const State::Priority &priority : m_state.priorities)
            allowed.append(this->priority(priority.id));
    } else if (key == u"resolution") {
        for (const State::Resolution &resolution : m_state.resolutions)
            allowed.append(this->resolution(resolution.id));
    } else if (key == u"components") {
        for (const State::Component &component : project.components)
            allowed.append(this->component(component, project));
    } else if (key == u"fixVersions" || key == u"versions") {
        // Archived versions aren't offered as a choice, although projectDetails() still lists
        // them.
        for (const State::Version &version : project.versions) {
            if (!version.archived)
                allowed.append(this->version(version, project));
        }
    } else if (key == u"assignee") {
        meta.insert(QStringLiteral("autoCompleteUrl"),
            url(m_options.cloud ? QStringLiteral("/rest/api/2/user/assignable/search?project=%1&query=").arg(project.key)
                                : QStringLiteral("/rest/api/latest/user/assignable/search?project=%1&username=").arg(project.key)));
    } else if (key == u"reporter") {
        meta.insert(QStringLiteral("autoCompleteUrl"), url(userSearch));
    } else if (key == u"labels") {
        meta.insert(QStringLiteral("autoCompleteUrl"), url(QStringLiteral("/rest/api/1.0/labels/suggest?query=")));
    } else if (key.startsWith(u"customfield_")) {
        // The id starts after the 12 characters of "customfield_", so customfield_10105 looks up
        // field 10105.
        if (const State::CustomField *field = m_state.customField(key.mid(12).toLongLong())) {
            // A flagged field offers one option, with the same id as in m_flaggedBytes, so the
            // choice on the screen matches the value in an issue. The loop below breaks off at
            // once for this kind, or the field's own options would be listed as well.
            if (field->kind == CustomKind::flagged) {
                allowed.append(QJsonObject {
                    { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(m_flaggedOptionId)) },
                    { QStringLiteral("value"), QStringLiteral("Impediment") }, { QStringLiteral("id"), number(m_flaggedOptionId) } });
            }
            const auto optionJson = [this](const State::CustomField::Option &option) {
                return QJsonObject { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(option.id)) },
                    { QStringLiteral("value"), option.value }, { QStringLiteral("id"), number(option.id) } };
            };
            for (const State::CustomField::Option &option : field->options) {
                if (field->kind == CustomKind::flagged)
                    break;
                // An option with a parent is the second level of a cascading select and doesn't
                // stand at the top. The inner loop nests it under its parent instead, so a child
                // whose parent is missing doesn't appear. Options without children get no
                // "children" key.
                if (option.parentId)
                    continue;
                QJsonObject json = optionJson(option);
                QJsonArray children;
                for (const State::CustomField::Option &child : field->options) {
                    if (child.parentId == option.id)
                        children.append(optionJson(child));
                }
                if (!children.isEmpty())
                    json.insert(QStringLiteral("children"), children);
                allowed.append(json);
            }
            if (field->kind == CustomKind::user)
                meta.insert(QStringLiteral("autoCompleteUrl"), url(userSearch));
            if (field->kind == CustomKind::multiUser)
                meta.insert(QStringLiteral("autoCompleteUrl"),
                    url(QStringLiteral("/rest/api/1.0/users/picker?fieldName=%1&showAvatar=true&query=").arg(key)));
            if (field->kind == CustomKind::labels)
                meta.insert(QStringLiteral("autoCompleteUrl"),
                    url(QStringLiteral("/rest/api/1.0/labels/%1/suggest?query=").arg(key)));
        }
    }
    // Left out when there is nothing to list, so the components of a project that has none look
    // the same here as a field of free text.
    if (!allowed.isEmpty())
        meta.insert(QStringLiteral("allowedValues"), allowed);
    return meta;
}

QJsonObject JiraSiteJSON::screen(
    const QStringList &keys, const State::Project &project, const State::IssueType &type, bool create) const
{
    // Builds the fields of a create or edit screen from a list of keys, dropping those that don't
    // fit the type and those fieldMeta() doesn't know. QJsonObject keeps its keys sorted, so the
    // order of the list is lost.
    QJsonObject fields;
    for (const QString &key : keys) {
        // Fields that do not apply to the type: a parent but for sub-tasks, an epic link
        // for epics and sub-tasks, the epic's name and colour but for epics.
        if (key == u"parent" && !type.subtask)
            continue;
        if ((key == m_epicNameKey || key == m_epicColorKey) && !type.isEpic())
            continue;
        if (key == m_epicLinkKey && (type.isEpic() || type.subtask))
            continue;
        // The project can be chosen when an issue is created but isn't offered on an edit screen.
        if (key == u"project" && !create)
            continue;
        const QJsonObject meta = fieldMeta(key, project, type, create);
        if (!meta.isEmpty())
            fields.insert(key, meta);
    }
    return fields;
}

// Returns the screen prepared in the constructor; a project and type without one give an empty
// object.
QJsonObject JiraSiteJSON::editFields(const State::Issue &issue) const
{
    return m_editScreens.value({ issue.projectId, issue.typeId });
}

// Built on each call, unlike the edit screens. Project and type are added when the project's list
// leaves them out, so that a create screen has both.
QJsonObject JiraSiteJSON::createFields(const State::Project &project, const State::IssueType &type) const
{
    QStringList keys = project.createFields;
    if (!keys.contains(QStringLiteral("project")))
        keys.prepend(QStringLiteral("project"));
    if (!keys.contains(QStringLiteral("issuetype")))
        keys.prepend(QStringLiteral("issuetype"));
    return screen(keys, project, type, true);
}

// The same fields as an array. Each entry carries its key as fieldId, which would otherwise be
// lost. The entries follow the sorted keys, not the order of the project's list.
QJsonArray JiraSiteJSON::createFieldList(const State::Project &project, const State::IssueType &type) const
{
    QJsonArray list;
    const QJsonObject fields = createFields(project, type);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        QJsonObject field = it.value().toObject();
        field.insert(QStringLiteral("fieldId"), it.key());
        list.append(field);
    }
    return list;
}

// MARK: - Agile

QJsonObject JiraSiteJSON::board(const State::Board &board) const
{
    QJsonObject json { { QStringLiteral("id"), board.id },
        { QStringLiteral("self"), url(QStringLiteral("/rest/agile/1.0/board/") + number(board.id)) },
        { QStringLiteral("name"), board.name }, { QStringLiteral("type"), board.type } };
    // A board whose project isn't in the state has no location. The avatar is read out of the
    // cached project JSON, so board and project show the same picture.
    if (const State::Project *project = m_state.project(board.projectId)) {
        json.insert(QStringLiteral("location"),
            QJsonObject { { QStringLiteral("projectId"), project->id }, { QStringLiteral("displayName"),
                              QStringLiteral("%1 (%2)").arg(project->name, project->key) },
                { QStringLiteral("projectName"), project->name }, { QStringLiteral("projectKey"), project->key },
                { QStringLiteral("projectTypeKey"), project->typeKey },
                { QStringLiteral("avatarURI"), this->project(project->id).value(QStringLiteral("avatarUrls")).toObject().value(QStringLiteral("48x48")) },
                { QStringLiteral("name"), QStringLiteral("%1 (%2)").arg(project->name, project->key) } });
    }
    return json;
}

// Gives a client what it needs to rebuild the board: the columns with their statuses and limits,
// the filter that selects the issues and the field that ranks them. Columns refer to statuses by
// id and address, so the names have to come from statuses().
QJsonObject JiraSiteJSON::boardConfiguration(const State::Board &board) const
{
    QJsonArray columns;
    const auto statusRefs = [this](const QList<qint64> &ids) {
        QJsonArray list;
        for (qint64 id : ids)
            list.append(QJsonObject { { QStringLiteral("id"), number(id) },
                { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/status/") + number(id)) } });
        return list;
    };
    // A board that isn't Scrum lists its backlog as the first column when the backlog is enabled.
    // For a Scrum board no such column is added.
    if (!board.isScrum() && board.backlogEnabled)
        columns.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("Backlog") },
            { QStringLiteral("statuses"), statusRefs(board.backlogStatusIds) } });
    for (const State::Column &column : board.columns) {
        QJsonObject json { { QStringLiteral("name"), column.name }, { QStringLiteral("statuses"), statusRefs(column.statusIds) } };
        // The limits are optional, and one that isn't set leaves no key.
        if (column.min)
            json.insert(QStringLiteral("min"), *column.min);
        if (column.max)
            json.insert(QStringLiteral("max"), *column.max);
        columns.append(json);
    }
    QJsonObject json { { QStringLiteral("id"), board.id }, { QStringLiteral("name"), board.name },
        { QStringLiteral("type"), board.type },
        { QStringLiteral("self"), url(QStringLiteral("/rest/agile/1.0/board/%1/configuration").arg(board.id)) },
        { QStringLiteral("filter"),
            QJsonObject { { QStringLiteral("id"), number(board.filterId) },
                { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/filter/") + number(board.filterId)) } } },
        { QStringLiteral("columnConfig"),
            QJsonObject { { QStringLiteral("columns"), columns }, { QStringLiteral("constraintType"), QStringLiteral("issueCount") } } } };
    if (const State::Project *project = m_state.project(board.projectId)) {
        json.insert(QStringLiteral("location"),
            QJsonObject { { QStringLiteral("type"), QStringLiteral("project") }, { QStringLiteral("key"), project->key },
                { QStringLiteral("id"), number(project->id) },
                { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/project/") + number(project->id)) },
                { QStringLiteral("name"), project->name } });
    }
    // Tells clients which custom field holds the rank; a site without such a field gets no
    // "ranking" key.
    if (const State::CustomField *rank = m_state.customField(CustomKind::rank))
        json.insert(QStringLiteral("ranking"), QJsonObject { { QStringLiteral("rankCustomFieldId"), rank->id } });
    // Boards other than Scrum carry a second query on top of the filter: it keeps issues whose fix
    // version is still unreleased or not set.
    if (!board.isScrum())
        json.insert(QStringLiteral("subQuery"),
            QJsonObject { { QStringLiteral("query"), QStringLiteral("fixVersion in unreleasedVersions() OR fixVersion is EMPTY") } });
    return json;
}

// The structured counterpart of sprintText(). Dates that aren't set are left out here, where the
// text form says <null>, so a future sprint without dates has none of the three keys.
QJsonObject JiraSiteJSON::sprint(const State::Sprint &sprint) const
{
    QJsonObject json { { QStringLiteral("id"), sprint.id },
        { QStringLiteral("self"), url(QStringLiteral("/rest/agile/1.0/sprint/") + number(sprint.id)) },
        { QStringLiteral("state"), sprint.state }, { QStringLiteral("name"), sprint.name },
        { QStringLiteral("originBoardId"), sprint.boardId }, { QStringLiteral("goal"), sprint.goal } };
    if (sprint.startDate.isValid())
        json.insert(QStringLiteral("startDate"), dateTime(sprint.startDate));
    if (sprint.endDate.isValid())
        json.insert(QStringLiteral("endDate"), dateTime(sprint.endDate));
    if (sprint.completeDate.isValid())
        json.insert(QStringLiteral("completeDate"), dateTime(sprint.completeDate));
    return json;
}

// An epic without a name of its own goes by its summary, and one without a colour gets
// ghx-label-1. Whether it is done follows from the category of its status, so an unknown status
// counts as not done.
QJsonObject JiraSiteJSON::epic(const State::Issue &epic) const
{
    const State::Status *status = m_state.status(epic.statusId);
    return QJsonObject { { QStringLiteral("id"), epic.id }, { QStringLiteral("key"), epic.key },
        { QStringLiteral("self"), url(QStringLiteral("/rest/agile/1.0/epic/") + number(epic.id)) },
        { QStringLiteral("name"), epic.epicName.isEmpty() ? epic.summary : epic.epicName },
        { QStringLiteral("summary"), epic.summary },
        { QStringLiteral("color"),
            QJsonObject { { QStringLiteral("key"), epic.epicColor.isEmpty() ? QStringLiteral("ghx-label-1") : epic.epicColor } } },
        { QStringLiteral("done"), status && status->categoryKey == u"done" } };
}

// Writes an issue as a card on a board: flat, with names and picture addresses where writeIssue()
// nests objects. A type, priority or status that isn't found gives empty texts, so those keys are
// present on each card.
void JiraSiteJSON::writeBoardIssue(JsonBytes &out, const State::Issue &issue) const
{
    const State::Status *status = m_state.status(issue.statusId);
    const State::IssueType *type = m_state.issueType(issue.typeId);
    const State::Priority *priority = m_state.priority(issue.priorityId);
    out.beginObject();
    out.key(QLatin1String("id")).value(issue.id);
    out.key(QLatin1String("key")).value(issue.key);
    out.key(QLatin1String("hidden")).value(false);
    out.key(QLatin1String("summary")).value(issue.summary);
    out.key(QLatin1String("typeName")).value(type ? type->name : QString());
    out.key(QLatin1String("typeUrl")).value(type ? avatarUrl(type->iconFile) : QString());
    // The dialects differ here in the name of the key. For projectId further down they differ in
    // its form: a string on the cloud, a number on the server.
    if (m_options.cloud)
        out.key(QLatin1String("issueTypeId")).value(number(issue.typeId));
    else
        out.key(QLatin1String("typeId")).value(number(issue.typeId));
    out.key(QLatin1String("priorityName")).value(priority ? priority->name : QString());
    out.key(QLatin1String("priorityUrl")).value(priority ? avatarUrl(priority->iconFile) : QString());
    out.key(QLatin1String("done")).value(status && status->categoryKey == u"done");
    out.key(QLatin1String("flagged")).value(issue.flagged);
    out.key(QLatin1String("statusId")).value(number(issue.statusId));
    out.key(QLatin1String("statusName")).value(status ? status->name : QString());
    out.key(QLatin1String("labels")).beginArray();
    for (const QString &label : issue.labels)
        out.value(label);
    out.endArray();
    if (m_options.cloud)
        out.key(QLatin1String("projectId")).value(number(issue.projectId));
    else
        out.key(QLatin1String("projectId")).value(issue.projectId);
    // An unassigned issue has none of these keys, rather than empty ones. The cloud identifies the
    // person by account id, the server by the person's key under two names.
    if (const State::Person *assignee = m_state.person(issue.assigneeKey)) {
        out.key(QLatin1String("assigneeName")).value(assignee->displayName);
        out.key(QLatin1String("avatarUrl")).value(avatarUrl(assignee->avatarFile));
        if (m_options.cloud) {
            out.key(QLatin1String("assigneeAccountId")).value(assignee->accountId);
        } else {
            out.key(QLatin1String("assignee")).value(assignee->key);
            out.key(QLatin1String("assigneeKey")).value(assignee->key);
        }
    }
    // Carries just the epic's key, and is missing when the issue has no epic or the epic isn't in
    // the state.
    if (const State::Issue *epicIssue = issue.epicId ? m_state.issue(issue.epicId) : nullptr)
        out.key(QLatin1String("epic")).value(epicIssue->key);
    out.endObject();
}
