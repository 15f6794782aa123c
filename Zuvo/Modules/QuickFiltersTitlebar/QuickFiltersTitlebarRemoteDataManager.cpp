#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarRemoteDataManager.h"

#include <cstdio>

QuickFiltersTitlebarRemoteDataManager::~QuickFiltersTitlebarRemoteDataManager()
{
    std::printf("Deinit QuickFiltersTitlebarRemoteDataManager\n");
}
