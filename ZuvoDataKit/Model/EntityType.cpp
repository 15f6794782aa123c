/*
 * Maps the entity cases to their store names and back through one list indexed by the case number,
 * and lists the cases by counting through the enum. Both lists are made on first use and then
 * shared, so callers of allCases() get a reference to the same list.
 */
#include "Model/EntityType.h"

#include <QHash>

namespace {

const QList<EntityType> &cases()
{
    static const QList<EntityType> all = [] {
        QList<EntityType> list;
        // Counts from the first enumerator to the last, so it relies on the enum having no gaps; a
        // case added after Worklog would be left out unless this bound moves with it.
        for (int i = EntityType::Account; i <= EntityType::Worklog; ++i)
            list.append(EntityType(EntityType::Case(i)));
        return list;
    }();
    return all;
}

const QStringList &rawValues()
{
    // Same order as the enum: Component is 6 and finds "IssueComponent" at index 6. A name put
    // elsewhere would shift the ones after it.
    static const QStringList names = {
        QStringLiteral("Account"),
        QStringLiteral("Attachment"),
        QStringLiteral("Board"),
        QStringLiteral("Capability"),
        QStringLiteral("Column"),
        QStringLiteral("Comment"),
        QStringLiteral("IssueComponent"),
        QStringLiteral("CustomField"),
        QStringLiteral("CustomFieldOption"),
        QStringLiteral("CustomFieldValue"),
        QStringLiteral("Label"),
        QStringLiteral("Event"),
        QStringLiteral("Epic"),
        QStringLiteral("Version"),
        QStringLiteral("Issue"),
        QStringLiteral("IssueList"),
        QStringLiteral("IssueLink"),
        QStringLiteral("IssueLinkType"),
        QStringLiteral("IssueTransition"),
        QStringLiteral("IssueType"),
        QStringLiteral("Permission"),
        QStringLiteral("Priority"),
        QStringLiteral("Project"),
        QStringLiteral("QuickFilter"),
        QStringLiteral("Resolution"),
        QStringLiteral("Sprint"),
        QStringLiteral("Status"),
        QStringLiteral("StatusCategory"),
        QStringLiteral("User"),
        QStringLiteral("Server"),
        QStringLiteral("SidebarTreeNode"),
        QStringLiteral("Worklog"),
    };
    return names;
}

} // namespace

QString EntityType::rawValue() const
{
    return rawValues().at(int(m_case));
}

std::optional<EntityType> EntityType::fromRawValue(const QString &rawValue)
{
    const qsizetype index = rawValues().indexOf(rawValue);
    if (index < 0)
        return std::nullopt;
    return EntityType(Case(index));
}

const QList<EntityType> &EntityType::allCases()
{
    return cases();
}

bool EntityType::isKeptOnReset() const
{
    return m_case == Account || m_case == Server || m_case == QuickFilter || m_case == IssueList;
}
