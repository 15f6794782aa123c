#pragma once

#include "Modules/IssueDetail/AttachmentTableCellViewModel.h"

#include <QList>

#include <memory>

class AccountManagerService;
class Attachment;

// The attachments row: one tile per attachment, the highest id first, and the number of
// files still being uploaded (never below 0).
class IssueDetailAttachmentsTableCellViewModel
{
public:
    IssueDetailAttachmentsTableCellViewModel() = default;
    IssueDetailAttachmentsTableCellViewModel(QList<Attachment *> attachments, int numberOfFileBeingUploaded,
        std::shared_ptr<AccountManagerService> accountService);

    QList<AttachmentTableCellViewModel> attachmentTableCellViewModels;
    int numberOfFileBeingUploaded = 0;

    // Attachments and uploads.
    int numberOfItems() const { return int(attachmentTableCellViewModels.size()) + numberOfFileBeingUploaded; }
};
