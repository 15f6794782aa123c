/*
 * Stores the two data managers it is given; the presenter is not among them and is linked later.
 */
#include "Modules/PreferencesWindow/PreferencesWindowInteractor.h"

PreferencesWindowInteractor::PreferencesWindowInteractor(
    std::shared_ptr<PreferencesWindowLocalDataManagerInputProtocol> localDataManager,
    std::shared_ptr<PreferencesWindowRemoteDataManagerInputProtocol> remoteDataManager)
    : m_localDataManager(std::move(localDataManager)), m_remoteDataManager(std::move(remoteDataManager))
{
}
