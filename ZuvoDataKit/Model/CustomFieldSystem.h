#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The ids of the Jira system fields known by name (plus "sprint" and "epic", which the
// metadata reader gives the two agile custom fields).
class CustomFieldSystem
{
public:
    enum Case {
        attachment,
        assignee,
        components,
        comment,
        description,
        environment,
        fixVersions,
        affectedVersions, // "versions"
        issueType, // "issuetype"
        labels,
        parent,
        priority,
        reporter,
        summary,
        sprint,
        epic,
        dueDate, // "duedate"
        project,
    };

    constexpr CustomFieldSystem(Case value)
        : m_case(value)
    { }
    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    // Exact, case-sensitive.
    static std::optional<CustomFieldSystem> fromRawValue(const QString &rawValue);
    static const QList<CustomFieldSystem> &allCases();

    friend constexpr bool operator==(CustomFieldSystem a, CustomFieldSystem b)
    {
        return a.m_case == b.m_case;
    }
    friend constexpr bool operator!=(CustomFieldSystem a, CustomFieldSystem b)
    {
        return a.m_case != b.m_case;
    }

private:
    Case m_case;
};

inline size_t qHash(CustomFieldSystem system, size_t seed = 0)
{
    return qHash(int(system.value()), seed);
}
