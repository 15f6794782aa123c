#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The description row's state, shared by the presenter and the row: the text the edit
// started from, the text in the editor, the site's rendering, and whether it is edited.
class IssueDetailDescriptionTableCellViewModel
{
public:
    IssueDetailDescriptionTableCellViewModel() = default;
    IssueDetailDescriptionTableCellViewModel(std::optional<QString> originalDescription,
        std::optional<QString> updatedDescription, std::optional<QString> descriptionHTML, bool isEditing,
        std::optional<QString> hostname)
        : originalDescription(std::move(originalDescription)), updatedDescription(std::move(updatedDescription)),
          descriptionHTML(std::move(descriptionHTML)), isEditing(isEditing), hostname(std::move(hostname))
    {
    }

    std::optional<QString> originalDescription;
    std::optional<QString> updatedDescription;
    std::optional<QString> descriptionHTML;
    bool isEditing = false;
    std::optional<QString> hostname;

    // "https://" and the host name; none without a host or when that is no address.
    std::optional<QUrl> baseURL() const;
};
