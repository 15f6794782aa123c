#pragma once

// The seams between the parts of the add-worklog dialog: the form in the issue detail's
// popover that logs time spent on the issue it was opened for.

#include "Support/ZuvoDataKitError.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class Issue;
class JiraAPIClientProtocol;

// What the dialog asks of the issue detail that shows it.
class AddWorklogPresenterDelegate
{
public:
    virtual ~AddWorklogPresenterDelegate() = default;

    // The issue the detail shows, or none.
    virtual Issue *issueForAddWorklog() const = 0;
    // The site took the work log for the issue of that key (the form is cleared after).
    virtual void addWorklogDidSucceed(const QString &issueKey) = 0;
    virtual void addWorklogDidFail(const ZuvoDataKitError &error) = 0;
};

// The form, as the presenter drives it.
class AddWorklogViewControllerProtocol
{
public:
    virtual ~AddWorklogViewControllerProtocol() = default;

    // The send button: true while a request runs (spinner, button off), false when the
    // time spent can be sent or a request failed (button on), none when there is nothing
    // valid to send or a request succeeded (button off).
    virtual void setLoading(std::optional<bool> loading) = 0;
    // Empty time spent and description, the start now.
    virtual void resetForm() = 0;
};

class AddWorklogRemoteDataManagerOutputProtocol
{
public:
    virtual ~AddWorklogRemoteDataManagerOutputProtocol() = default;

    virtual void didAddWorklog() = 0;
    virtual void didFailToAddWorklog(const ZuvoDataKitError &error) = 0;
};

class AddWorklogRemoteDataManagerInputProtocol
{
public:
    virtual ~AddWorklogRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(std::weak_ptr<AddWorklogRemoteDataManagerOutputProtocol> handler)
        = 0;
    // Posts the work log: "started" as the start in GMT, "comment" and "timeSpent" as given.
    virtual void addWorklog(
        const QString &issueKey, const QString &timeSpent, const QDateTime &started, const QString &comment)
        = 0;
};

// The dialog reads and writes nothing of the store.
class AddWorklogLocalDataManagerOutputProtocol
{
public:
    virtual ~AddWorklogLocalDataManagerOutputProtocol() = default;
};

class AddWorklogLocalDataManagerInputProtocol
{
public:
    virtual ~AddWorklogLocalDataManagerInputProtocol() = default;

    virtual void setLocalRequestHandler(std::weak_ptr<AddWorklogLocalDataManagerOutputProtocol> handler) = 0;
};

class AddWorklogInteractorOutputProtocol
{
public:
    virtual ~AddWorklogInteractorOutputProtocol() = default;

    virtual void didAddWorklog() = 0;
    virtual void didFailToAddWorklog(const ZuvoDataKitError &error) = 0;
};

class AddWorklogInteractorInputProtocol
{
public:
    virtual ~AddWorklogInteractorInputProtocol() = default;

    virtual void setPresenter(std::weak_ptr<AddWorklogInteractorOutputProtocol> presenter) = 0;
    virtual void setLocalDataManager(std::shared_ptr<AddWorklogLocalDataManagerInputProtocol> manager) = 0;
    virtual void setRemoteDataManager(std::shared_ptr<AddWorklogRemoteDataManagerInputProtocol> manager) = 0;
    virtual void addWorklog(
        const QString &issueKey, const QString &timeSpent, const QDateTime &started, const QString &comment)
        = 0;
};

class AddWorklogWireframeProtocol
{
public:
    virtual ~AddWorklogWireframeProtocol() = default;
};

class AddWorklogPresenterProtocol
{
public:
    virtual ~AddWorklogPresenterProtocol() = default;

    // The form's view controller as an object (what the popover shows); null without one.
    virtual QObject *viewControllerObject() const = 0;
    virtual AddWorklogViewControllerProtocol *viewController() const = 0;
    virtual void setViewController(AddWorklogViewControllerProtocol *viewController, QObject *object) = 0;
    virtual void setInteractor(std::shared_ptr<AddWorklogInteractorInputProtocol> interactor) = 0;
    virtual void setWireframe(std::shared_ptr<AddWorklogWireframeProtocol> wireframe) = 0;
    virtual void setDelegate(std::weak_ptr<AddWorklogPresenterDelegate> delegate) = 0;

    virtual void viewDidLoad() = 0;
    // The form comes on screen: it will log work on the issue shown now.
    virtual void viewWillAppear() = 0;
    // True while the form's work log is being sent.
    virtual bool isSending() const = 0;
    virtual bool isValid(const QString &timeSpent) const = 0;
    virtual void addWorklog(const QString &timeSpent, const QDateTime &started, const QString &comment) = 0;
};
