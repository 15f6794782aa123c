#pragma once

class CustomField;

// The kind of one row of the create-issue form: the summary, the description, the project
// and issue-type pickers, one custom field of the chosen issue type, or the separator
// between the required and the optional fields.
struct CreateIssueCellType
{
    enum class Kind { customField, summary, description, project, issueType, separator };

    static CreateIssueCellType summary() { return { Kind::summary }; }
    static CreateIssueCellType description() { return { Kind::description }; }
    static CreateIssueCellType project() { return { Kind::project }; }
    static CreateIssueCellType issueType() { return { Kind::issueType }; }
    static CreateIssueCellType separator() { return { Kind::separator }; }
    static CreateIssueCellType field(CustomField *field) { return { Kind::customField, field }; }

    Kind kind = Kind::summary;
    CustomField *customField = nullptr;

    // Custom-field rows are equal for the same field object; the others by kind.
    bool operator==(const CreateIssueCellType &other) const
    {
        return kind == other.kind && (kind != Kind::customField || customField == other.customField);
    }
};
