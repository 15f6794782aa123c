/*
 * Reports the end of the interactor's life through traceDeinit.
 */
#include "Modules/CreateQuery/CreateQueryInteractor.h"

#include "Modules/CreateQuery/CreateQueryRemoteDataManager.h"
#include "Services/LogCategories.h"

CreateQueryInteractor::~CreateQueryInteractor()
{
    traceDeinit("CreateQueryInteractor");
}
