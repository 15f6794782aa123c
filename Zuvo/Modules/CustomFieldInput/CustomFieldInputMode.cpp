/*
 * Builds, compares and prints the tagged value that says how a field is edited. Each factory sets
 * the kind through the private constructor and fills the members that kind uses, leaving the rest
 * at their defaults. Comparison and description switch on the kind and read just those members, so
 * a new kind or payload member needs its factory and both switches changed together.
 */
#include "Modules/CustomFieldInput/CustomFieldInputMode.h"

#include "Model/CustomFieldOption.h"

#include <QStringList>

using namespace Qt::StringLiterals;

CustomFieldInputMode CustomFieldInputMode::multipleOptions(QList<CustomFieldOption *> options)
{
    CustomFieldInputMode mode(Kind::multipleOptions);
    // The list holds plain pointers that nothing here deletes, so the options must live as long as
    // anyone reads them through the mode.
    mode.m_options = std::move(options);
    return mode;
}

CustomFieldInputMode CustomFieldInputMode::singleOption(QList<CustomFieldOption *> options)
{
    CustomFieldInputMode mode(Kind::singleOption);
    mode.m_options = std::move(options);
    return mode;
}

CustomFieldInputMode CustomFieldInputMode::multipleValues(CustomFieldValueType type, std::optional<QString> urlSuggestion)
{
    CustomFieldInputMode mode(Kind::multipleValues);
    mode.m_type = type;
    mode.m_urlSuggestion = std::move(urlSuggestion);
    return mode;
}

CustomFieldInputMode CustomFieldInputMode::singleValue(CustomFieldValueType type)
{
    CustomFieldInputMode mode(Kind::singleValue);
    mode.m_type = type;
    return mode;
}

CustomFieldInputMode CustomFieldInputMode::autoComplete(QString url, bool shouldFilterLocally, bool canSelectMultiple)
{
    CustomFieldInputMode mode(Kind::autoComplete);
    mode.m_url = std::move(url);
    mode.m_shouldFilterLocally = shouldFilterLocally;
    mode.m_canSelectMultiple = canSelectMultiple;
    return mode;
}

CustomFieldInputMode CustomFieldInputMode::notEditable()
{
    return CustomFieldInputMode(Kind::notEditable);
}

bool CustomFieldInputMode::operator==(const CustomFieldInputMode &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::multipleOptions:
    case Kind::singleOption:
        // Pointers are compared in order: the same options in another order make the modes
        // unequal.
        return m_options == other.m_options;
    case Kind::multipleValues:
        return m_type == other.m_type && m_urlSuggestion == other.m_urlSuggestion;
    case Kind::singleValue:
        return m_type == other.m_type;
    case Kind::autoComplete:
        return m_url == other.m_url && m_shouldFilterLocally == other.m_shouldFilterLocally
            && m_canSelectMultiple == other.m_canSelectMultiple;
    case Kind::notEditable:
        return true;
    }
    return false;
}

QString CustomFieldInputMode::description() const
{
    const auto options = [this] {
        QStringList names;
        // An option with a null name gives its value instead: "Red" and a nameless "Blue" print as
        // multipleOptions(Red_Blue).
        for (const CustomFieldOption *option : m_options)
            names.append(option->name().isNull() ? option->value() : option->name());
        return names.join(u", "_s);
    };
    switch (m_kind) {
    case Kind::multipleOptions:
        return u"multipleOptions(%1)"_s.arg(options());
    case Kind::singleOption:
        return u"singleOption(%1)"_s.arg(options());
    case Kind::multipleValues:
        return u"multipleValues(%1, %2)"_s.arg(m_type.rawValue(), m_urlSuggestion.value_or(u"none"_s));
    case Kind::singleValue:
        return u"singleValue(%1)"_s.arg(m_type.rawValue());
    case Kind::autoComplete:
        // One arg call fills all the places in a single pass, so a "%20" in the address is not
        // taken for a placeholder.
        return u"autoComplete(%1, filterLocally: %2, multiple: %3)"_s.arg(
            m_url, m_shouldFilterLocally ? u"true"_s : u"false"_s, m_canSelectMultiple ? u"true"_s : u"false"_s);
    case Kind::notEditable:
        return u"notEditable"_s;
    }
    return {};
}
