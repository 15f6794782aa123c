#pragma once

#include "Services/Containerable.h"

#include <QString>
#include <QUrl>

#include <optional>

class Event;
class Issue;
class IssueDetailPresenterDelegate;
class QObject;

// An issue detail as the windows and the main menu drive it: the shown issue, its
// commands, and the entry points of its view controller that the menu opens (each does
// nothing without a view controller).
class IssueDetailPresenterProtocol : public Containerable
{
public:
    ~IssueDetailPresenterProtocol() override = default;

    // The module's view controller, shown in a detail pane or an issue window.
    virtual QObject *viewController() const = 0;
    virtual Issue *issue() const = 0;
    virtual IssueDetailPresenterDelegate *delegate() const = 0;
    // Held as a plain pointer: the delegate (a window's presenter or the application)
    // outlives the details it is given to, or takes them down with it.
    virtual void setDelegate(IssueDetailPresenterDelegate *delegate) = 0;

    // Shows another issue: a different one rebuilds the rows and fetches it.
    virtual void setIssue(Issue *issue) = 0;
    // Finds and shows the issue of an activity event.
    virtual void showEvent(Event *event) = 0;
    // The same, once no other event was given for a moment: of a quick run of selections
    // only the last is shown and fetched.
    virtual void debounceSelectEvent(Event *event) { showEvent(event); }
    // Drops an event that waits to be shown; true when there was one.
    virtual bool cancelPendingEvent() { return false; }
    virtual bool allCustomFieldsAreVisible() const = 0;
    // Rebuilds the full list of fields from the issue as it now is.
    virtual void showAllFields() = 0;
    // Draws every row again (a setting that changes rows was switched).
    virtual void reloadAllCells() = 0;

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

    // Sends what waits unsaved (the edited fields, the description being edited, the typed
    // comment), as their own Save and Comment buttons do; failures show as theirs do.
    virtual void saveUnsavedChanges() { }
    // Whether a request of this detail is still on its way.
    virtual bool isSaving() const { return false; }
};
