#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

#include <QJsonArray>
#include <QList>
#include <QSet>

class Board;
class ManagedObject;

// Pages through one of a board's collections in the agile API (projects, epics,
// sprints), links every object listed to the board, and once the last page is in
// unlinks what no page listed. The objects themselves stay in the store.
class PagedBoardFetchOperation : public MainViewFetchOperation
{
public:
    void start() override;

    // Every object the pages of this run imported, in page order.
    const QList<ManagedObject *> &fetchedObjects() const { return m_fetched; }

protected:
    PagedBoardFetchOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 boardId, ManagedObjectContext *workerContext, Completion completion);

    qint64 boardId() const { return m_boardId; }

    virtual void requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block) = 0;
    // Imports one page's "values"; an error stops the run.
    virtual std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported)
        = 0;
    virtual QSet<ManagedObject *> linkedObjects(Board *board) const = 0;
    virtual void link(Board *board, const QList<ManagedObject *> &objects) = 0;
    virtual void unlink(Board *board, const QSet<ManagedObject *> &objects) = 0;

private:
    void request(qint64 startAt);
    void handlePage(const ClientAnswer &answer);
    void finishRun(std::optional<ZuvoDataKitError> error);

    qint64 m_boardId;
    qint64 m_requestedStartAt = 0;
    QList<ManagedObject *> m_fetched;
};
