/*
 * Converts between the system field enum and Jira's field ids through one string list whose
 * positions are the enum's numbers. rawValue indexes the list by case and fromRawValue searches it
 * for the position, so both directions depend on the same order.
 */
#include "Model/CustomFieldSystem.h"

#include <QStringList>

namespace {

const QStringList &rawValues()
{
    // Must match Case in order and length: affectedVersions is 7, so entry 7 is "versions".
    static const QStringList values = {
        QStringLiteral("attachment"),
        QStringLiteral("assignee"),
        QStringLiteral("components"),
        QStringLiteral("comment"),
        QStringLiteral("description"),
        QStringLiteral("environment"),
        QStringLiteral("fixVersions"),
        QStringLiteral("versions"),
        QStringLiteral("issuetype"),
        QStringLiteral("labels"),
        QStringLiteral("parent"),
        QStringLiteral("priority"),
        QStringLiteral("reporter"),
        QStringLiteral("summary"),
        QStringLiteral("sprint"),
        QStringLiteral("epic"),
        QStringLiteral("duedate"),
        QStringLiteral("project"),
    };
    return values;
}

} // namespace

QString CustomFieldSystem::rawValue() const
{
    return rawValues().at(int(m_case));
}

std::optional<CustomFieldSystem> CustomFieldSystem::fromRawValue(const QString &rawValue)
{
    const qsizetype index = rawValues().indexOf(rawValue);
    if (index < 0)
        return std::nullopt;
    return CustomFieldSystem(Case(index));
}

const QList<CustomFieldSystem> &CustomFieldSystem::allCases()
{
    static const QList<CustomFieldSystem> all = [] {
        QList<CustomFieldSystem> list;
        // Runs from the first enumerator to the last; a case added after project would be left
        // out.
        for (int i = attachment; i <= project; ++i)
            list.append(CustomFieldSystem(Case(i)));
        return list;
    }();
    return all;
}
