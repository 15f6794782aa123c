/*
 * Builds the attachment tiles in display order and raises a negative upload count to 0.
 */
#include "Modules/IssueDetail/IssueDetailAttachmentsTableCellViewModel.h"

#include "Model/Attachment.h"

#include <algorithm>

IssueDetailAttachmentsTableCellViewModel::IssueDetailAttachmentsTableCellViewModel(QList<Attachment *> attachments,
    int numberOfFileBeingUploaded, std::shared_ptr<AccountManagerService> accountService)
    : numberOfFileBeingUploaded(std::max(0, numberOfFileBeingUploaded))
{
    // Sorts the constructor's own copy of the list; no pointer in it may be null. Ids 3, 9, 5
    // become 9, 5, 3 with tile indexes 0, 1, 2.
    std::stable_sort(attachments.begin(), attachments.end(),
        [](const Attachment *a, const Attachment *b) { return a->id() > b->id(); });
    attachmentTableCellViewModels.reserve(attachments.size());
    for (qsizetype i = 0; i < attachments.size(); ++i)
        attachmentTableCellViewModels.append(AttachmentTableCellViewModel(attachments.at(i), int(i), accountService));
}
