#pragma once

#include "Modules/IssueDetail/IssueDetailTypeCommentTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/TextViewMentionDelegate.h"
#include "UI/WeakDelegate.h"

#include <memory>

class IssueDetailCellDelegate;
class QPushButton;
class TextView;

// The box in which a new comment is typed (Markdown while that setting is on; "@" and a
// name mention a user) and the button that sends it; Ctrl+Return sends too. It grows line
// by line with the text.
class IssueDetailTypeCommentTableCellView final : public IssueDetailTableCellView, public TextViewMentionDelegate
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

    // TextViewMentionDelegate
    void mentionSearchDidChange(TextView *textView, const QString &query) override;
    void dismissMentionList(TextView *textView) override;
    void selectPreviousMention(TextView *textView) override;
    void selectNextMention(TextView *textView) override;
    void confirmMentionSelection(TextView *textView) override;
    bool isMentionListHidden(TextView *textView) const override;
    bool isMentionListShown(TextView *textView) const override;

private:
    void addCommentAction();

    TextView *m_textView = nullptr;
    QPushButton *m_add = nullptr;
    bool m_settingText = false;
};
