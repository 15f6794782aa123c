#include "Modules/CreateQuery/CreateQueryRemoteDataManager.h"

#include <cstdio>

CreateQueryRemoteDataManager::~CreateQueryRemoteDataManager()
{
    std::printf("Deinit CreateQueryRemoteDataManager\n");
}
