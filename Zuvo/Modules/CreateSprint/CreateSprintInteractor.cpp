#include "Modules/CreateSprint/CreateSprintInteractor.h"

#include "Model/Board.h"
#include "Model/Sprint.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"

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
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    ManagedObjectContext *worker = m_localDataManager ? m_localDataManager->workerManagedObjectContext() : nullptr;
    if (parseError.error != QJsonParseError::NoError || !json.isObject())
        return report(ZuvoDataKitError::serialization());
    if (!worker)
        return report(ZuvoDataKitError::coreData());
    const QJsonObject sprintDictionary = json.object();
    std::weak_ptr<CreateSprintInteractor> weakSelf = weak_from_this();
    worker->perform([worker, sprintDictionary, boardId, weakSelf] {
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
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakSelf, error] {
                if (const auto self = weakSelf.lock())
                    self->report(error);
            },
            Qt::QueuedConnection);
    });
}

void CreateSprintInteractor::didFailToCreateSprint(const ZuvoDataKitError &error)
{
    report(error);
}
