/*
 * Gets the description row's base address from IssueDetailPage, using its host name.
 */
#include "Modules/IssueDetail/IssueDetailDescriptionTableCellViewModel.h"

#include "Modules/IssueDetail/IssueDetailPage.h"

std::optional<QUrl> IssueDetailDescriptionTableCellViewModel::baseURL() const
{
    return IssueDetailPage::baseURL(hostname);
}
