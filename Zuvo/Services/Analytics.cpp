/*
 * Sends usage reports to the shared analytics client and starts and holds the crash reporting
 * client. Two factories kept in a static pair decide which clients are made; start() is what calls
 * them, so a replacement set through setBackends has to come before it. After that the reporting
 * methods look up the shared client on each call and do nothing without one, except that reset and
 * flush still run their callback.
 */
#include "Services/Analytics.h"

#include "Services/AnalyticsClient.h"
#include "Services/AnalyticsProperty.h"
#include "Services/LocalCrashReporter.h"
#include "Services/LogAnalyticsClient.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <atomic>

namespace {
Analytics::Backends &backends()
{
    static Analytics::Backends current = Analytics::defaultBackends();
    return current;
}

// Shares ownership of the started client, so the raw pointer from reportingClient() stays valid
// until another start() replaces it or the program ends.
std::shared_ptr<CrashReportingClient> &startedReportingClient()
{
    static std::shared_ptr<CrashReportingClient> client;
    return client;
}
} // namespace

void Analytics::setBackends(Backends replacement)
{
    backends() = std::move(replacement);
}

Analytics::Backends Analytics::defaultBackends()
{
    return {[](const QString &token) { return std::make_unique<LogAnalyticsClient>(token); },
            [] { return std::make_shared<LocalCrashReporter>(); }};
}

void Analytics::start(const Settings &settings)
{
    // An empty factory skips its client and leaves an earlier one in place, whereas a reporting
    // factory that returns null replaces the earlier client with null.
    if (backends().reportingClient) {
        std::shared_ptr<CrashReportingClient> reporting = backends().reportingClient();
        if (reporting) {
            reporting->start(settings.stringValue(UserDefaultKeys::reportingAppSecret),
                             {CrashReportingClient::Service::analytics, CrashReportingClient::Service::crashes});
            const QLocale::Territory territory = QLocale().territory();
            // AnyTerritory means that the locale names no region, so there is no code to report.
            if (territory != QLocale::AnyTerritory)
                reporting->setCountryCode(QLocale::territoryToCode(territory));
        }
        startedReportingClient() = std::move(reporting);
    }
    if (backends().analyticsClient)
        AnalyticsClient::setShared(backends().analyticsClient(settings.stringValue(UserDefaultKeys::analyticsProjectToken)));
}

CrashReportingClient *Analytics::reportingClient()
{
    return startedReportingClient().get();
}

void Analytics::track(AnalyticsEvent event)
{
    if (AnalyticsClient *client = AnalyticsClient::shared())
        client->track(analyticsEventName(event));
}

void Analytics::identify(const std::optional<QString> &email, const std::optional<QString> &name)
{
    AnalyticsClient *client = AnalyticsClient::shared();
    if (!client)
        return;
    // Without an address the client keeps the identity it had, yet the name below is still
    // written, and a missing name overwrites the stored one with an empty text.
    if (email) {
        client->identify(*email);
        client->peopleSet({{QStringLiteral("$email"), *email}});
    }
    client->peopleSet({{QStringLiteral("$name"), name.value_or(QString())}});
}

void Analytics::setPlatform(bool isServer)
{
    AnalyticsClient *client = AnalyticsClient::shared();
    if (!client)
        return;
    // Set once, so that a later sign-in does not put a value that is already recorded back to 0.
    client->peopleSetOnce({{analyticsPropertyName(AnalyticsProperty::feedbackSent), 0},
                           {analyticsPropertyName(AnalyticsProperty::welcomeEmailSent), 0}});
    client->peopleSet({{analyticsPropertyName(AnalyticsProperty::jiraPlatform),
                        isServer ? QStringLiteral("server") : QStringLiteral("cloud")}});
}

void Analytics::setLastLogin()
{
    if (AnalyticsClient *client = AnalyticsClient::shared())
        client->peopleSet({{QStringLiteral("$last_login"), QDateTime::currentDateTime()}});
}

void Analytics::reset(const std::function<void()> &then)
{
    if (AnalyticsClient *client = AnalyticsClient::shared()) {
        client->reset();
        // A fresh identifier keeps what is tracked from here on apart from the user who was
        // identified before.
        client->identify(QUuid::createUuid().toString(QUuid::WithoutBraces));
    }
    if (then)
        then();
}

void Analytics::flush(std::function<void()> then, std::chrono::milliseconds limit)
{
    AnalyticsClient *client = AnalyticsClient::shared();
    if (!client) {
        if (then)
            then();
        return;
    }
    // Whichever comes first, the client's answer or the time limit, runs `then`; the other
    // finds it done. Both reach the main thread through the application object.
    struct Once
    {
        std::atomic_bool done{false};
        std::function<void()> then;
    };
    auto once = std::make_shared<Once>();
    once->then = std::move(then);
    auto finish = [once] {
        // The exchange returns the old value: the first caller gets false and goes on, the second
        // gets true and leaves.
        if (once->done.exchange(true))
            return;
        if (once->then)
            once->then();
        // Frees what the callback captured. If the client answers after one second of five, the
        // pending timer still holds this state for the other four.
        once->then = nullptr;
    };
    QCoreApplication *application = QCoreApplication::instance();
    QTimer::singleShot(limit, application, finish);
    client->flush([finish, application = QPointer<QCoreApplication>(application)](bool) {
        // The answer may come after the application object is gone and is then dropped. Queuing
        // means that even an answer given inside the flush call runs `then` only after that call
        // has returned.
        if (application)
            QMetaObject::invokeMethod(application, finish, Qt::QueuedConnection);
    });
}
