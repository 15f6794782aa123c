#pragma once

// The seams between the parts of the main window module: its presenter, interactor, data
// managers, window controller and wireframe, and the application above it.

#include "Modules/MainWindow/MainWindowControllerProtocol.h"
#include "Services/ReachabilityProvider.h"
#include "Store/CoreDataStackService.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Account;
class Board;
class CreateIssuePresenterDelegate;
class CreateQueryPresenterDelegate;
class CreateSprintPresenterDelegate;
class Issue;
class IssueDetailPresenterDelegate;
class IssueDetailPresenterProtocol;
class IssueList;
class JiraAPIClientProtocol;
class ManagedObjectContext;
class QObject;
class Sprint;
class User;

// The application, as a main window asks it for the activity and for a new version.
class MainWindowPresenterDelegate
{
public:
    virtual ~MainWindowPresenterDelegate() = default;

    virtual void fetchLatestEvents() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // An issue was deleted from one window: every window that shows it is to let it go.
    virtual void issueDidDelete(qint64 issueId, const QString &issueKey) = 0;
};

// The long-lived wireframe, as a main window's presenter uses it: the REST client, the
// detail modules of the detail pane, and the windows and sheets it opens. Sheets are put on
// the given window controller's window.
class MainWindowWireframeProtocol
{
public:
    virtual ~MainWindowWireframeProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // A new issue detail module for a main window's detail pane.
    virtual std::shared_ptr<IssueDetailPresenterProtocol> makeIssueDetailPresenter() = 0;
    // A whole new main window module; its controller, or null.
    virtual QObject *createModule(MainWindowPresenterDelegate *delegate) = 0;

    virtual void openIssueWindow(Issue *issue, bool reload) = 0;
    virtual void openCreateIssueWindow(Issue *draft, const QList<QUrl> &files, CreateIssuePresenterDelegate *delegate)
        = 0;
    virtual bool isIssueWindowOpen(Issue *issue) const = 0;
    // The issue window of that key, if one is open.
    virtual void closeIssueWindow(const QString &issueKey) = 0;
    // The issue details of the issue windows it opened.
    virtual QList<IssueDetailPresenterProtocol *> issueWindowPresenters() const = 0;

    // Not again while that window shows its sign-in sheet; didSignIn runs with the new
    // account when the user has signed in.
    virtual void presentSignInSheet(
        MainWindowControllerProtocol *windowController, std::function<void(Account *)> didSignIn)
        = 0;
    virtual void endSignInSheet(MainWindowControllerProtocol *windowController) = 0;
    virtual void presentJQLBuilder(
        MainWindowControllerProtocol *windowController, bool quickFilter, CreateQueryPresenterDelegate *delegate)
        = 0;
    virtual void presentCreateSprint(
        MainWindowControllerProtocol *windowController, Board *board, CreateSprintPresenterDelegate *delegate)
        = 0;
    // Ends the container sheet that the wireframe began on that window.
    virtual void endContainerSheet(MainWindowControllerProtocol *windowController) = 0;
};

// What the interactor hears from its data managers.
class MainWindowRemoteDataManagerOutputProtocol
{
public:
    virtual ~MainWindowRemoteDataManagerOutputProtocol() = default;

    virtual void didFetchStatuses(const QByteArray &data) = 0;
    virtual void didFailFetchingStatuses(const ZuvoDataKitError &error) = 0;
    virtual void didFetchEpics(const QByteArray &data) = 0;
    virtual void didFetchServerInfo(const QByteArray &data) = 0;
    virtual void didFetchCurrentUser(const QByteArray &data) = 0;
    virtual void connectionDidChange(NetworkConnection connection) = 0;
    // The server refused a request as unauthorised.
    virtual void didReceiveUnauthorised() = 0;
};

class MainWindowLocalDataManagerOutputProtocol
{
public:
    virtual ~MainWindowLocalDataManagerOutputProtocol() = default;
};

// The window-wide requests and the window's own reachability monitor.
class MainWindowRemoteDataManagerInputProtocol
{
public:
    virtual ~MainWindowRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(const std::weak_ptr<MainWindowRemoteDataManagerOutputProtocol> &handler) = 0;
    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // Null when the system gave the window no monitor.
    virtual ReachabilityProvider *reachability() const = 0;

    // Statuses and epics are not asked for while the monitor says the network is down.
    virtual void fetchStatuses() = 0;
    virtual void fetchEpics() = 0;
    virtual void fetchServerInfo() = 0;
    virtual void fetchCurrentUser() = 0;
};

class MainWindowLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    virtual void setLocalRequestHandler(const std::weak_ptr<MainWindowLocalDataManagerOutputProtocol> &handler) = 0;

    // The active sprints of the issues that the list's query matches; none when the list
    // has no query, the query cannot be read or nothing matches.
    virtual std::optional<QList<Sprint *>> activeSprints(IssueList *issueList, User *user, ManagedObjectContext &context)
        = 0;
    // Parses and saves on the worker context, asynchronously.
    virtual void saveStatuses(const QByteArray &statusesArray) = 0;
    virtual void saveEpics(const QByteArray &epicsArray) = 0;
    // The signed-in user for the account, saved on the main context.
    virtual void saveCurrentUser(const QByteArray &userObject, Account *account) = 0;
};

// What the presenter asks of the interactor.
class MainWindowInteractorInputProtocol : public CoreDataStackService
{
public:
    virtual std::shared_ptr<MainWindowRemoteDataManagerInputProtocol> remoteDataManager() const = 0;
    virtual std::shared_ptr<MainWindowLocalDataManagerInputProtocol> localDataManager() const = 0;

    virtual void fetchStatuses() = 0;
    virtual void fetchEpics() = 0;
    virtual void fetchServerInfo() = 0;
    virtual void fetchCurrentUser() = 0;
    virtual std::optional<QList<Sprint *>> activeSprints(IssueList *issueList) = 0;
};

// What the interactor tells the presenter.
class MainWindowInteractorOutputProtocol
{
public:
    virtual ~MainWindowInteractorOutputProtocol() = default;

    virtual void showError(const ZuvoDataKitError &error) = 0;
    virtual void didFetchServerVersion(const QString &version) = 0;
    virtual void connectionDidChange(NetworkConnection connection) = 0;
    virtual void presentSignInSheet() = 0;
};
