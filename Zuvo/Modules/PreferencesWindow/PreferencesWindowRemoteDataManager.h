#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"

// The preferences module's remote data manager: the preferences ask the server nothing, so
// it only knows its interactor.
class PreferencesWindowRemoteDataManager final : public PreferencesWindowRemoteDataManagerInputProtocol
{
public:
    std::weak_ptr<PreferencesWindowRemoteDataManagerOutputProtocol> remoteRequestHandler() const override
    {
        return m_remoteRequestHandler;
    }
    void setRemoteRequestHandler(std::weak_ptr<PreferencesWindowRemoteDataManagerOutputProtocol> handler)
    {
        m_remoteRequestHandler = std::move(handler);
    }

private:
    std::weak_ptr<PreferencesWindowRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
};
