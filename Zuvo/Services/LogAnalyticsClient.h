#pragma once

#include "Services/AnalyticsClient.h"

#include <QVariantMap>

// The analytics client of this program: it sends nothing and writes every event and
// profile change to its log category ("com.kestrelvale.Zuvo.analytics", info lines, off
// unless asked for). The profile is kept in memory so that set-once properties keep their
// first value for the run; events are not kept.
class LogAnalyticsClient final : public AnalyticsClient
{
public:
    // The token names the project a sending client would report to; it is kept, not logged.
    explicit LogAnalyticsClient(QString projectToken);

    void track(const QString &eventName) override;
    void identify(const QString &distinctId) override;
    void reset() override;
    // Nothing is queued, so it succeeds at once.
    void flush(std::function<void(bool succeeded)> completion) override;
    void peopleSet(const QVariantMap &properties) override;
    void peopleSetOnce(const QVariantMap &properties) override;

    const QString &distinctId() const { return m_distinctId; }
    const QVariantMap &profile() const { return m_profile; }

private:
    QString m_projectToken;
    QString m_distinctId;
    QVariantMap m_profile;
};
