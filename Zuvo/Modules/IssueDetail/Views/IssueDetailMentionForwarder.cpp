/*
 * Passes a text view's mention events to the row's delegate. The forwarder refers to the row's own
 * delegate member and holds no copy, so a receiver set later is found, and the row must outlive
 * the forwarder. With no receiver, events are dropped.
 */
#include "Modules/IssueDetail/Views/IssueDetailMentionForwarder.h"

#include "UI/TextView.h"

void IssueDetailMentionForwarder::mentionSearchDidChange(TextView *textView, const QString &query)
{
    // The rectangle of zero characters at the cursor tells the receiver where the list belongs.
    if (IssueDetailCellDelegate *receiver = m_delegate.get())
        receiver->showMentions(textView, query, textView->boundingRect(textView->textCursor().position(), 0));
}

void IssueDetailMentionForwarder::dismissMentionList(TextView *)
{
    if (IssueDetailCellDelegate *receiver = m_delegate.get())
        receiver->dismissMentionList();
}

void IssueDetailMentionForwarder::selectPreviousMention(TextView *)
{
    if (IssueDetailCellDelegate *receiver = m_delegate.get())
        receiver->selectPreviousMention();
}

void IssueDetailMentionForwarder::selectNextMention(TextView *)
{
    if (IssueDetailCellDelegate *receiver = m_delegate.get())
        receiver->selectNextMention();
}

void IssueDetailMentionForwarder::confirmMentionSelection(TextView *)
{
    if (IssueDetailCellDelegate *receiver = m_delegate.get())
        receiver->confirmMentionSelection();
}

bool IssueDetailMentionForwarder::isMentionListHidden(TextView *textView) const
{
    return !isMentionListShown(textView);
}

bool IssueDetailMentionForwarder::isMentionListShown(TextView *) const
{
    // No receiver counts as not shown, hence as hidden.
    const IssueDetailCellDelegate *receiver = m_delegate.get();
    return receiver && receiver->isPopoverShown();
}
