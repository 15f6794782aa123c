#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class Issue;
class IssueDetailPresenterDelegate;

// An issue detail as the main menu drives it: the shown issue, its commands, and the
// entry points of its view controller that the menu opens (each does nothing without a
// view controller).
class IssueDetailPresenterProtocol
{
public:
    virtual ~IssueDetailPresenterProtocol() = default;

    virtual Issue *issue() const = 0;
    virtual IssueDetailPresenterDelegate *delegate() const = 0;

    virtual void assignToMe() = 0;
    virtual void toggleFlag() = 0;
    virtual void toggleWatch() = 0;
    virtual void createSubtask() = 0;
    virtual void cloneIssue() = 0;
    virtual void refresh(bool showLoader) = 0;
    // The summary, a line feed, the key, a line feed and the issue's address; none without
    // an address.
    virtual std::optional<QString> clipboardText() const = 0;
    virtual std::optional<QUrl> issueWebURL() const = 0;

    virtual void showAssigneePickerFromMenu() = 0;
    virtual void showAddWorklogFromMenu() = 0;
    virtual void focusCommentField() = 0;
    virtual void showAddAttachmentPanel() = 0;
    virtual void showDeleteIssueAlert() = 0;
};
