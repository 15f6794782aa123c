/*
 * Binds the shared board collection fetch to epics: the template arguments name the request to
 * send and how the board's epics are read, added and removed, which leaves only the page import to
 * write.
 */
#pragma once

#include "Model/Epic.h"
#include "Operations/PagedBoardFetchOperation.h"

// Mirrors the epics of a board.
class FetchBoardEpicsOperation final
    : public BoardCollectionFetchOperation<Epic, &JiraAPIClientProtocol::boardEpics, &Board::epics,
          &Board::addToEpics, &Board::removeFromEpics>,
      public OperationFactory<FetchBoardEpicsOperation>
{
private:
    friend OperationFactory<FetchBoardEpicsOperation>;
    using BoardCollectionFetchOperation::BoardCollectionFetchOperation;
    std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported) override;
};
