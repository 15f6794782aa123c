#pragma once

#include "Conversion/IssueField.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

class CustomField;
class CustomFieldInputPresenterProtocol;

// What the summary and description rows show and edit.
struct TextViewTableCellViewViewModel
{
    std::optional<QString> text;
    // Shown while the row is empty; part of the row's identifier too.
    std::optional<QString> placeholderText;
    // The field the row edits, for the presenter.
    std::optional<IssueField> issueField;
    bool isMentionEnabled = false;
    bool isSummary = false;
    CustomField *customField = nullptr;
};

// The field editor a project, issue-type or custom-field row hosts.
struct CustomFieldTableCellViewViewModel
{
    std::shared_ptr<CustomFieldInputPresenterProtocol> customFieldInputPresenter;
};

// A row's view model: none for the separator (and for a field without an editor).
using CreateIssueCellViewModel
    = std::variant<std::monostate, TextViewTableCellViewViewModel, CustomFieldTableCellViewViewModel>;
