#pragma once

// The seams between the parts of the create-sprint dialog: its presenter, interactor, data
// managers and view controller.

#include "Services/Containerable.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class JiraAPIClientProtocol;
class ManagedObjectContext;

// What the view controller asks of the presenter.
class CreateSprintPresenterProtocol : public Containerable
{
public:
    virtual void viewDidLoad() = 0;
    virtual void cancel() = 0;
    // Refused without a request when the end is not after the start, or while a creation
    // is under way.
    virtual void createSprint(
        const QString &name, const QDateTime &startDate, const QDateTime &endDate, const QString &goal)
        = 0;
};

// What the presenter asks of its view controller.
class CreateSprintViewControllerProtocol
{
public:
    virtual ~CreateSprintViewControllerProtocol() = default;

    // True spins the progress and keeps the save button from sending another request.
    virtual void showProgress(bool show) = 0;
    // The red text at the top of the form.
    virtual void showError(const QString &message) = 0;
};

// The server's side: the one request.
class CreateSprintRemoteDataManagerInputProtocol
{
public:
    virtual ~CreateSprintRemoteDataManagerInputProtocol() = default;

    virtual void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId)
        = 0;
    // Mirrors the board's sprints into the worker context; the completion runs on the main
    // thread with the error, if any.
    virtual void fetchSprints(qint64 boardId, ManagedObjectContext *workerContext,
        std::function<void(std::optional<ZuvoDataKitError>)> completion)
        = 0;
};

// Its answers to the interactor, on the main thread.
class CreateSprintRemoteDataManagerOutputProtocol
{
public:
    virtual ~CreateSprintRemoteDataManagerOutputProtocol() = default;

    // A 2xx answer: the site has made the sprint; its body (possibly none) is to be read.
    virtual void sprintCreated(const QByteArray &data, qint64 boardId) = 0;
    virtual void didFailToCreateSprint(const ZuvoDataKitError &error) = 0;
};

class CreateSprintLocalDataManagerInputProtocol : public CoreDataStackService
{
};

// What the presenter asks of the interactor.
class CreateSprintInteractorInputProtocol
{
public:
    virtual ~CreateSprintInteractorInputProtocol() = default;

    virtual void createSprint(const QString &name, const std::optional<QString> &goal, const QDateTime &startDate,
        const QDateTime &endDate, qint64 boardId)
        = 0;
};

// The interactor's reports to the presenter, on the main thread.
class CreateSprintInteractorOutputProtocol
{
public:
    virtual ~CreateSprintInteractorOutputProtocol() = default;

    // The site has made the sprint; it joins the board in the store from its answer or, when
    // that cannot be kept, from the board's sprints fetched again.
    virtual void didCreateSprint() = 0;
    virtual void didFailToCreateSprint(const ZuvoDataKitError &error) = 0;
};
