/*
 * Converts between the enum and its text by position: a case's number is its text's index in one
 * shared list, so fromRawValue() undoes rawValue().
 */
#include "Model/CustomFieldValueType.h"

#include <QStringList>

namespace {

const QStringList &rawValues()
{
    // Has to keep the enum's order: optionWithChild is 7, so its text stands at index 7.
    static const QStringList values = {
        QStringLiteral("array"),
        QStringLiteral("any"),
        QStringLiteral("number"),
        QStringLiteral("string"),
        QStringLiteral("date"),
        QStringLiteral("datetime"),
        QStringLiteral("option"),
        QStringLiteral("option-with-child"),
        QStringLiteral("user"),
    };
    return values;
}

} // namespace

QString CustomFieldValueType::rawValue() const
{
    return rawValues().at(int(m_case));
}

std::optional<CustomFieldValueType> CustomFieldValueType::fromRawValue(const QString &rawValue)
{
    const qsizetype index = rawValues().indexOf(rawValue);
    if (index < 0)
        return std::nullopt;
    return CustomFieldValueType(Case(index));
}
