#pragma once

#include <QString>

class TextView;

// The owner of a text view's user list while a mention is typed. The view asks and
// reports; the list and its state belong to the delegate.
class TextViewMentionDelegate
{
public:
    virtual ~TextViewMentionDelegate() = default;

    // A mention is being typed; `query` is its text without "@" or "[~".
    virtual void mentionSearchDidChange(TextView *textView, const QString &query) = 0;
    // The mention being typed was deleted down to nothing.
    virtual void dismissMentionList(TextView *textView) = 0;
    virtual void selectPreviousMention(TextView *textView) = 0;
    virtual void selectNextMention(TextView *textView) = 0;
    // Return while the list shows; the delegate answers with TextView::insertMention.
    virtual void confirmMentionSelection(TextView *textView) = 0;
    virtual bool isMentionListHidden(TextView *textView) const = 0;
    virtual bool isMentionListShown(TextView *textView) const = 0;
};
