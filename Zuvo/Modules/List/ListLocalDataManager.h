#pragma once

#include <cstdio>
#include <memory>

class ListInteractor;

class ListLocalDataManager final
{
public:
    ~ListLocalDataManager() { std::printf("Deinit ListLocalDataManager\n"); }

    std::weak_ptr<ListInteractor> localRequestHandler;
};
