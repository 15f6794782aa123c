/*
 * Abstract interface through which the rows of the issue detail hand user actions to one receiver.
 * Every action is pure virtual, so a class that answers the rows must implement them all before it
 * can be created. Calls mostly go one way, from row to receiver; the popover question is the one
 * that returns an answer.
 */
#pragma once

#include <QRect>
#include <QString>

// Pointers and references need no full type, so rows can include this header cheaply; code that
// uses these objects must include their own headers.
class AttachmentTableCellViewModel;
class Issue;
class QWidget;
class TextView;

// What the issue detail's rows report; the view controller answers every row.
class IssueDetailCellDelegate
{
public:
    virtual ~IssueDetailCellDelegate() = default;

    // Summary
    virtual void summaryDidChange(const QString &text) = 0;
    // Carries no text: the summary row has already sent it through summaryDidChange while the user
    // typed.
    virtual void summaryDidSubmit() = 0;
    // The anchor is the widget that a picker is placed against; the summary row passes its avatar
    // view.
    virtual void showAssigneePicker(QWidget *anchor) = 0;

    // Toolbar
    virtual void showTransitions(QWidget *anchor) = 0;
    virtual void showPullRequests(QWidget *anchor) = 0;
    virtual void toggleWatch() = 0;
    virtual void toggleFlag() = 0;
    virtual void copyLink() = 0;
    virtual void viewOnline() = 0;
    virtual void openInNewWindow() = 0;

    // Description
    virtual void descriptionDidBeginEditing() = 0;
    virtual void descriptionTextDidChange(const QString &text) = 0;
    virtual void descriptionHeightDidChange() = 0;
    virtual void saveDescription() = 0;
    virtual void cancelDescriptionEditing() = 0;

    // Mentions, in the description or the new comment
    virtual void showMentions(TextView *textView, const QString &query, const QRect &rect) = 0;
    virtual void dismissMentionList() = 0;
    virtual void selectPreviousMention() = 0;
    virtual void selectNextMention() = 0;
    virtual void confirmMentionSelection() = 0;
    // The mention forwarder answers both its shown and its hidden question from this value.
    virtual bool isPopoverShown() const = 0;

    // Comments
    virtual void commentsHeightDidChange() = 0;
    virtual void addComment(const QString &text) = 0;
    virtual void typedCommentDidChange(const QString &text) = 0;

    // Attachments
    virtual void showAddAttachmentPanel() = 0;
    virtual void openAttachment(const AttachmentTableCellViewModel &attachment) = 0;

    // Time tracking
    virtual void showAddWorklog(QWidget *anchor) = 0;
    virtual void showSetEstimate(QWidget *anchor) = 0;
    virtual void showTimeTrackingHistory() = 0;
    virtual void hideTimeTrackingHistory() = 0;

    // Sub-tasks, parent, links
    virtual void createSubtask() = 0;
    virtual void openLinkedIssue(Issue *issue) = 0;

    // Details
    virtual void showAllFields() = 0;
};
