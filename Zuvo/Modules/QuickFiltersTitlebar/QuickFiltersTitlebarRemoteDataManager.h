#pragma once

// The bar asks nothing of the site; the part exists so that the module has the shape of
// every other.
class QuickFiltersTitlebarRemoteDataManager final
{
public:
    QuickFiltersTitlebarRemoteDataManager() = default;
    ~QuickFiltersTitlebarRemoteDataManager();
};
