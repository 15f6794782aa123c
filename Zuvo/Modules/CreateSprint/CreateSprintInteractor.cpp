#include "Modules/CreateSprint/CreateSprintInteractor.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>

void CreateSprintInteractor::createSprint(const QString &name, const std::optional<QString> &goal,
    const QDateTime &startDate, const QDateTime &endDate, qint64 boardId)
{
    if (m_remoteDataManager)
        m_remoteDataManager->createSprint(name, goal, startDate, endDate, boardId);
}

void CreateSprintInteractor::report(std::optional<ZuvoDataKitError> error)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    if (error)
        presenter->didFailToCreateSprint(*error);
    else
        presenter->didCreateSprint();
}

void CreateSprintInteractor::sprintCreated(const QByteArray &data, qint64 boardId)
{
    // The site has made the sprint: the sheet closes whatever the answer holds, since another
    // save would make a second sprint. The answer is kept when it can be; the board's sprints
    // are fetched again all the same, which brings the sprint when it could not.
    report(std::nullopt);
    auto self = shared_from_this();
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    ManagedObjectContext *worker = m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
    if (parseError.error != QJsonParseError::NoError || !json.isObject() || !worker) {
        note(worker ? ZuvoDataKitError::serialization() : ZuvoDataKitError::coreData());
        return fetchSprintsAgain(boardId);
    }
    const QJsonObject sprintDictionary = json.object();
    worker->perform([self, worker, sprintDictionary, boardId] {
        std::optional<ZuvoDataKitError> error;
        const auto sprint = Sprint::parseJSON(sprintDictionary, *worker);
        if (!sprint || !sprint.value()) {
            error = sprint ? ZuvoDataKitError::parsing() : sprint.error();
        } else {
            // A board that left the store meanwhile keeps nothing; the sprint stays.
            const auto board = Board::find(boardId, *worker);
            if (board && board.value())
                board.value()->addToSprints(sprint.value());
            error = saveContextIfChanged(worker);
        }
        if (error)
            worker->rollback();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, error, boardId] {
                if (error)
                    note(*error);
                self->fetchSprintsAgain(boardId);
            },
            Qt::QueuedConnection);
    });
}

void CreateSprintInteractor::note(const ZuvoDataKitError &error)
{
    qCInfo(lcScreens).noquote() << "The sprint was created, but its answer was not kept:" << error.description()
                              << "- the board's sprints bring it";
}

void CreateSprintInteractor::fetchSprintsAgain(qint64 boardId)
{
    ManagedObjectContext *worker = m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
    if (!m_remoteDataManager || !worker)
        return;
    // The sheet may be gone by now: the module stays until the sprints are in. It goes as
    // the fetch's report returns (the finished fetch has left its queue by then), not from a
    // later event, which the application's end could drop while it holds the event list.
    auto kept = std::make_shared<std::shared_ptr<CreateSprintInteractor>>(shared_from_this());
    m_remoteDataManager->fetchSprints(boardId, worker, [kept](std::optional<ZuvoDataKitError> error) {
        const std::shared_ptr<CreateSprintInteractor> module = std::move(*kept);
        if (error)
            qCInfo(lcScreens).noquote() << "The board's sprints were not fetched again:" << error->description();
    });
}

void CreateSprintInteractor::didFailToCreateSprint(const ZuvoDataKitError &error)
{
    report(error);
}
