#pragma once

// The seams between the parts of the board module. The board reads nothing from the
// store and sends no request of its own: its interactor and data managers only hold the
// REST client that every column module is built with.

#include "Modules/KanbanColumn/KanbanColumnProtocols.h"
#include "Store/CoreDataStackService.h"

#include <memory>

class Board;
class Column;
class JiraAPIClientProtocol;
class KanbanColumnPresenterDelegate;

class KanbanInteractorInputProtocol : public CoreDataStackService
{
public:
    // The REST client held by the remote data manager, or none.
    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
};

class KanbanInteractorOutputProtocol
{
public:
    virtual ~KanbanInteractorOutputProtocol() = default;
};

class KanbanLocalDataManagerOutputProtocol
{
public:
    virtual ~KanbanLocalDataManagerOutputProtocol() = default;
};

class KanbanRemoteDataManagerOutputProtocol
{
public:
    virtual ~KanbanRemoteDataManagerOutputProtocol() = default;
};

class KanbanWireframeProtocol
{
public:
    virtual ~KanbanWireframeProtocol() = default;

    // Builds a column module for one column of the board with the client; the module's
    // presenter reports to the delegate.
    virtual KanbanColumnModule createColumnModule(Column *column, Board *board,
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate)
        = 0;
};
