/*
 * Reads a field's current value out of an issue and shapes it for the editor. systemFieldValue()
 * serves the built-in fields from the issue's own properties; customFieldValue() goes by the
 * field's declared type and hands arrays to arrayFieldValue(), which joins all values into one
 * text. Single dates stay dates, while dates inside an array become text. An invalid QVariant
 * means no value and is distinct from an empty text.
 */
#include "Modules/CustomFieldInput/CustomFieldInputIssueValues.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Support/DateFormatter.h"
#include "Services/LogCategories.h"

#include <QStringList>

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

// Only a null string becomes no value; an empty one stays a valid, empty text.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

QVariant displayName(const User *user)
{
    return user ? text(user->displayName()) : QVariant();
}

} // namespace

// 5 is written as "5" and becomes "5.0", while 2.5 stays "2.5". Exponents, "nan" and "inf" are
// recognised by the letters e, n and i and get no suffix.
QString CustomFieldInputIssueValues::numberText(float number)
{
    char buffer[64];
    // The buffer has room for the shortest form of any float, so the error code is not read.
    // to_chars writes no terminating zero, which is why the length is passed on below.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
    QString result = QString::fromLatin1(buffer, end - buffer);
    if (!result.contains(u'.') && !result.contains(u'e') && !result.contains(u'n') && !result.contains(u'i'))
        result += u".0"_s;
    return result;
}

QVariant CustomFieldInputIssueValues::systemFieldValue(CustomFieldSystem system, const Issue *issue)
{
    if (!issue)
        return {};
    using S = CustomFieldSystem;
    switch (system.value()) {
    case S::attachment:
    case S::comment:
        return {};
    case S::assignee:
        return displayName(issue->assignee());
    case S::reporter:
        return displayName(issue->reporter());
    case S::components:
        return issue->joinedComponents(u", "_s);
    case S::fixVersions:
        return issue->joinedFixVersions(u", "_s);
    case S::affectedVersions:
        return issue->joinedAffectedVersions(u", "_s);
    case S::description:
        return text(issue->explanation());
    case S::environment:
        return text(issue->environment());
    case S::summary:
        return text(issue->summary());
    case S::issueType:
        return issue->issueType() ? text(issue->issueType()->name()) : QVariant();
    // Sorting makes the text independent of the order in which the issue holds its labels; it is
    // case-sensitive, so "Zed" comes before "apple". An issue without labels gives a valid empty
    // text, not an invalid QVariant.
    case S::labels: {
        QStringList names;
        for (const Label *label : issue->labels())
            if (!label->name().isNull())
                names.append(label->name());
        names.sort();
        return names.join(u", "_s);
    }
    case S::parent:
        return issue->parent() ? text(issue->parent()->key()) : QVariant();
    case S::priority:
        return issue->priority() ? text(issue->priority()->name()) : QVariant();
    case S::sprint:
        return issue->sprint() ? text(issue->sprint()->name()) : QVariant();
    case S::epic:
        return issue->epic() ? text(issue->epic()->name()) : QVariant();
    // Passed on as a date and not as text; an invalid date counts as no value.
    case S::dueDate:
        return issue->dueDate().isValid() ? QVariant(issue->dueDate()) : QVariant();
    case S::project:
        return issue->project() ? text(issue->project()->name()) : QVariant();
    }
    return {};
}

DataKitResult<QVariant> CustomFieldInputIssueValues::customFieldValue(const CustomField &customField, const Issue *issue)
{
    const std::optional<CustomFieldValueType> type = customField.typeToEnum();
    if (!type) {
        qCCritical(lcScreens).noquote() << u"CustomField: Unable to find the value for customFieldType: %1"_s.arg(
            customField.name().isNull() ? u"No name"_s : customField.name());
        return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
            u"Unable to find value for customFieldType: %1 - %2"_s.arg(customField.name(), customField.type()));
    }
    // An array or untyped field may hold several values, so it leaves before the code below, which
    // looks at the first value only.
    if (type->value() == CustomFieldValueType::array || type->value() == CustomFieldValueType::any)
        return arrayFieldValue(customField, issue);
    const QList<CustomFieldValue *> values = customField.values(issue);
    // A success that carries no value: the field is known but not filled in.
    if (values.isEmpty())
        return QVariant();
    const CustomFieldValue *first = values.first();
    switch (type->value()) {
    case CustomFieldValueType::number:
        return QVariant(numberText(first->numberValue()));
    case CustomFieldValueType::date:
    case CustomFieldValueType::datetime:
        return first->dateValue().isValid() ? QVariant(first->dateValue()) : QVariant();
    case CustomFieldValueType::user:
        return displayName(first->userValue());
    // Options and plain strings both take their text from stringValue().
    default:
        return text(first->stringValue());
    }
}

// Without a known item type there is no value, but a known type with nothing stored gives an empty
// text, unlike the single-value case in customFieldValue().
QVariant CustomFieldInputIssueValues::arrayFieldValue(const CustomField &customField, const Issue *issue)
{
    const std::optional<CustomFieldValueType> items = customField.itemToEnum();
    if (!items)
        return {};
    const QList<CustomFieldValue *> values = customField.values(issue);
    if (values.isEmpty())
        return u""_s;
    QStringList texts;
    // Values without a usable content are passed over and leave no empty place between commas.
    // Numbers 1 and 2.5 give "1.0, 2.5"; if all are passed over the result is an empty text.
    for (const CustomFieldValue *value : values) {
        switch (items->value()) {
        case CustomFieldValueType::number:
            texts.append(numberText(value->numberValue()));
            break;
        // The two date types differ only in their format: day only here, ISO 8601 for date-times.
        case CustomFieldValueType::date:
            if (value->dateValue().isValid())
                texts.append(DateFormatter::yearMonthDay().stringFrom(value->dateValue()));
            break;
        case CustomFieldValueType::datetime:
            if (value->dateValue().isValid())
                texts.append(DateFormatter::iso8601().stringFrom(value->dateValue()));
            break;
        case CustomFieldValueType::user:
            if (value->userValue() && !value->userValue()->displayName().isNull())
                texts.append(value->userValue()->displayName());
            break;
        default:
            if (!value->stringValue().isNull())
                texts.append(value->stringValue());
        }
    }
    return texts.join(u", "_s);
}
