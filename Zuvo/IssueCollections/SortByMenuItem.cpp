/*
 * Maps an order of issues to its menu title, its menu identifier and the attribute it sorts by;
 * sortDescriptor() joins that attribute with the direction. The three switches name every case and
 * have no default, so that a compiler can warn when a new order is left out of one.
 */
#include "IssueCollections/SortByMenuItem.h"

#include "Support/DataKitStrings.h"

QString SortByMenuItem::title() const
{
    using DataKitStrings::localized;
    // Each string goes in as an id with its English text. The `//%` line gives that text to Qt's
    // translation tools and has to stay directly above its id, with the same wording as the
    // argument.
    switch (m_case) {
    case Case::created:
        //% "Created"
        return localized(QT_TRID_NOOP("SortByMenu_created"), "Created");
    case Case::updated:
        //% "Updated"
        return localized(QT_TRID_NOOP("SortByMenu_updated"), "Updated");
    case Case::dueDate:
        //% "Due Date"
        return localized(QT_TRID_NOOP("SortByMenu_dueDate"), "Due Date");
    case Case::identifier:
        //% "Key"
        return localized(QT_TRID_NOOP("SortByMenu_identifier"), "Key");
    case Case::priority:
        //% "Priority"
        return localized(QT_TRID_NOOP("SortByMenu_priority"), "Priority");
    case Case::status:
        //% "Status"
        return localized(QT_TRID_NOOP("SortByMenu_status"), "Status");
    case Case::type:
        //% "Type"
        return localized(QT_TRID_NOOP("SortByMenu_type"), "Type");
    case Case::epic:
        //% "Epic"
        return localized(QT_TRID_NOOP("SortByMenu_epic"), "Epic");
    // Both orders read "Rank", so a title alone does not tell which one is in force.
    case Case::rank:
    case Case::searchOrder:
        //% "Rank"
        return localized(QT_TRID_NOOP("SortByMenu_rank"), "Rank");
    }
    // Reached only by a value outside the enum.
    return {};
}

QString SortByMenuItem::identifier() const
{
    // The direction plays no part: ascending and descending share one identifier.
    switch (m_case) {
    case Case::created:
        return QStringLiteral("SortByMenu.created");
    case Case::updated:
        return QStringLiteral("SortByMenu.updated");
    case Case::dueDate:
        return QStringLiteral("SortByMenu.dueDate");
    case Case::identifier:
        return QStringLiteral("SortByMenu.identifier");
    case Case::priority:
        return QStringLiteral("SortByMenu.priority");
    case Case::status:
        return QStringLiteral("SortByMenu.status");
    case Case::type:
        return QStringLiteral("SortByMenu.type");
    case Case::rank:
        return QStringLiteral("SortByMenu.rank");
    // An empty identifier stands for two orders, so it cannot be turned back into a case.
    case Case::epic:
    case Case::searchOrder:
        return {};
    }
    return {};
}

QString SortByMenuItem::keyPath() const
{
    switch (m_case) {
    case Case::created:
        return QStringLiteral("createdAt");
    case Case::updated:
        return QStringLiteral("updatedAt");
    case Case::dueDate:
        return QStringLiteral("dueDate");
    case Case::identifier:
        // The order titled "Key" sorts by the id attribute, not by the key's text.
        return QStringLiteral("id");
    case Case::priority:
        // Priorities sort by id, whereas status, type and epic sort by name, so ascending puts
        // "Done" before "To Do".
        return QStringLiteral("priority.id");
    case Case::status:
        return QStringLiteral("status.name");
    case Case::type:
        return QStringLiteral("issueType.name");
    case Case::epic:
        return QStringLiteral("epic.name");
    case Case::rank:
        // Here rank and searchOrder part, though they share a title: each reads an attribute of
        // its own.
        return QStringLiteral("lexoRank");
    case Case::searchOrder:
        return QStringLiteral("searchOrder");
    }
    return {};
}
