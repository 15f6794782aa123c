/*
 * Bridges Qt's network information to the application's notification centre. create hands out a
 * monitor only when reachability can be read; startMonitoring then subscribes to changes, and post
 * turns each one into a notification that carries no state, so receivers ask connection() for it.
 * The m_monitoring flag gates both starting and posting.
 */
#include "Services/NetworkReachabilityMonitor.h"

#include "Support/NotificationCenter.h"

#include <QMetaObject>

std::shared_ptr<NetworkReachabilityMonitor> NetworkReachabilityMonitor::create()
{
    // Loading is process-wide and idempotent; every monitor reads the one instance.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return nullptr;
    // Fetched again because the load above may just have made it. Support is checked as well,
    // since a backend that was already loaded may lack this feature.
    QNetworkInformation *information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return nullptr;
    return std::shared_ptr<NetworkReachabilityMonitor>(new NetworkReachabilityMonitor(information));
}

NetworkReachabilityMonitor::NetworkReachabilityMonitor(QNetworkInformation *information)
    : m_information(information)
{ }

NetworkReachabilityMonitor::~NetworkReachabilityMonitor()
{
    stopMonitoring();
}

bool NetworkReachabilityMonitor::startMonitoring()
{
    // A second start must not connect again, or each change would be posted twice.
    if (m_monitoring)
        return true;
    if (!m_information)
        return false;
    m_monitoring = true;
    m_changes = connect(m_information, &QNetworkInformation::reachabilityChanged, this, [this] { post(); });
    // The first notification carries the state at start; it goes out from the event loop,
    // like every later one, so that the caller has finished setting up when it arrives.
    QMetaObject::invokeMethod(this, [this] { post(); }, Qt::QueuedConnection);
    return true;
}

void NetworkReachabilityMonitor::stopMonitoring()
{
    m_monitoring = false;
    disconnect(m_changes);
}

NetworkConnection NetworkReachabilityMonitor::connection() const
{
    // The information object can go before the monitor, and the QPointer is then null. The answer
    // falls back to reachable, so that requests are not held back for lack of knowledge.
    if (!m_information)
        return NetworkConnection::wifi;
    return connectionFor(m_information->reachability());
}

NetworkConnection NetworkReachabilityMonitor::connectionFor(QNetworkInformation::Reachability reachability)
{
    switch (reachability) {
    case QNetworkInformation::Reachability::Disconnected:
        return NetworkConnection::none;
    case QNetworkInformation::Reachability::Unknown:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    return NetworkConnection::wifi;
}

void NetworkReachabilityMonitor::post()
{
    // The first post is queued, so it can still arrive after stopMonitoring has disconnected the
    // signal; the flag drops it.
    if (m_monitoring)
        NotificationCenter::defaultCenter().post(changedNotification, this);
}
