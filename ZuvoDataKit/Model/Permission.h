#pragma once

#include "Model/ImportError.h"
#include "Model/PermissionBase.h"

#include <QJsonObject>
#include <QList>

#include <optional>

class Issue;
class Project;

// One permission of the signed-in user in a project. The reader always creates; the
// permission fetches replace a project's permissions with what they read.
class Permission : public PermissionBase
{
public:
    using PermissionBase::PermissionBase;

    class Key
    {
    public:
        enum Case { createIssues };
        constexpr Key(Case value)
            : m_case(value)
        { }
        constexpr Case value() const { return m_case; }
        QString rawValue() const; // "CREATE_ISSUES"
        static std::optional<Key> fromRawValue(const QString &rawValue);
        friend constexpr bool operator==(Key a, Key b) { return a.m_case == b.m_case; }

    private:
        Case m_case;
    };

    // Jira's scope word, kept as text in `type`.
    class Type
    {
    public:
        enum Case { project, global };
        constexpr Type(Case value)
            : m_case(value)
        { }
        constexpr Case value() const { return m_case; }
        QString rawValue() const; // "PROJECT", "GLOBAL"
        static std::optional<Type> fromRawValue(const QString &rawValue);
        friend constexpr bool operator==(Type a, Type b) { return a.m_case == b.m_case; }

    private:
        Case m_case;
    };

    // The "permissions" object of a my-permissions answer (keys not read): a new permission
    // for every value that is a usable permission object; the others are skipped.
    static QList<Permission *> parseJSON(
        const QJsonObject &permissionsDictionary, ManagedObjectContext &context);
    // "id" (decimal string), "key" (text) and "havePermission" (bool or number) required.
    static ImportResult<Permission *> create(const QJsonObject &dictionary, ManagedObjectContext &context);

    static ImportResult<Permission *> find(Key key, const Project *project, ManagedObjectContext &in);
    static ImportResult<Permission *> findOrCreate(Key key, Project *project, ManagedObjectContext &in);
    static ImportResult<Permission *> find(Key key, const Issue *issue, ManagedObjectContext &in);
};
