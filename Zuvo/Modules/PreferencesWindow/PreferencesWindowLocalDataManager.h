#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"

// The preferences module's local data manager: the settings are written by the tabs
// themselves, so it only knows its interactor.
class PreferencesWindowLocalDataManager final : public PreferencesWindowLocalDataManagerInputProtocol
{
public:
    std::weak_ptr<PreferencesWindowLocalDataManagerOutputProtocol> localRequestHandler() const override
    {
        return m_localRequestHandler;
    }
    void setLocalRequestHandler(std::weak_ptr<PreferencesWindowLocalDataManagerOutputProtocol> handler)
    {
        m_localRequestHandler = std::move(handler);
    }

private:
    std::weak_ptr<PreferencesWindowLocalDataManagerOutputProtocol> m_localRequestHandler;
};
