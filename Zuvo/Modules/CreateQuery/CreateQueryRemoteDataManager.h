#pragma once

// The builder asks nothing of the site; the part exists so that the module has the shape
// of every other.
class CreateQueryRemoteDataManager final
{
public:
    CreateQueryRemoteDataManager() = default;
    ~CreateQueryRemoteDataManager();
};
