/*
 * Keeps a weak reference to its output handler, so it does not keep that object alive, and traces
 * its own destruction.
 */
#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Services/LogCategories.h"

#include <memory>

class CustomFieldInputLocalDataManager final : public CustomFieldInputLocalDataManagerInputProtocol
{
public:
    ~CustomFieldInputLocalDataManager() override { traceDeinit("CustomFieldInputLocalDataManager"); }

    std::weak_ptr<CustomFieldInputLocalDataManagerOutputProtocol> localRequestHandler;
};
