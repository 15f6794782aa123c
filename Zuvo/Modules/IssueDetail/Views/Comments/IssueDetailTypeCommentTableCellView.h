#pragma once

#include "Modules/IssueDetail/IssueDetailTypeCommentTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "Modules/IssueDetail/Views/IssueDetailMentionForwarder.h"
#include "UI/WeakDelegate.h"

#include <memory>

class IssueDetailCellDelegate;
class QPushButton;
class TextView;

// The box in which a new comment is typed (Markdown while that setting is on; "@" and a
// name mention a user) and the button that sends it; Ctrl+Return sends too. It grows line
// by line with the text.
class IssueDetailTypeCommentTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailTypeCommentTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void configure(const std::shared_ptr<IssueDetailTypeCommentTableCellViewModel> &viewModel);
    void setIsSending(bool isSending);
    void prepareForReuse() override;

    TextView *commentTextView() const { return m_textView; }
    QPushButton *addCommentButton() const { return m_add; }

private:
    void addCommentAction();

    TextView *m_textView = nullptr;
    IssueDetailMentionForwarder m_mentions { delegate };
    QPushButton *m_add = nullptr;
    bool m_settingText = false;
};
