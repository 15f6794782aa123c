/*
 * Sends a main window's requests through the REST client and passes the raw replies, unparsed, to
 * a handler it holds weakly. It also turns two program-wide notifications, a changed connection
 * and an unauthorised request, into calls on that handler. The handler must be set before the
 * first fetch, because each request copies it when sent. The replies capture that copy and not the
 * manager, so one arriving after the manager has gone does no harm.
 */
#include "Modules/MainWindow/MainWindowRemoteDataManager.h"

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Services/LogCategories.h"
#include "Support/NotificationCenter.h"

MainWindowRemoteDataManager::MainWindowRemoteDataManager(
    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability)
    : m_jiraAPIClient(std::move(jiraAPIClient))
    , m_reachability(std::move(reachability))
{
    // The lambda uses this, so it must not outlast the manager: m_observer is the last member
    // declared and so the first destroyed, which ends the connection before the other members go.
    QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::notificationPosted, &m_observer,
        [this](const QString &name, QObject *object, const QVariantMap &) {
            if (name == ReachabilityProvider::changedNotification)
                reachabilityChanged(object);
            else if (name == Notification::unauthorised)
                unauthorised();
        });
    if (m_reachability)
        (void)m_reachability->startMonitoring();
}

MainWindowRemoteDataManager::~MainWindowRemoteDataManager()
{
    if (m_reachability)
        m_reachability->stopMonitoring();
    traceDeinit("MainWindowRemoteDataManager");
}

bool MainWindowRemoteDataManager::isOffline() const
{
    // Without a monitor the window counts as online, so requests are still tried.
    return m_reachability && m_reachability->connection() == NetworkConnection::none;
}

void MainWindowRemoteDataManager::fetchStatuses()
{
    if (!m_jiraAPIClient || isOffline())
        return;
    auto handler = m_remoteRequestHandler;
    m_jiraAPIClient->fetchStatus([handler](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
                                             const std::optional<ZuvoDataKitError> &error) {
        const auto interactor = handler.lock();
        if (!interactor)
            return;
        // An error wins over any data, and a reply with neither is reported as an empty-reply
        // failure. Data that is present but zero bytes long still counts as fetched.
        if (error)
            interactor->didFailFetchingStatuses(*error);
        else if (!data)
            interactor->didFailFetchingStatuses(ZuvoDataKitError::empty());
        else
            interactor->didFetchStatuses(*data);
    });
}

void MainWindowRemoteDataManager::fetchEpics()
{
    if (!m_jiraAPIClient || isOffline())
        return;
    auto handler = m_remoteRequestHandler;
    m_jiraAPIClient->epicPicker([handler](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
                                            const std::optional<ZuvoDataKitError> &error) {
        const auto interactor = handler.lock();
        // Unlike for statuses, a failure is dropped silently.
        if (interactor && !error && data)
            interactor->didFetchEpics(*data);
    });
}

void MainWindowRemoteDataManager::fetchServerInfo()
{
    // Sent even when the monitor reports no network, as is fetchCurrentUser().
    if (!m_jiraAPIClient)
        return;
    auto handler = m_remoteRequestHandler;
    m_jiraAPIClient->serverInfo([handler](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
                                            const std::optional<ZuvoDataKitError> &error) {
        const auto interactor = handler.lock();
        if (interactor && !error && data)
            interactor->didFetchServerInfo(*data);
    });
}

void MainWindowRemoteDataManager::fetchCurrentUser()
{
    if (!m_jiraAPIClient)
        return;
    auto handler = m_remoteRequestHandler;
    m_jiraAPIClient->currentUser(std::nullopt, std::nullopt,
        [handler](const std::optional<QByteArray> &data, const std::optional<URLResponse> &,
            const std::optional<ZuvoDataKitError> &error) {
            const auto interactor = handler.lock();
            if (interactor && !error && data)
                interactor->didFetchCurrentUser(*data);
        });
}

void MainWindowRemoteDataManager::reachabilityChanged(QObject *object)
{
    // Every window's monitor posts to the same centre, so changes from another window's monitor
    // are ignored. A window without its own monitor follows whichever one reports.
    auto *monitor = dynamic_cast<ReachabilityProvider *>(object);
    if (!monitor || (m_reachability && monitor != m_reachability.get()))
        return;
    if (const auto interactor = m_remoteRequestHandler.lock())
        interactor->connectionDidChange(monitor->connection());
}

void MainWindowRemoteDataManager::unauthorised()
{
    if (const auto interactor = m_remoteRequestHandler.lock())
        interactor->didReceiveUnauthorised();
}
