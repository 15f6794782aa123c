#include "Modules/CreateQuery/CreateQueryInteractor.h"

#include "Modules/CreateQuery/CreateQueryRemoteDataManager.h"

#include <cstdio>

CreateQueryInteractor::~CreateQueryInteractor()
{
    std::printf("Deinit CreateQueryInteractor\n");
}
