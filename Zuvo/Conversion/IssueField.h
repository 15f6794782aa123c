#pragma once

#include "Model/CustomFieldSystem.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// Keys that the issue screen uses for choices that are not field updates.
enum class IssueFieldNonUpdatableKey { mentionInComment, mentionInDescription, transition, project };

QString rawValue(IssueFieldNonUpdatableKey key);
std::optional<IssueFieldNonUpdatableKey> issueFieldNonUpdatableKey(const QString &rawValue);

// The system field a Jira field id names, by exact match.
std::optional<CustomFieldSystem> customFieldSystem(const QString &rawValue);

// Which issue field a pending value belongs to. Two fields with the same key are the same
// field, so a map holds one pending value per Jira field id.
class IssueField
{
public:
    // The kind of value a field takes; an array names the kind of its items.
    class IssueFieldValueType
    {
    public:
        enum class Kind { array, string, number, user, systemType };

        static IssueFieldValueType string() { return IssueFieldValueType(Kind::string); }
        static IssueFieldValueType number() { return IssueFieldValueType(Kind::number); }
        static IssueFieldValueType user() { return IssueFieldValueType(Kind::user); }
        static IssueFieldValueType systemType() { return IssueFieldValueType(Kind::systemType); }
        static IssueFieldValueType array(const IssueFieldValueType &element);

        Kind kind() const { return m_kind; }
        // The item kind of an array; none for the other kinds.
        std::optional<IssueFieldValueType> element() const;

        bool operator==(const IssueFieldValueType &other) const;

    private:
        explicit IssueFieldValueType(Kind kind) : m_kind(kind) {}
        Kind m_kind;
        std::shared_ptr<const IssueFieldValueType> m_element;
    };

    // A system field; the key defaults to its Jira id.
    explicit IssueField(CustomFieldSystem system, const std::optional<QString> &key = std::nullopt);
    IssueField(QString key, IssueFieldValueType valueType);

    const QString &key() const { return m_key; }
    std::optional<CustomFieldSystem> issueFieldSystem() const { return m_system; }
    const IssueFieldValueType &valueType() const { return m_valueType; }

    bool operator==(const IssueField &other) const { return m_key == other.m_key; }

    // The "fields" body of an update or a creation. Users are written as {"id": ...} on
    // cloud sites and {"name": ...} on server sites; a value that cannot be used is left out.
    static QVariantMap requestFields(bool isCloud, const QHash<IssueField, QVariant> &fields);

private:
    QString m_key;
    std::optional<CustomFieldSystem> m_system;
    IssueFieldValueType m_valueType;
};

inline size_t qHash(const IssueField &field, size_t seed = 0)
{
    return qHash(field.key(), seed);
}
