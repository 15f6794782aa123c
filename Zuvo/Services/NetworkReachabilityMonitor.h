#pragma once

#include "Services/ReachabilityProvider.h"

#include <QNetworkInformation>
#include <QObject>
#include <QPointer>

#include <memory>

// A reachability monitor on the platform's network information (QNetworkInformation):
// general reachability of the network, not of one host. A link to the local network only
// still counts as reachable, since a Jira Server may stand on it; only a network known to
// be disconnected reports none.
class NetworkReachabilityMonitor final : public QObject, public ReachabilityProvider
{
    Q_OBJECT

public:
    // Null when the platform offers no reachability information.
    static std::shared_ptr<NetworkReachabilityMonitor> create();

    ~NetworkReachabilityMonitor() override;

    bool startMonitoring() override;
    void stopMonitoring() override;
    NetworkConnection connection() const override;

    static NetworkConnection connectionFor(QNetworkInformation::Reachability reachability);

private:
    explicit NetworkReachabilityMonitor(QNetworkInformation *information);
    void post();

    QPointer<QNetworkInformation> m_information;
    QMetaObject::Connection m_changes;
    bool m_monitoring = false;
};
