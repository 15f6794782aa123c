/*
 * Stands in for a sending analytics client by logging each call, while keeping the current
 * identity and profile in memory.
 */
#include "Services/LogAnalyticsClient.h"

#include "Services/LogCategories.h"

LogAnalyticsClient::LogAnalyticsClient(QString projectToken) : m_projectToken(std::move(projectToken)) {}

void LogAnalyticsClient::track(const QString &eventName)
{
    qCInfo(lcAnalytics).noquote() << "event" << eventName;
}

void LogAnalyticsClient::identify(const QString &distinctId)
{
    m_distinctId = distinctId;
    qCInfo(lcAnalytics).noquote() << "identified as" << distinctId;
}

void LogAnalyticsClient::reset()
{
    // Clearing the profile also lets peopleSetOnce() set the same keys again.
    m_distinctId.clear();
    m_profile.clear();
    qCInfo(lcAnalytics) << "reset";
}

void LogAnalyticsClient::flush(std::function<void(bool succeeded)> completion)
{
    qCInfo(lcAnalytics) << "flushed";
    // Runs before flush() returns, so the caller must be ready for it by then.
    if (completion)
        completion(true);
}

void LogAnalyticsClient::peopleSet(const QVariantMap &properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // Replaces an existing value, unlike peopleSetOnce().
        m_profile.insert(it.key(), it.value());
        qCInfo(lcAnalytics).noquote() << "profile" << it.key() << "=" << it.value().toString();
    }
}

void LogAnalyticsClient::peopleSetOnce(const QVariantMap &properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        // A key set earlier through peopleSet() counts as well: with "plan" already "free",
        // setting it once to "pro" changes and logs nothing.
        if (m_profile.contains(it.key()))
            continue;
        m_profile.insert(it.key(), it.value());
        qCInfo(lcAnalytics).noquote() << "profile (once)" << it.key() << "=" << it.value().toString();
    }
}
