#pragma once

#include "Model/Board.h"
#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"

#include <QJsonArray>
#include <QList>
#include <QSet>

class ManagedObject;

// Pages through one of a board's collections in the agile API (projects, epics,
// sprints), links every object listed to the board, and once the last page is in
// unlinks what no page listed. The objects themselves stay in the store.
class PagedBoardFetchOperation : public MainViewFetchOperation
{
public:
    // Every object the pages of this run imported, in page order.
    const QList<ObjectId> &fetchedObjectIds() const { return m_fetched; }

protected:
    void run() override;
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
    QList<ObjectId> m_fetched;
};

// A board collection fetch as far as it depends on the collection alone: the request
// that pages it and the relationship of the board it fills.
template<class Object,
    void (JiraAPIClientProtocol::*Request)(qint64, qint64, JiraAPIClientProtocol::Completion),
    QSet<Object *> (BoardBase::*Linked)() const, void (BoardBase::*Add)(Object *),
    void (BoardBase::*Remove)(Object *)>
class BoardCollectionFetchOperation : public PagedBoardFetchOperation
{
protected:
    using PagedBoardFetchOperation::PagedBoardFetchOperation;

    void requestPage(qint64 startAt, JiraAPIClientProtocol::Completion block) override
    {
        (client().*Request)(boardId(), startAt, std::move(block));
    }

    QSet<ManagedObject *> linkedObjects(Board *board) const override
    {
        QSet<ManagedObject *> objects;
        for (Object *object : (board->*Linked)())
            objects.insert(object);
        return objects;
    }

    void link(Board *board, const QList<ManagedObject *> &objects) override
    {
        for (ManagedObject *object : objects)
            (board->*Add)(static_cast<Object *>(object));
    }

    void unlink(Board *board, const QSet<ManagedObject *> &objects) override
    {
        for (ManagedObject *object : objects)
            (board->*Remove)(static_cast<Object *>(object));
    }
};
