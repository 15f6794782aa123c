#pragma once

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "UI/TextViewMentionDelegate.h"
#include "UI/WeakDelegate.h"

// A text view's mention list, as the rows that mention people (the description, the new
// comment) hand it to the issue detail: every call goes to the row's delegate.
class IssueDetailMentionForwarder final : public TextViewMentionDelegate
{
public:
    explicit IssueDetailMentionForwarder(const WeakDelegate<IssueDetailCellDelegate> &delegate) : m_delegate(delegate) { }

    void mentionSearchDidChange(TextView *textView, const QString &query) override;
    void dismissMentionList(TextView *textView) override;
    void selectPreviousMention(TextView *textView) override;
    void selectNextMention(TextView *textView) override;
    void confirmMentionSelection(TextView *textView) override;
    bool isMentionListHidden(TextView *textView) const override;
    bool isMentionListShown(TextView *textView) const override;

private:
    const WeakDelegate<IssueDetailCellDelegate> &m_delegate;
};
