/*
 * Adds a weak output link to the store service it extends.
 */
#pragma once

#include "Modules/Kanban/KanbanProtocols.h"

#include <memory>

class KanbanLocalDataManager final : public CoreDataStackService
{
public:
    std::weak_ptr<KanbanLocalDataManagerOutputProtocol> localRequestHandler;
};
