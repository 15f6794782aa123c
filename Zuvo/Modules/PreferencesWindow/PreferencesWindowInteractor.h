/*
 * Sits between the presenter and the two data managers of the preferences and gives access to each
 * of them. The managers are shared and given at construction; the presenter is linked afterwards,
 * since its own constructor already takes an interactor.
 */
#pragma once

#include "Modules/PreferencesWindow/PreferencesWindowProtocols.h"

// The preferences module's interactor: it holds its links.
class PreferencesWindowInteractor final : public PreferencesWindowInteractorInputProtocol,
                                          public PreferencesWindowLocalDataManagerOutputProtocol,
                                          public PreferencesWindowRemoteDataManagerOutputProtocol
{
public:
    PreferencesWindowInteractor(std::shared_ptr<PreferencesWindowLocalDataManagerInputProtocol> localDataManager,
                                std::shared_ptr<PreferencesWindowRemoteDataManagerInputProtocol> remoteDataManager);

    std::weak_ptr<PreferencesWindowInteractorOutputProtocol> presenter() const override { return m_presenter; }
    void setPresenter(std::weak_ptr<PreferencesWindowInteractorOutputProtocol> presenter)
    {
        m_presenter = std::move(presenter);
    }
    std::shared_ptr<PreferencesWindowLocalDataManagerInputProtocol> localDataManager() const override
    {
        return m_localDataManager;
    }
    std::shared_ptr<PreferencesWindowRemoteDataManagerInputProtocol> remoteDataManager() const override
    {
        return m_remoteDataManager;
    }

private:
    // Weak, because the presenter holds its interactor by a shared pointer: another one back would
    // keep both alive for good. Empty until setPresenter is called.
    std::weak_ptr<PreferencesWindowInteractorOutputProtocol> m_presenter;
    std::shared_ptr<PreferencesWindowLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<PreferencesWindowRemoteDataManagerInputProtocol> m_remoteDataManager;
};
