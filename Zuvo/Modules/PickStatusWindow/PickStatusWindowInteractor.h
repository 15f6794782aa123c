#pragma once

#include "Modules/PickStatusWindow/PickStatusWindowProtocols.h"

#include <memory>

class PickStatusWindowLocalDataManager;
class PickStatusWindowRemoteDataManager;

// The picker's interactor: its presenter and data managers, and nothing to do.
class PickStatusWindowInteractor final : public PickStatusWindowInteractorInputProtocol
{
public:
    std::weak_ptr<PickStatusWindowInteractorOutputProtocol> presenter;
    std::shared_ptr<PickStatusWindowLocalDataManager> localDataManager;
    std::shared_ptr<PickStatusWindowRemoteDataManager> remoteDataManager;
};
