/*
 * Supplies the shared board collection fetch with the projects request and the board's accessors
 * for reading, adding and removing projects, so that paging is inherited and only the import of a
 * page is specific.
 */
#pragma once

#include "Model/Project.h"
#include "Operations/PagedBoardFetchOperation.h"

// Mirrors the projects of a board.
class FetchBoardProjectsOperation final
    : public BoardCollectionFetchOperation<Project, &JiraAPIClientProtocol::boardProjects, &Board::projects,
          &Board::addToProjects, &Board::removeFromProjects>,
      public OperationFactory<FetchBoardProjectsOperation>
{
private:
    friend OperationFactory<FetchBoardProjectsOperation>;
    using BoardCollectionFetchOperation::BoardCollectionFetchOperation;
    std::optional<ZuvoDataKitError> importPage(
        const QJsonArray &values, QList<ManagedObject *> &imported) override;
};
