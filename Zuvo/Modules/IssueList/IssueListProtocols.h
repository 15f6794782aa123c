#pragma once

// The seams between the parts of the issue list module: its presenter, interactor, data
// managers and view controller.

#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

#include <memory>

class Issue;
class IssueOutlineModel;
class JiraAPIClientProtocol;
class Sprint;
class User;

// The store's side: the main context, on which the list reads and changes issues.
class IssueListLocalDataManagerInputProtocol : public CoreDataStackService
{
};

// The server's side: one request per change. Main thread only.
class IssueListRemoteDataManagerInputProtocol
{
public:
    virtual ~IssueListRemoteDataManagerInputProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // Deletes the issue with its subtasks.
    virtual void deleteIssue(Issue *issue) = 0;
    virtual void moveToSprint(const QList<Issue *> &issues, Sprint *sprint) = 0;
};

// The remote data manager's answers to the interactor, on the main thread, with the issues
// and sprint of the request still in the store (a deleted one left out, or null).
class IssueListRemoteDataManagerOutputProtocol
{
public:
    virtual ~IssueListRemoteDataManagerOutputProtocol() = default;

    virtual void deleteLocally(Issue *issue) = 0;
    virtual void didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint) = 0;
    virtual void didFail(const ZuvoDataKitError &error) = 0;
};

// What the presenter asks of the interactor.
class IssueListInteractorInputProtocol
{
public:
    virtual ~IssueListInteractorInputProtocol() = default;

    // None without a local data manager.
    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    // The signed-in user of the client's account, or none.
    virtual User *currentUser() const = 0;
    // One request per issue; each answer reports on its own.
    virtual void deleteIssues(const QList<Issue *> &issues) = 0;
    // A sprint the store does not know fails at once, without a request.
    virtual void moveToSprint(const QList<Issue *> &issues, qint64 sprintId) = 0;
};

// The interactor's reports to the presenter.
class IssueListInteractorOutputProtocol
{
public:
    virtual ~IssueListInteractorOutputProtocol() = default;

    // Null when the issue had left the store before its answer came.
    virtual void didDelete(Issue *issue) = 0;
    virtual void didMoveToSprint(const QList<Issue *> &issues) = 0;
    virtual void didFail(const ZuvoDataKitError &error) = 0;
};

// The list's view controller, as the presenter sees it. Sheets and errors show on its
// window (Alertable, ErrorHandler).
class IssueListViewControllerProtocol : public Alertable, public ErrorHandler
{
public:
    // The outline shows the model's rows (a new one after every rebuild of the fetch).
    virtual void bind(IssueOutlineModel *model) = 0;
    // Shows the rows anew, keeping the folds, the selection (or selecting the issue) and
    // the scroll position.
    virtual void reloadData(Issue *selecting) = 0;
    // False shows the no-issue text in place of the outline.
    virtual void showIssues(bool show) = 0;
    // Asks before deleting: the confirmation hands the issues back to delete().
    virtual void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) = 0;
    virtual void deselectAll() = 0;
    virtual void expandAllSections() = 0;
};
