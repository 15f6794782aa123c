/*
 * Maps a grouping to its menu title, its identifier, the key path that issues are grouped by and
 * the title for issues without a value. Each of these is a switch over the case without a default
 * branch, so a new case needs a branch in all four. The sort descriptor is built from the key
 * path, which keeps the sorting and the grouping on the same value. Nothing is cached: the texts
 * are looked up on each call.
 */
#include "IssueCollections/GroupByMenuItem.h"

#include "Support/DataKitStrings.h"

// The "//%" lines and QT_TRID_NOOP mark the id and its English text for Qt's translation tools, so
// the text there and the one passed to localized() must change together.
QString GroupByMenuItem::title() const
{
    using DataKitStrings::localized;
    switch (m_case) {
    case Case::dueDate:
        //% "Due Date"
        return localized(QT_TRID_NOOP("GroupByMenu_dueDate"), "Due Date");
    case Case::priority:
        //% "Priority"
        return localized(QT_TRID_NOOP("GroupByMenu_priority"), "Priority");
    case Case::status:
        //% "Status"
        return localized(QT_TRID_NOOP("GroupByMenu_status"), "Status");
    case Case::type:
        //% "Type"
        return localized(QT_TRID_NOOP("GroupByMenu_type"), "Type");
    case Case::project:
        //% "Project"
        return localized(QT_TRID_NOOP("GroupByMenu_project"), "Project");
    case Case::epic:
        //% "Epic"
        return localized(QT_TRID_NOOP("GroupByMenu_epic"), "Epic");
    case Case::isLocalSearchResult:
        //% "Source"
        return localized(QT_TRID_NOOP("GroupByMenu_isLocalSearchResult"), "Source");
    case Case::sprint:
        //% "Sprint"
        return localized(QT_TRID_NOOP("GroupByMenu_sprint"), "Sprint");
    }
    // Reached only by a value outside the enum; the other switches end the same way.
    return {};
}

QString GroupByMenuItem::identifier() const
{
    switch (m_case) {
    case Case::dueDate:
        return QStringLiteral("GroupByMenu.dueDate");
    case Case::priority:
        return QStringLiteral("GroupByMenu.priority");
    case Case::status:
        return QStringLiteral("GroupByMenu.status");
    case Case::type:
        return QStringLiteral("GroupByMenu.type");
    case Case::project:
        return QStringLiteral("GroupByMenu.project");
    case Case::epic:
        return QStringLiteral("GroupByMenu.epic");
    case Case::sprint:
        return QStringLiteral("GroupByMenu.sprint");
    case Case::isLocalSearchResult:
        // This grouping has no identifier, so a caller gets a null string and must not use it as a
        // unique name.
        return {};
    }
    return {};
}

// Priority, status and sprint group by id, so two of them that share a name stay apart; type,
// project and epic group by name, so those that share a name fall together.
QString GroupByMenuItem::keyPath() const
{
    switch (m_case) {
    case Case::dueDate:
        return QStringLiteral("dueDate");
    case Case::priority:
        return QStringLiteral("priority.id");
    case Case::status:
        return QStringLiteral("status.id");
    case Case::type:
        return QStringLiteral("issueType.name");
    case Case::project:
        return QStringLiteral("project.name");
    case Case::epic:
        return QStringLiteral("epic.name");
    case Case::isLocalSearchResult:
        return QStringLiteral("isLocalSearchResult");
    case Case::sprint:
        return QStringLiteral("sprint.id");
    }
    return {};
}

SortDescriptor GroupByMenuItem::sortDescriptor() const
{
    // For sprints the direction is fixed to descending, so sprint ids 30, 20 and 10 come in that
    // order even when isAscending() is true. IssueOutlineModel places its empty sections by
    // falling number and relies on this order.
    return SortDescriptor { keyPath(), m_case == Case::sprint ? false : m_isAscending };
}

QString GroupByMenuItem::sectionTitle() const
{
    using DataKitStrings::localized;
    switch (m_case) {
    case Case::dueDate:
        //% "No due date"
        return localized(QT_TRID_NOOP("GroupByMenu_dueDate_title_no_value"), "No due date");
    case Case::priority:
        //% "No priority"
        return localized(QT_TRID_NOOP("GroupByMenu_priority_title_no_value"), "No priority");
    case Case::status:
        //% "No status"
        return localized(QT_TRID_NOOP("GroupByMenu_status_title_no_value"), "No status");
    case Case::type:
        //% "No type"
        return localized(QT_TRID_NOOP("GroupByMenu_type_title_no_value"), "No type");
    case Case::project:
        //% "No project"
        return localized(QT_TRID_NOOP("GroupByMenu_project_title_no_value"), "No project");
    case Case::epic:
        //% "No epic"
        return localized(QT_TRID_NOOP("GroupByMenu_epic_title_no_value"), "No epic");
    // A missing isLocalSearchResult value stands for an issue that came from the server, so this
    // title names a source and not a lack.
    case Case::isLocalSearchResult:
        //% "From the server"
        return localized(QT_TRID_NOOP("GroupByMenu_isLocalSearchResult_title_no_value"), "From the server");
    // Issues without a sprint are the backlog.
    case Case::sprint:
        //% "Backlog"
        return localized(QT_TRID_NOOP("GroupByMenu_sprint_title_no_value"), "Backlog");
    }
    return {};
}
