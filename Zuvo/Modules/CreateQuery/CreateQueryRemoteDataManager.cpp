/*
 * Calls traceDeinit when the data manager is destroyed, nothing more.
 */
#include "Modules/CreateQuery/CreateQueryRemoteDataManager.h"

#include "Services/LogCategories.h"

CreateQueryRemoteDataManager::~CreateQueryRemoteDataManager()
{
    traceDeinit("CreateQueryRemoteDataManager");
}
