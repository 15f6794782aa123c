#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The names of the store's 32 entities. The store wipe walks allCases() and batch-deletes
// each entity by its raw value, so every entity of the model has exactly one case here.
class EntityType
{
public:
    enum Case {
        Account,
        Attachment,
        Board,
        Capability,
        Column,
        Comment,
        Component, // entity "IssueComponent"
        CustomField,
        CustomFieldOption,
        CustomFieldValue,
        Label,
        Event,
        Epic,
        Version,
        Issue,
        IssueList,
        IssueLink,
        IssueLinkType,
        IssueTransition,
        IssueType,
        Permission,
        Priority,
        Project,
        QuickFilter,
        Resolution,
        Sprint,
        Status,
        StatusCategory,
        User,
        Server,
        SidebarTreeNode,
        Worklog,
    };

    constexpr EntityType(Case value)
        : m_case(value)
    { }

    constexpr Case value() const { return m_case; }
    // The entity name ("Comment", "IssueComponent", ...).
    QString rawValue() const;
    // The case whose raw value is exactly the given text; none for anything else
    // (case names such as "Component" and class names such as "ZuvoComment" included).
    static std::optional<EntityType> fromRawValue(const QString &rawValue);
    static const QList<EntityType> &allCases();

    // Account, Server, QuickFilter and IssueList survive a reset that keeps the account.
    bool isKeptOnReset() const;

    friend constexpr bool operator==(EntityType a, EntityType b) { return a.m_case == b.m_case; }
    friend constexpr bool operator!=(EntityType a, EntityType b) { return a.m_case != b.m_case; }

private:
    Case m_case;
};

inline size_t qHash(EntityType type, size_t seed = 0)
{
    return qHash(type.rawValue(), seed);
}
