#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"

#include <cstdio>
#include <memory>

class CustomFieldInputLocalDataManager final : public CustomFieldInputLocalDataManagerInputProtocol
{
public:
    ~CustomFieldInputLocalDataManager() override { std::printf("Deinit CustomFieldInputLocalDataManager\n"); }

    std::weak_ptr<CustomFieldInputLocalDataManagerOutputProtocol> localRequestHandler;
};
