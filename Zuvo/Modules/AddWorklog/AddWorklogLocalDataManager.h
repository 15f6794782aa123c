#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Services/LogCategories.h"

// The dialog keeps nothing in the store: its local data manager only holds its link.
class AddWorklogLocalDataManager final : public AddWorklogLocalDataManagerInputProtocol
{
public:
    ~AddWorklogLocalDataManager() override { traceDeinit("AddWorklogLocalDataManager"); }

    void setLocalRequestHandler(std::weak_ptr<AddWorklogLocalDataManagerOutputProtocol> handler) override
    {
        m_localRequestHandler = std::move(handler);
    }

private:
    std::weak_ptr<AddWorklogLocalDataManagerOutputProtocol> m_localRequestHandler;
};
