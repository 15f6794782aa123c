/*
 * Gets the comments row's base address from IssueDetailPage, using its host name.
 */
#include "Modules/IssueDetail/IssueDetailCommentsTableCellViewModel.h"

#include "Modules/IssueDetail/IssueDetailPage.h"

std::optional<QUrl> IssueDetailCommentsTableCellViewModel::baseURL() const
{
    return IssueDetailPage::baseURL(hostname);
}
