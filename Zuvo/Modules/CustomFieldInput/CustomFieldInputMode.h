#pragma once

#include "Model/CustomFieldValueType.h"

#include <QList>
#include <QString>

#include <optional>

class CustomFieldOption;

// How a field editor edits its field: several or one option of a fixed list, free values
// (with server suggestions when there is an address), one typed value, values picked from
// server suggestions, or nothing at all.
class CustomFieldInputMode
{
public:
    enum class Kind { multipleOptions, singleOption, multipleValues, singleValue, autoComplete, notEditable };

    static CustomFieldInputMode multipleOptions(QList<CustomFieldOption *> options);
    static CustomFieldInputMode singleOption(QList<CustomFieldOption *> options);
    static CustomFieldInputMode multipleValues(CustomFieldValueType type, std::optional<QString> urlSuggestion);
    static CustomFieldInputMode singleValue(CustomFieldValueType type);
    static CustomFieldInputMode autoComplete(QString url, bool shouldFilterLocally, bool canSelectMultiple);
    static CustomFieldInputMode notEditable();

    Kind kind() const { return m_kind; }
    // The options of the two option modes.
    const QList<CustomFieldOption *> &options() const { return m_options; }
    // The value type of the two value modes.
    CustomFieldValueType type() const { return m_type; }
    const std::optional<QString> &urlSuggestion() const { return m_urlSuggestion; }
    const QString &url() const { return m_url; }
    bool shouldFilterLocally() const { return m_shouldFilterLocally; }
    bool canSelectMultiple() const { return m_canSelectMultiple; }

    // Same case and payload.
    bool operator==(const CustomFieldInputMode &other) const;
    // The case and its payload, for logs and test failures.
    QString description() const;

private:
    explicit CustomFieldInputMode(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QList<CustomFieldOption *> m_options;
    CustomFieldValueType m_type = CustomFieldValueType::string;
    std::optional<QString> m_urlSuggestion;
    QString m_url;
    bool m_shouldFilterLocally = false;
    bool m_canSelectMultiple = false;
};
