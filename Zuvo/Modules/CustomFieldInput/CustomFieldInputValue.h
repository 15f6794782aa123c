#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The values a field editor hands around: a cleared field (JSON null in a request body),
// an emptied date picker, token lists, and the numbers typed as text.
namespace CustomFieldInputValue {

// What an editor reports for a field the user emptied: null in the request body.
QVariant cleared();
bool isCleared(const QVariant &value);

// What an emptied date picker reads as.
struct EmptyDate
{
    bool operator==(const EmptyDate &) const { return true; }
};
QVariant emptyDate();
bool isEmptyDate(const QVariant &value);

// The whole text as a number in C notation (a point for the decimals, no grouping); none
// for anything else, "nan" and "inf" included: a field's number is finite.
std::optional<double> number(const QString &text);

} // namespace CustomFieldInputValue

Q_DECLARE_METATYPE(CustomFieldInputValue::EmptyDate)
