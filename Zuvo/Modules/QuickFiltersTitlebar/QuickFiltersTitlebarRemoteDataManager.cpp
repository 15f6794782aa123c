/*
 * Traces the object's destruction through traceDeinit and does nothing else.
 */
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarRemoteDataManager.h"

#include "Services/LogCategories.h"

QuickFiltersTitlebarRemoteDataManager::~QuickFiltersTitlebarRemoteDataManager()
{
    traceDeinit("QuickFiltersTitlebarRemoteDataManager");
}
