/*
 * Identifies issue fields by key and turns a map of pending values into the "fields" object of a
 * request. For each entry the key is first looked up as a system field, which fixes the shape of
 * the value; for other keys the value type decides. People become small objects whose member name
 * depends on the kind of site, and most other values pass through unchanged.
 */
#include "Conversion/IssueField.h"

#include "Support/Collections.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString rawValue(IssueFieldNonUpdatableKey key)
{
    switch (key) {
    case IssueFieldNonUpdatableKey::mentionInComment: return u"mentionInComment"_s;
    case IssueFieldNonUpdatableKey::mentionInDescription: return u"mentionInDescription"_s;
    case IssueFieldNonUpdatableKey::transition: return u"transition"_s;
    case IssueFieldNonUpdatableKey::project: return u"project"_s;
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::optional<IssueFieldNonUpdatableKey> issueFieldNonUpdatableKey(const QString &raw)
{
    // This list is kept by hand: an enumerator missing here is never recognised, even if
    // rawValue() has a text for it.
    for (auto key : {IssueFieldNonUpdatableKey::mentionInComment, IssueFieldNonUpdatableKey::mentionInDescription,
                     IssueFieldNonUpdatableKey::transition, IssueFieldNonUpdatableKey::project}) {
        if (rawValue(key) == raw)
            return key;
    }
    return std::nullopt;
}

std::optional<CustomFieldSystem> customFieldSystem(const QString &raw)
{
    return CustomFieldSystem::fromRawValue(raw);
}

IssueField::IssueFieldValueType IssueField::IssueFieldValueType::array(const IssueFieldValueType &element)
{
    // The element is held by pointer because a class cannot contain a member of its own type.
    // Copies of an array type share it, which is fine as it is const.
    IssueFieldValueType type(Kind::array);
    type.m_element = std::make_shared<const IssueFieldValueType>(element);
    return type;
}

std::optional<IssueField::IssueFieldValueType> IssueField::IssueFieldValueType::element() const
{
    if (!m_element)
        return std::nullopt;
    return *m_element;
}

bool IssueField::IssueFieldValueType::operator==(const IssueFieldValueType &other) const
{
    if (m_kind != other.m_kind)
        return false;
    if (m_kind != Kind::array)
        return true;
    // Both sides are arrays here, and array() is the only way to make one, so both pointers are
    // set. The comparison recurses for arrays of arrays.
    return *m_element == *other.m_element;
}

// A given key replaces the system field's own id. Equality, hashing and requestFields() then
// follow that key, while issueFieldSystem() still returns the system passed in.
IssueField::IssueField(CustomFieldSystem system, const std::optional<QString> &key)
    : m_key(key.value_or(system.rawValue())), m_system(system), m_valueType(IssueFieldValueType::systemType())
{
}

IssueField::IssueField(QString key, IssueFieldValueType valueType)
    : m_key(std::move(key)), m_valueType(std::move(valueType))
{
}

namespace {

QVariantMap userObject(bool isCloud, const QVariant &value)
{
    // For the value "abc" this gives {"id": "abc"} on a cloud site and {"name": "abc"} on a server
    // site.
    return {{isCloud ? u"id"_s : u"name"_s, value}};
}

// The assignee that names no one: the picker's "Unassigned" row ("-1" on a cloud site,
// where the site reads "-1" as the project's default assignee, the empty name on a server
// site, which refuses it) or an emptied field. Both kinds of site unassign on null.
bool namesNoAssignee(bool isCloud, const QVariant &value)
{
    const QString identifier = value.toString();
    return identifier.isEmpty() || (isCloud && identifier == u"-1");
}

} // namespace

QVariantMap IssueField::requestFields(bool isCloud, const QHash<IssueField, QVariant> &fields)
{
    using Kind = IssueFieldValueType::Kind;
    QVariantMap body;
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        const IssueField &field = it.key();
        const QVariant &value = it.value();
        // The key decides, not the system field the creator named.
        if (const auto system = customFieldSystem(field.key())) {
            switch (system->value()) {
            case CustomFieldSystem::assignee:
                // The null is inserted as a value, so the key stays in the body; leaving it out
                // would not ask for any change. "-1" becomes null on a cloud site but {"name":
                // "-1"} on a server site.
                body.insert(field.key(),
                    namesNoAssignee(isCloud, value) ? QVariant::fromValue(nullptr) : QVariant(userObject(isCloud, value)));
                break;
            case CustomFieldSystem::reporter:
                body.insert(field.key(), userObject(isCloud, value));
                break;
            case CustomFieldSystem::parent:
                body.insert(field.key(), QVariantMap{{u"key"_s, value}});
                break;
            default:
                // Other system fields go out as the caller gave them, so the value must already
                // have the shape the request needs.
                body.insert(field.key(), value);
            }
            continue;
        }
        const IssueFieldValueType &type = field.valueType();
        if (type.kind() == Kind::user) {
            body.insert(field.key(), userObject(isCloud, value));
        } else if (type.kind() == Kind::array && type.element() && type.element()->kind() == Kind::user) {
            // A value that cannot be read as a list of strings drops the whole field, whereas an
            // empty list is still written, as an empty array.
            const auto names = Collections::stringList(value);
            if (!names)
                continue;
            QVariantList users;
            for (const QString &name : *names)
                users.append(userObject(isCloud, name));
            body.insert(field.key(), users);
        } else {
            body.insert(field.key(), value);
        }
    }
    return body;
}
