#pragma once

#include "Conversion/IssueField.h"
#include "Model/CustomFieldSystem.h"
#include "Modules/CustomFieldInput/CustomFieldInputMode.h"
#include "Modules/CustomFieldInput/CustomFieldInputSite.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

#include <optional>

class CustomField;
class CustomFieldOption;
class Issue;

// What a field of the create or edit metadata says about its editor: the field under which
// its value is sent, how it is edited, and where its suggestions come from. Each function
// reads only its arguments; the failures are the errors an editor cannot be built with.
class CustomFieldInputMetadata
{
public:
    // A field that is not a system field: its key and the shape of its value.
    static DataKitResult<IssueField> issueField(const CustomField &customField);
    // An array (or any) field: an array of its items' kind.
    static DataKitResult<IssueField> arrayIssueField(const CustomField &customField);
    // The editing mode of a field that is not a system field.
    static DataKitResult<CustomFieldInputMode> mode(const CustomField &customField);
    // The editing mode of a system field.
    static CustomFieldInputMode mode(
        CustomFieldSystem system, const CustomField &customField, const Issue *issue, const CustomFieldInputSite &site);

    // The issue picker of the site for the issue's project, to which the typed text is
    // appended; the field's own address when the site or the project is not known.
    static std::optional<QString> parentPickerURL(const CustomFieldInputSite &site, const Issue *issue,
        const CustomField &customField);
    // The field's address on the signed-in site (a relative address put behind the site's
    // protocol and host); the field's address as it stands otherwise.
    static std::optional<QString> autoCompleteURL(const CustomFieldInputSite &site, const CustomField &customField);

    // The field's options by id, without their children.
    static QList<CustomFieldOption *> options(const CustomField &customField);
    // Each option followed by its children (one level).
    static QList<CustomFieldOption *> flattenedOptions(const CustomField &customField);

    // A text as an optional describes itself: Optional("text"), or nil when it is missing.
    static QString optionalDescription(const QString &text);
};
