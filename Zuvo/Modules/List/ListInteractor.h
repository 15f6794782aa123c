#pragma once

#include "Modules/List/ListProtocols.h"
#include "Services/LogCategories.h"

#include <memory>

class ListLocalDataManager;
class ListRemoteDataManager;

// The pick list's interactor: its presenter and data managers, and nothing to do.
class ListInteractor final : public ListInteractorInputProtocol
{
public:
    ~ListInteractor() override { traceDeinit("ListInteractor"); }

    std::weak_ptr<ListInteractorOutputProtocol> presenter;
    std::shared_ptr<ListLocalDataManager> localDataManager;
    std::shared_ptr<ListRemoteDataManager> remoteDataManager;
};
