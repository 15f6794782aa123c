#include "Testing/JiraSiteJSON.h"

#include <QRegularExpression>
#include <QUrl>

using State = JiraSiteState;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

QString number(qint64 value)
{
    return QString::number(value);
}

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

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
    case CustomKind::date: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:datepicker");
    case CustomKind::dateTime: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:datetime");
    case CustomKind::user: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:userpicker");
    case CustomKind::labels: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:labels");
    case CustomKind::url: return QStringLiteral("com.atlassian.jira.plugin.system.customfieldtypes:url");
    }
    return {};
}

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
    case CustomKind::flagged: case CustomKind::multiSelect: set("array", "option"); break;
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

QStringList customOperations(CustomKind kind)
{
    switch (kind) {
    case CustomKind::multiSelect: case CustomKind::labels: case CustomKind::flagged:
        return { QStringLiteral("add"), QStringLiteral("set"), QStringLiteral("remove") };
    case CustomKind::rank:
        return {};
    default:
        return { QStringLiteral("set") };
    }
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

// MARK: - Field selection and expansion

JiraSiteJSON::FieldSelection JiraSiteJSON::FieldSelection::parse(const QStringList &fields)
{
    FieldSelection selection;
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
                { QStringLiteral("iconUrl"), url(QStringLiteral("/images/icons/statuses/generic.png")) },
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
            m_flaggedOptionId = field.options.isEmpty() ? field.id * 10 : field.options.first().id;
            break;
        default: break;
        }
        if (key && key->isEmpty())
            *key = field.key();
    }
    makeDefinitions();

    // The screens and transitions every issue of a kind shares.
    for (const State::Project &project : state.projects) {
        for (const State::IssueType *type : issueTypes(project))
            m_editScreens.insert({ project.id, type->id }, screen(project.editFields, project, *type, false));
    }
    for (const State::Workflow &workflow : state.workflows) {
        for (const State::Status &from : state.statuses) {
            QJsonArray plain;
            QJsonArray withFields;
            for (const State::Transition &transition : workflow.transitions) {
                if (!transition.fromStatusIds.isEmpty() && !transition.fromStatusIds.contains(from.id))
                    continue;
                const State::Status *to = state.status(transition.toStatusId);
                QJsonObject json { { QStringLiteral("id"), number(transition.id) },
                    { QStringLiteral("name"), transition.name }, { QStringLiteral("to"), status(transition.toStatusId) },
                    { QStringLiteral("hasScreen"), transition.hasScreen },
                    { QStringLiteral("isGlobal"), transition.fromStatusIds.isEmpty() },
                    { QStringLiteral("isInitial"), false }, { QStringLiteral("isAvailable"), true },
                    { QStringLiteral("isConditional"), false }, { QStringLiteral("isLooped"), false } };
                plain.append(json);
                QJsonObject fields;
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
            m_transitions.insert({ workflow.name, from.id }, { plain, withFields });
        }
    }
}

void JiraSiteJSON::makeDefinitions()
{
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
    for (const QString &key : std::as_const(m_definitionOrder)) {
        const FieldDefinition &definition = m_definitions[key];
        m_names.insert(key, definition.name);
        m_schemas.insert(key, definition.schema);
    }
}

// MARK: - Values

QString JiraSiteJSON::dateTime(const QDateTime &value, const QTimeZone &zone)
{
    if (!value.isValid())
        return {};
    const QDateTime local = value.toTimeZone(zone);
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + (offset < 0 ? u'-' : u'+')
        + QStringLiteral("%1%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString JiraSiteJSON::date(const QDate &value)
{
    return value.isValid() ? value.toString(Qt::ISODate) : QString();
}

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
    if (minutes || parts.isEmpty())
        parts.append(QStringLiteral("%1m").arg(minutes));
    return parts.join(u' ');
}

QString JiraSiteJSON::renderedHTML(const QString &markup)
{
    if (markup.trimmed().isEmpty())
        return {};
    static const QRegularExpression bold(QStringLiteral("(^|[\\s(])\\*([^*\\n]+)\\*(?=$|[\\s.,;:!?)])"));
    static const QRegularExpression italic(QStringLiteral("(^|[\\s(])_([^_\\n]+)_(?=$|[\\s.,;:!?)])"));
    static const QRegularExpression monospace(QStringLiteral("\\{\\{([^}\\n]+)\\}\\}"));
    static const QRegularExpression link(QStringLiteral("\\[([^|\\]\\n]+)\\|(https?://[^\\]\\s]+)\\]"));
    QStringList paragraphs;
    const QStringList blocks = markup.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts);
    for (const QString &block : blocks) {
        QString html = escaped(block.trimmed());
        html.replace(bold, QStringLiteral("\\1<b>\\2</b>"));
        html.replace(italic, QStringLiteral("\\1<em>\\2</em>"));
        html.replace(monospace, QStringLiteral("<tt>\\1</tt>"));
        html.replace(link, QStringLiteral("<a href=\"\\2\">\\1</a>"));
        html.replace(u'\n', QStringLiteral("<br/>\n"));
        paragraphs.append(QStringLiteral("<p>") + html + QStringLiteral("</p>"));
    }
    return paragraphs.join(u'\n');
}

QString JiraSiteJSON::avatarUrl(const QString &file) const
{
    if (file.isEmpty())
        return url(QStringLiteral("/images/icons/generic.png"));
    if (file.startsWith(u"http://") || file.startsWith(u"https://"))
        return file;
    // Avatars, icons and other images of the resource folder, by their file name.
    return url(QStringLiteral("/images/") + QString::fromLatin1(QUrl::toPercentEncoding(file)));
}

QString JiraSiteJSON::issueSelf(qint64 id) const
{
    return url(QStringLiteral("/rest/api/2/issue/") + number(id));
}

// MARK: - People and configuration

QJsonValue JiraSiteJSON::person(const QString &key) const
{
    const auto found = m_people.constFind(key);
    return found == m_people.cend() ? QJsonValue() : QJsonValue(*found);
}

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

QJsonObject JiraSiteJSON::permissions(const State::Project *project) const
{
    QJsonObject permissions;
    const QStringList keys = State::permissionKeys();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString &key = keys[i];
        QString name = key.toLower().replace(u'_', u' ');
        if (!name.isEmpty())
            name[0] = name[0].toUpper();
        const bool global = key == u"ADMINISTER" || key == u"SYSTEM_ADMIN" || key == u"CREATE_PROJECT"
            || key == u"USER_PICKER" || key == u"CREATE_SHARED_OBJECTS" || key == u"BULK_CHANGE"
            || key == u"MANAGE_GROUP_FILTER_SUBSCRIPTIONS";
        const bool held = project ? project->permissions.contains(key) : !global || key == u"USER_PICKER";
        permissions.insert(key,
            QJsonObject { { QStringLiteral("id"), number(10 + i) }, { QStringLiteral("key"), key },
                { QStringLiteral("name"), name },
                { QStringLiteral("type"), global ? QStringLiteral("GLOBAL") : QStringLiteral("PROJECT") },
                { QStringLiteral("description"), QString() }, { QStringLiteral("havePermission"), held } });
    }
    return QJsonObject { { QStringLiteral("permissions"), permissions } };
}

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
    const auto when = [this](const QDateTime &date) { return date.isValid() ? dateTime(date) : QStringLiteral("<null>"); };
    return QStringLiteral("com.atlassian.greenhopper.service.sprint.Sprint@%1[id=%2,rapidViewId=%3,state=%4,name=%5,"
                          "startDate=%6,endDate=%7,completeDate=%8,sequence=%9,goal=%10]")
        .arg(QString::number(sprint.id * 7919 % 65536, 16), number(sprint.id), number(sprint.boardId),
            sprint.state.toUpper(), sprint.name, when(sprint.startDate), when(sprint.endDate),
            when(sprint.completeDate), number(sprint.sequence ? sprint.sequence : sprint.id))
        .arg(sprint.goal);
}

QJsonObject JiraSiteJSON::lightIssue(const State::Issue &issue) const
{
    return QJsonObject { { QStringLiteral("id"), number(issue.id) }, { QStringLiteral("key"), issue.key },
        { QStringLiteral("self"), issueSelf(issue.id) },
        { QStringLiteral("fields"),
            QJsonObject { { QStringLiteral("summary"), issue.summary }, { QStringLiteral("status"), status(issue.statusId) },
                { QStringLiteral("priority"), priority(issue.priorityId) },
                { QStringLiteral("issuetype"), issueType(issue.typeId) } } } };
}

QJsonObject JiraSiteJSON::comment(const State::Issue &issue, const State::Comment &comment, bool rendered) const
{
    QJsonObject json {
        { QStringLiteral("self"), issueSelf(issue.id) + QStringLiteral("/comment/") + number(comment.id) },
        { QStringLiteral("id"), number(comment.id) }, { QStringLiteral("author"), person(comment.authorKey) },
        { QStringLiteral("body"), rendered ? renderedHTML(comment.body) : comment.body },
        { QStringLiteral("updateAuthor"),
            person(comment.updateAuthorKey.isEmpty() ? comment.authorKey : comment.updateAuthorKey) },
        { QStringLiteral("created"), dateTime(comment.created) },
        { QStringLiteral("updated"), dateTime(comment.updated.isValid() ? comment.updated : comment.created) } };
    if (m_options.cloud)
        json.insert(QStringLiteral("jsdPublic"), true);
    return json;
}

QJsonObject JiraSiteJSON::worklog(const State::Issue &issue, const State::Worklog &worklog) const
{
    return QJsonObject { { QStringLiteral("self"), issueSelf(issue.id) + QStringLiteral("/worklog/") + number(worklog.id) },
        { QStringLiteral("author"), person(worklog.authorKey) }, { QStringLiteral("updateAuthor"), person(worklog.authorKey) },
        { QStringLiteral("comment"), worklog.comment }, { QStringLiteral("created"), dateTime(worklog.created) },
        { QStringLiteral("updated"), dateTime(worklog.updated.isValid() ? worklog.updated : worklog.created) },
        { QStringLiteral("started"), dateTime(worklog.started) }, { QStringLiteral("timeSpent"), duration(worklog.seconds) },
        { QStringLiteral("timeSpentSeconds"), worklog.seconds }, { QStringLiteral("id"), number(worklog.id) },
        { QStringLiteral("issueId"), number(issue.id) } };
}

QJsonObject JiraSiteJSON::attachment(const State::Attachment &attachment) const
{
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(attachment.filename));
    QJsonObject json { { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/attachment/") + number(attachment.id)) },
        { QStringLiteral("id"), number(attachment.id) }, { QStringLiteral("filename"), attachment.filename },
        { QStringLiteral("author"), person(attachment.authorKey) }, { QStringLiteral("created"), dateTime(attachment.created) },
        { QStringLiteral("size"), attachment.size }, { QStringLiteral("mimeType"), attachment.mimeType },
        { QStringLiteral("content"), url(QStringLiteral("/secure/attachment/%1/").arg(attachment.id) + name) } };
    if (attachment.hasThumbnail())
        json.insert(QStringLiteral("thumbnail"),
            url(QStringLiteral("/secure/thumbnail/%1/_thumb_%1.png").arg(attachment.id)));
    return json;
}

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

QJsonObject JiraSiteJSON::timetracking(const State::Issue &issue) const
{
    QJsonObject json;
    if (issue.originalEstimateSeconds) {
        json.insert(QStringLiteral("originalEstimate"), duration(*issue.originalEstimateSeconds));
        json.insert(QStringLiteral("originalEstimateSeconds"), *issue.originalEstimateSeconds);
    }
    if (issue.remainingEstimateSeconds) {
        json.insert(QStringLiteral("remainingEstimate"), duration(*issue.remainingEstimateSeconds));
        json.insert(QStringLiteral("remainingEstimateSeconds"), *issue.remainingEstimateSeconds);
    }
    if (const qint64 spent = issue.timeSpentSeconds()) {
        json.insert(QStringLiteral("timeSpent"), duration(spent));
        json.insert(QStringLiteral("timeSpentSeconds"), spent);
    }
    return json;
}

QJsonValue JiraSiteJSON::customValue(const State::CustomField &field, const State::Issue &issue) const
{
    switch (field.kind) {
    case CustomKind::rank:
        return issue.rank.isEmpty() ? QJsonValue() : QJsonValue(QStringLiteral("0|") + issue.rank);
    case CustomKind::sprint: {
        if (issue.sprintIds.isEmpty())
            return QJsonValue();
        QJsonArray sprints;
        for (qint64 id : issue.sprintIds) {
            if (const State::Sprint *sprint = m_state.sprint(id))
                sprints.append(sprintText(*sprint));
        }
        return sprints;
    }
    case CustomKind::epicLink: {
        const State::Issue *epic = issue.epicId ? m_state.issue(issue.epicId) : nullptr;
        return epic ? QJsonValue(epic->key) : QJsonValue();
    }
    case CustomKind::epicName:
        return issue.epicName.isEmpty() ? QJsonValue() : QJsonValue(issue.epicName);
    case CustomKind::epicColor:
        return issue.epicColor.isEmpty() ? QJsonValue() : QJsonValue(issue.epicColor);
    case CustomKind::flagged:
        if (!issue.flagged)
            return QJsonValue();
        return QJsonArray { QJsonObject {
            { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(m_flaggedOptionId)) },
            { QStringLiteral("value"), QStringLiteral("Impediment") }, { QStringLiteral("id"), number(m_flaggedOptionId) } } };
    default:
        return issue.customValues.value(field.id, QJsonValue());
    }
}

QJsonObject JiraSiteJSON::issue(const State::Issue &issue, const IssueOptions &options) const
{
    const FieldSelection &wanted = options.fields;
    QJsonObject fields;
    const auto put = [&](const QString &key, const auto &value) {
        if (wanted.wants(key))
            fields.insert(key, value);
    };
    const auto optionalText = [](const QString &text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    const auto optionalDate = [this](const QDateTime &date) { return date.isValid() ? QJsonValue(dateTime(date)) : QJsonValue(); };
    const State::Project *project = m_state.project(issue.projectId);

    put(QStringLiteral("summary"), issue.summary);
    put(QStringLiteral("issuetype"), issueType(issue.typeId));
    put(QStringLiteral("status"), status(issue.statusId));
    put(QStringLiteral("priority"), priority(issue.priorityId));
    put(QStringLiteral("assignee"), person(issue.assigneeKey));
    put(QStringLiteral("reporter"), person(issue.reporterKey));
    put(QStringLiteral("creator"), person(issue.creatorKey));
    put(QStringLiteral("project"), this->project(issue.projectId));
    put(QStringLiteral("labels"), texts(issue.labels));
    put(QStringLiteral("created"), optionalDate(issue.created));
    put(QStringLiteral("updated"), optionalDate(issue.updated));
    put(QStringLiteral("lastViewed"), optionalDate(issue.lastViewed));
    put(QStringLiteral("duedate"), issue.dueDate.isValid() ? QJsonValue(date(issue.dueDate)) : QJsonValue());
    put(QStringLiteral("resolution"), resolution(issue.resolutionId));
    put(QStringLiteral("resolutiondate"), optionalDate(issue.resolutionDate));
    put(QStringLiteral("description"), optionalText(issue.description));
    put(QStringLiteral("environment"), optionalText(issue.environment));
    if (wanted.wants(QStringLiteral("comment"))) {
        QJsonArray comments;
        for (const State::Comment &comment : issue.comments)
            comments.append(this->comment(issue, comment, false));
        fields.insert(QStringLiteral("comment"),
            QJsonObject { { QStringLiteral("comments"), comments }, { QStringLiteral("maxResults"), comments.size() },
                { QStringLiteral("total"), comments.size() }, { QStringLiteral("startAt"), 0 } });
    }
    if (wanted.wants(QStringLiteral("attachment"))) {
        QJsonArray attachments;
        for (const State::Attachment &attachment : issue.attachments)
            attachments.append(this->attachment(attachment));
        fields.insert(QStringLiteral("attachment"), attachments);
    }
    if (wanted.wants(QStringLiteral("worklog"))) {
        QJsonArray worklogs;
        for (const State::Worklog &worklog : issue.worklogs)
            worklogs.append(this->worklog(issue, worklog));
        fields.insert(QStringLiteral("worklog"),
            QJsonObject { { QStringLiteral("startAt"), 0 }, { QStringLiteral("maxResults"), 20 },
                { QStringLiteral("total"), worklogs.size() }, { QStringLiteral("worklogs"), worklogs } });
    }
    if (wanted.wants(QStringLiteral("issuelinks"))) {
        QJsonArray links;
        for (const State::Link *linkPointer : m_state.linksOf(issue.id)) {
            const State::Link &link = *linkPointer;
            const bool outward = link.inwardIssueId == issue.id;
            const State::Issue *other = m_state.issue(outward ? link.outwardIssueId : link.inwardIssueId);
            const State::LinkType *type = m_state.linkType(link.typeId);
            if (!other || !type)
                continue;
            links.append(QJsonObject { { QStringLiteral("id"), number(link.id) },
                { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/issueLink/") + number(link.id)) },
                { QStringLiteral("type"),
                    QJsonObject { { QStringLiteral("id"), number(type->id) }, { QStringLiteral("name"), type->name },
                        { QStringLiteral("inward"), type->inward }, { QStringLiteral("outward"), type->outward },
                        { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/issueLinkType/") + number(type->id)) } } },
                { outward ? QStringLiteral("outwardIssue") : QStringLiteral("inwardIssue"), lightIssue(*other) } });
        }
        fields.insert(QStringLiteral("issuelinks"), links);
    }
    if (wanted.wants(QStringLiteral("subtasks"))) {
        QJsonArray subtasks;
        for (qint64 id : m_state.subtaskIds(issue.id)) {
            if (const State::Issue *subtask = m_state.issue(id))
                subtasks.append(lightIssue(*subtask));
        }
        fields.insert(QStringLiteral("subtasks"), subtasks);
    }
    // Only a sub-task's parent: the import takes "parent" for one, so an issue's epic is
    // named by the epic link alone (today's cloud sites also name it as the parent).
    if (issue.parentId) {
        if (const State::Issue *parent = m_state.issue(issue.parentId))
            put(QStringLiteral("parent"), lightIssue(*parent));
    }
    const qint64 spent = issue.timeSpentSeconds();
    const auto seconds = [](const std::optional<qint64> &value) { return value ? QJsonValue(*value) : QJsonValue(); };
    put(QStringLiteral("timetracking"), timetracking(issue));
    put(QStringLiteral("timeoriginalestimate"), seconds(issue.originalEstimateSeconds));
    put(QStringLiteral("timeestimate"), seconds(issue.remainingEstimateSeconds));
    put(QStringLiteral("timespent"), spent ? QJsonValue(spent) : QJsonValue());
    put(QStringLiteral("aggregatetimeoriginalestimate"), seconds(issue.originalEstimateSeconds));
    put(QStringLiteral("aggregatetimeestimate"), seconds(issue.remainingEstimateSeconds));
    put(QStringLiteral("aggregatetimespent"), spent ? QJsonValue(spent) : QJsonValue());
    const qint64 total = spent + issue.remainingEstimateSeconds.value_or(0);
    QJsonObject progress { { QStringLiteral("progress"), spent }, { QStringLiteral("total"), total } };
    if (total > 0)
        progress.insert(QStringLiteral("percent"), spent * 100 / total);
    put(QStringLiteral("progress"), progress);
    put(QStringLiteral("aggregateprogress"), progress);
    put(QStringLiteral("workratio"),
        issue.originalEstimateSeconds && *issue.originalEstimateSeconds > 0 ? spent * 100 / *issue.originalEstimateSeconds
                                                                            : qint64(-1));
    put(QStringLiteral("votes"),
        QJsonObject { { QStringLiteral("self"), issueSelf(issue.id) + QStringLiteral("/votes") },
            { QStringLiteral("votes"), issue.voterKeys.size() },
            { QStringLiteral("hasVoted"), issue.voterKeys.contains(options.viewerKey) } });
    put(QStringLiteral("watches"),
        QJsonObject { { QStringLiteral("self"), issueSelf(issue.id) + QStringLiteral("/watchers") },
            { QStringLiteral("watchCount"), issue.watcherKeys.size() },
            { QStringLiteral("isWatching"), issue.watcherKeys.contains(options.viewerKey) } });
    if (project) {
        const auto inProject = [&](const QList<qint64> &ids, bool components) {
            QJsonArray list;
            for (qint64 id : ids) {
                if (components) {
                    if (const State::Component *component = m_state.component(*project, id))
                        list.append(this->component(*component, *project));
                } else if (const State::Version *version = m_state.version(*project, id)) {
                    list.append(this->version(*version, *project));
                }
            }
            return list;
        };
        put(QStringLiteral("components"), inProject(issue.componentIds, true));
        put(QStringLiteral("fixVersions"), inProject(issue.fixVersionIds, false));
        put(QStringLiteral("versions"), inProject(issue.affectedVersionIds, false));
    }
    for (const State::CustomField &field : m_state.customFields)
        put(field.key(), customValue(field, issue));
    if (options.agile) {
        const State::Sprint *current = m_state.currentSprint(issue);
        put(QStringLiteral("sprint"), current ? QJsonValue(sprint(*current)) : QJsonValue());
        QJsonArray closed;
        for (qint64 id : issue.sprintIds) {
            const State::Sprint *past = m_state.sprint(id);
            if (past && past->state == u"closed")
                closed.append(sprint(*past));
        }
        put(QStringLiteral("closedSprints"), closed);
        const State::Issue *epicIssue = issue.epicId ? m_state.issue(issue.epicId) : nullptr;
        put(QStringLiteral("epic"), epicIssue ? QJsonValue(epic(*epicIssue)) : QJsonValue());
        put(QStringLiteral("flagged"), issue.flagged);
    }

    QJsonObject json { { QStringLiteral("expand"),
                           QStringLiteral("renderedFields,names,schema,operations,editmeta,changelog,versionedRepresentations") },
        { QStringLiteral("id"), number(issue.id) }, { QStringLiteral("self"), issueSelf(issue.id) },
        { QStringLiteral("key"), issue.key }, { QStringLiteral("fields"), fields } };
    if (options.renderedFields) {
        QJsonArray comments;
        for (const State::Comment &comment : issue.comments)
            comments.append(this->comment(issue, comment, true));
        const QString description = renderedHTML(issue.description);
        const QString environment = renderedHTML(issue.environment);
        json.insert(QStringLiteral("renderedFields"),
            QJsonObject { { QStringLiteral("description"), description.isEmpty() ? QJsonValue() : QJsonValue(description) },
                { QStringLiteral("environment"), environment.isEmpty() ? QJsonValue() : QJsonValue(environment) },
                { QStringLiteral("comment"),
                    QJsonObject { { QStringLiteral("comments"), comments },
                        { QStringLiteral("maxResults"), comments.size() }, { QStringLiteral("total"), comments.size() },
                        { QStringLiteral("startAt"), 0 } } } });
    }
    if (options.transitions)
        json.insert(QStringLiteral("transitions"), transitions(issue, options.transitionFields));
    if (options.editmeta)
        json.insert(QStringLiteral("editmeta"), QJsonObject { { QStringLiteral("fields"), editFields(issue) } });
    if (options.names)
        json.insert(QStringLiteral("names"), m_names);
    if (options.schema)
        json.insert(QStringLiteral("schema"), m_schemas);
    return json;
}

// MARK: - Screens

QJsonObject JiraSiteJSON::fieldMeta(
    const QString &key, const State::Project &project, const State::IssueType &type, bool create) const
{
    const auto found = m_definitions.constFind(key);
    if (found == m_definitions.cend())
        return {};
    const FieldDefinition &definition = *found;
    const bool required = key == u"summary" || key == u"issuetype" || (create && key == u"project")
        || (key == u"parent" && type.subtask) || (key == m_epicNameKey && type.isEpic());
    QJsonObject meta { { QStringLiteral("required"), required }, { QStringLiteral("schema"), definition.schema },
        { QStringLiteral("name"), definition.name }, { QStringLiteral("key"), key },
        { QStringLiteral("hasDefaultValue"), key == u"priority" || key == u"reporter" },
        { QStringLiteral("operations"), texts(definition.operations) } };
    QJsonArray allowed;
    const QString userSearch = m_options.cloud ? QStringLiteral("/rest/api/2/user/search?query=")
                                               : QStringLiteral("/rest/api/latest/user/search?username=");
    if (key == u"issuetype") {
        for (const State::IssueType *candidate : issueTypes(project)) {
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
        if (const State::CustomField *field = m_state.customField(key.mid(12).toLongLong())) {
            if (field->kind == CustomKind::flagged) {
                allowed.append(QJsonObject {
                    { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(m_flaggedOptionId)) },
                    { QStringLiteral("value"), QStringLiteral("Impediment") }, { QStringLiteral("id"), number(m_flaggedOptionId) } });
            }
            for (const State::CustomField::Option &option : field->options) {
                if (field->kind == CustomKind::flagged)
                    break;
                allowed.append(QJsonObject {
                    { QStringLiteral("self"), url(QStringLiteral("/rest/api/2/customFieldOption/") + number(option.id)) },
                    { QStringLiteral("value"), option.value }, { QStringLiteral("id"), number(option.id) } });
            }
            if (field->kind == CustomKind::user)
                meta.insert(QStringLiteral("autoCompleteUrl"), url(userSearch));
            if (field->kind == CustomKind::labels)
                meta.insert(QStringLiteral("autoCompleteUrl"),
                    url(QStringLiteral("/rest/api/1.0/labels/%1/suggest?query=").arg(key)));
        }
    }
    if (!allowed.isEmpty())
        meta.insert(QStringLiteral("allowedValues"), allowed);
    return meta;
}

QJsonObject JiraSiteJSON::screen(
    const QStringList &keys, const State::Project &project, const State::IssueType &type, bool create) const
{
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
        if (key == u"project" && !create)
            continue;
        const QJsonObject meta = fieldMeta(key, project, type, create);
        if (!meta.isEmpty())
            fields.insert(key, meta);
    }
    return fields;
}

QJsonObject JiraSiteJSON::editFields(const State::Issue &issue) const
{
    return m_editScreens.value({ issue.projectId, issue.typeId });
}

QJsonObject JiraSiteJSON::createFields(const State::Project &project, const State::IssueType &type) const
{
    QStringList keys = project.createFields;
    if (!keys.contains(QStringLiteral("project")))
        keys.prepend(QStringLiteral("project"));
    if (!keys.contains(QStringLiteral("issuetype")))
        keys.prepend(QStringLiteral("issuetype"));
    return screen(keys, project, type, true);
}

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
    if (!board.isScrum() && board.backlogEnabled)
        columns.append(QJsonObject { { QStringLiteral("name"), QStringLiteral("Backlog") },
            { QStringLiteral("statuses"), statusRefs(board.backlogStatusIds) } });
    for (const State::Column &column : board.columns) {
        QJsonObject json { { QStringLiteral("name"), column.name }, { QStringLiteral("statuses"), statusRefs(column.statusIds) } };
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
    if (const State::CustomField *rank = m_state.customField(CustomKind::rank))
        json.insert(QStringLiteral("ranking"), QJsonObject { { QStringLiteral("rankCustomFieldId"), rank->id } });
    if (!board.isScrum())
        json.insert(QStringLiteral("subQuery"),
            QJsonObject { { QStringLiteral("query"), QStringLiteral("fixVersion in unreleasedVersions() OR fixVersion is EMPTY") } });
    return json;
}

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

QJsonObject JiraSiteJSON::boardIssue(const State::Issue &issue) const
{
    const State::Status *status = m_state.status(issue.statusId);
    const State::IssueType *type = m_state.issueType(issue.typeId);
    const State::Priority *priority = m_state.priority(issue.priorityId);
    QJsonObject json { { QStringLiteral("id"), issue.id }, { QStringLiteral("key"), issue.key },
        { QStringLiteral("hidden"), false }, { QStringLiteral("summary"), issue.summary },
        { QStringLiteral("typeName"), type ? type->name : QString() },
        { QStringLiteral("typeUrl"), type ? avatarUrl(type->iconFile) : QString() },
        { QStringLiteral("priorityName"), priority ? priority->name : QString() },
        { QStringLiteral("priorityUrl"), priority ? avatarUrl(priority->iconFile) : QString() },
        { QStringLiteral("done"), status && status->categoryKey == u"done" },
        { QStringLiteral("flagged"), issue.flagged }, { QStringLiteral("statusId"), number(issue.statusId) },
        { QStringLiteral("statusName"), status ? status->name : QString() },
        { QStringLiteral("labels"), texts(issue.labels) } };
    if (m_options.cloud) {
        json.insert(QStringLiteral("issueTypeId"), number(issue.typeId));
        json.insert(QStringLiteral("projectId"), number(issue.projectId));
    } else {
        json.insert(QStringLiteral("typeId"), number(issue.typeId));
        json.insert(QStringLiteral("projectId"), issue.projectId);
    }
    if (const State::Person *assignee = m_state.person(issue.assigneeKey)) {
        json.insert(QStringLiteral("assigneeName"), assignee->displayName);
        json.insert(QStringLiteral("avatarUrl"), avatarUrl(assignee->avatarFile));
        if (m_options.cloud) {
            json.insert(QStringLiteral("assigneeAccountId"), assignee->accountId);
        } else {
            json.insert(QStringLiteral("assignee"), assignee->key);
            json.insert(QStringLiteral("assigneeKey"), assignee->key);
        }
    }
    if (const State::Issue *epicIssue = issue.epicId ? m_state.issue(issue.epicId) : nullptr)
        json.insert(QStringLiteral("epic"), epicIssue->key);
    return json;
}
