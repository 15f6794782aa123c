#pragma once

#include "Modules/IssueDetail/IssueDetailAttachmentsTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <memory>

class AttachmentCollectionViewItem;
class AttachmentDownloader;
class IssueDetailCellDelegate;
class QHBoxLayout;
class QLabel;
class QToolButton;
class UnidirectionalScrollView;

// The attachments: a strip that scrolls sideways, the highest attachment id first, then
// one busy tile per file still uploading; a text when there is neither. The add button
// chooses files to upload.
class IssueDetailAttachmentsTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailAttachmentsTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setDownloader(AttachmentDownloader *downloader) { m_downloader = downloader; }
    void configure(const std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> &viewModel);
    void prepareForReuse() override;

    const std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> &viewModel() const { return m_viewModel; }
    UnidirectionalScrollView *scrollView() const { return m_scrollView; }
    QToolButton *addAttachmentButton() const { return m_add; }
    QLabel *noAttachmentsTextField() const { return m_noAttachments; }
    QList<AttachmentCollectionViewItem *> items() const { return m_items; }

private:
    std::shared_ptr<IssueDetailAttachmentsTableCellViewModel> m_viewModel;
    AttachmentDownloader *m_downloader = nullptr;
    QToolButton *m_add = nullptr;
    QLabel *m_noAttachments = nullptr;
    UnidirectionalScrollView *m_scrollView = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_stripLayout = nullptr;
    QList<AttachmentCollectionViewItem *> m_items;
};
