#pragma once

#include "Model/Sprint.h"
#include "Operations/PagedBoardFetchOperation.h"

// Mirrors the active and future sprints of a board. A board that has been synchronised in
// full and whose board data named no sprints (a kanban board) is not asked: the site
// refuses the request for a board without sprints, and the step ends without error.
class FetchBoardSprintsOperation final
    : public BoardCollectionFetchOperation<Sprint, &JiraAPIClientProtocol::boardSprints, &Board::sprints,
          &Board::addToSprints, &Board::removeFromSprints>,
      public OperationFactory<FetchBoardSprintsOperation>
{
protected:
    void run() override;

private:
    friend OperationFactory<FetchBoardSprintsOperation>;
    using BoardCollectionFetchOperation::BoardCollectionFetchOperation;
    std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported) override;
};
