#pragma once

// The seams between the parts of the create-sprint dialog: its presenter, interactor, data
// managers and view controller.

#include "Modules/ContainerWindow/Containerable.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

class JiraAPIClientProtocol;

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
};

// Its answers to the interactor, on the main thread.
class CreateSprintRemoteDataManagerOutputProtocol
{
public:
    virtual ~CreateSprintRemoteDataManagerOutputProtocol() = default;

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

    // The new sprint is in the store, on the board.
    virtual void didCreateSprint() = 0;
    virtual void didFailToCreateSprint(const ZuvoDataKitError &error) = 0;
};
