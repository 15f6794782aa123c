/*
 * Holds a weak link to the interactor, which owns this object.
 */
#pragma once

#include <memory>

class PickStatusWindowInteractor;

class PickStatusWindowRemoteDataManager final
{
public:
    std::weak_ptr<PickStatusWindowInteractor> remoteRequestHandler;
};
