#pragma once

#include "Modules/MainWindow/MainWindowProtocols.h"

#include <QObject>

#include <memory>

// The requests of a main window for the whole site, and the window's own reachability
// monitor, which it starts and follows. A request refused as unauthorised, from any part
// of the program, reaches the interactor.
class MainWindowRemoteDataManager final : public MainWindowRemoteDataManagerInputProtocol
{
public:
    MainWindowRemoteDataManager(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability);
    ~MainWindowRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<MainWindowRemoteDataManagerOutputProtocol> &handler) override
    {
        m_remoteRequestHandler = handler;
    }
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    ReachabilityProvider *reachability() const override { return m_reachability.get(); }

    void fetchStatuses() override;
    void fetchEpics() override;
    void fetchServerInfo() override;
    void fetchCurrentUser() override;

    // The monitor's change notification (object: the monitor that changed).
    void reachabilityChanged(QObject *object);
    void unauthorised();

private:
    bool isOffline() const;

    std::weak_ptr<MainWindowRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::shared_ptr<ReachabilityProvider> m_reachability;
    // The receiver of the notifications; they end with it.
    QObject m_observer;
};
