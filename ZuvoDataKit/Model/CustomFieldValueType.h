#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The schema types of a field ("type", and "items" of an array field).
class CustomFieldValueType
{
public:
    enum Case { array, any, number, string, date, datetime, option, optionWithChild, user };

    constexpr CustomFieldValueType(Case value)
        : m_case(value)
    { }
    constexpr Case value() const { return m_case; }
    QString rawValue() const;
    // Exact, case-sensitive ("option-with-child" for optionWithChild).
    static std::optional<CustomFieldValueType> fromRawValue(const QString &rawValue);

    friend constexpr bool operator==(CustomFieldValueType a, CustomFieldValueType b)
    {
        return a.m_case == b.m_case;
    }
    friend constexpr bool operator!=(CustomFieldValueType a, CustomFieldValueType b)
    {
        return a.m_case != b.m_case;
    }

private:
    Case m_case;
};

inline size_t qHash(CustomFieldValueType type, size_t seed = 0)
{
    return qHash(int(type.value()), seed);
}
