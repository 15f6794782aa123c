#pragma once

#include "Accounts/AccountType.h"
#include "Conversion/IssueField.h"
#include "Modules/List/ListItem.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The suggestion answers of the five kinds of fields that have them, read into pick list
// rows: user lists, label suggestions, the issue picker, the sprint picker and the epic
// picker. A row's order is its member's place in the answer; members that lack what a row
// needs are left out, and an answer of another shape is a serialization error.
class CustomFieldInputAutocompleteReply
{
public:
    enum class Format {
        users,
        labels,
        issuePicker,
        sprintPicker,
        epicPicker,
        // A field without system and not of users or labels: an `empty` failure.
        unsupported,
        // A system field without suggestions: nothing is reported.
        unreported,
    };

    static Format format(const IssueField &issueField);

    // The rows of an answer. Users are known by their account id on cloud sites and by
    // their name (else key) on server sites; with no account type there are none. Issue
    // icons are references resolved against the site (`baseURL`, "https://host"); one that
    // names another host stays that host's.
    static DataKitResult<QList<ListItem>> read(Format format, const QByteArray &data,
        std::optional<AccountType> accountType, const std::optional<QString> &baseURL);
};
