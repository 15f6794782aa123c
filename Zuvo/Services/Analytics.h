#pragma once

#include "Services/AnalyticsEvent.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AnalyticsClient;
class CrashReportingClient;
class Settings;

// Usage reporting over the two clients: the analytics client (events and the user's
// profile) and the crash and usage reporting client. Every call skips the analytics client
// while it has no shared instance. Main thread only.
class Analytics
{
public:
    // What start() builds the clients with. The program's are the log client and the local
    // crash reporter; tests put their own.
    struct Backends
    {
        std::function<std::unique_ptr<AnalyticsClient>(const QString &projectToken)> analyticsClient;
        std::function<std::shared_ptr<CrashReportingClient>()> reportingClient;
    };
    static void setBackends(Backends backends);
    static Backends defaultBackends();

    // Once at launch: starts the reporting client with the app secret (usage, then crash
    // services), gives it the locale's region code when there is one, and makes the
    // analytics client's shared instance with the project token. Both come from settings.
    static void start(const Settings &settings);
    // The reporting client start() made, if any.
    static CrashReportingClient *reportingClient();

    static void track(AnalyticsEvent event);
    // After sign-in: by the address when there is one ("$email" too), and "$name" always
    // (empty without a name).
    static void identify(const std::optional<QString> &email, const std::optional<QString> &name);
    // "Feedback Sent" and "Welcome Email Sent" set once to 0, then "Jira Platform".
    static void setPlatform(bool isServer);
    static void setLastLogin();
    // Resets the client, identifies it by a new random identifier, then runs `then` (also
    // without a client).
    static void reset(const std::function<void()> &then);

    // Asks the client to send what it holds and runs `then` exactly once on the main
    // thread: when the client reports back (success or failure, on whatever thread), or
    // when `limit` has passed without an answer, or at once without a client.
    static void flush(std::function<void()> then, std::chrono::milliseconds limit = std::chrono::seconds(5));
};
