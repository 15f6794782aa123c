#pragma once

#include "Model/Sprint.h"
#include "Operations/PagedBoardFetchOperation.h"

// Mirrors the active and future sprints of a board.
class FetchBoardSprintsOperation final
    : public BoardCollectionFetchOperation<Sprint, &JiraAPIClientProtocol::boardSprints, &Board::sprints,
          &Board::addToSprints, &Board::removeFromSprints>,
      public OperationFactory<FetchBoardSprintsOperation>
{
private:
    friend OperationFactory<FetchBoardSprintsOperation>;
    using BoardCollectionFetchOperation::BoardCollectionFetchOperation;
    std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported) override;
};
