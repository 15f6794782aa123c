#pragma once

#include "Accounts/AccountType.h"

#include <QString>

#include <optional>

class Account;
struct CurrentAccountValues;

// The signed-in site as a field editor needs it: its kind, and its address (protocol and
// host, "https://jira.example.com") for the suggestion addresses it builds.
struct CustomFieldInputSite
{
    std::optional<AccountType> accountType;
    std::optional<QString> address;

    // The account's type and server; nothing of what the account lacks.
    static CustomFieldInputSite of(const Account *account);
    // The signed-in values, for a connection without a stored account.
    static CustomFieldInputSite of(const CurrentAccountValues &values);
};
