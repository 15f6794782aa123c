/*
 * Holds a weak link to the interactor, which owns this object through a shared pointer, so the two
 * form no cycle.
 */
#pragma once

#include "Services/LogCategories.h"

#include <memory>

class ListInteractor;

class ListLocalDataManager final
{
public:
    ~ListLocalDataManager() { traceDeinit("ListLocalDataManager"); }

    std::weak_ptr<ListInteractor> localRequestHandler;
};
